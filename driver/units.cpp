// The table of units and the one a request is for.
#include "driver/units.h"

#include "atapi/atapi.h"

namespace driver {

namespace {

unit_state units[MOST_UNITS];
uint8_t count;
uint8_t current;

}  // namespace

void init::clear_units() {
    count = 0;
    current = 0;
}

bool init::add_unit(uint8_t selector) {
    if (count == MOST_UNITS) {
        return false;
    }
    units[count] = unit_state{};
    units[count].selector = selector;
    ++count;
    return true;
}

uint8_t init::unit_count() {
    return count;
}

const unit_state& init::unit_at(uint8_t index) {
    return units[index];
}

bool select_unit(uint8_t subunit) {
    if (subunit >= count) {
        return false;
    }
    atapi::open_channel(units[subunit].selector);
    current = subunit;
    return true;
}

unit_state& current_unit() {
    return units[current];
}

}  // namespace driver
