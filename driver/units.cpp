// The table of units and the one a request is for.
#include "driver/units.h"

#include "atapi/atapi.h"

namespace driver {

namespace {

// In a section of its own: the DOS image keeps it last in the resident
// part, so INIT can give back the units it did not find.
[[gnu::section(".bss.zk_resident_units")]] unit_state units[MOST_UNITS];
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
