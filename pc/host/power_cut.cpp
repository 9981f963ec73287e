// Counting the changes a run makes, and the cut before the chosen one.
#include "pc/host/power_cut.h"

#include <cstdio>
#include <cstdlib>

#include "pc/host/settings.h"

namespace pc_host::detail {

namespace {

constexpr unsigned NO_CUT = 0;
constexpr unsigned MOST_CHANGES = 1000000;

unsigned cut_before = NO_CUT;
unsigned changes_made = 0;

}  // namespace

void reset_power_cut() {
    cut_before = NO_CUT;
    changes_made = 0;
}

bool configure_power_cut_from_environment(std::string* error) {
    const std::string value = setting_value("PC_CUT_BEFORE_CHANGE");
    if (value.empty()) {
        return true;
    }
    unsigned change = 0;
    if (!parse_count_setting(value, MOST_CHANGES, &change) || change == NO_CUT) {
        *error = bad_setting_message("PC_CUT_BEFORE_CHANGE", value,
                                     "a change number from 1 to " + std::to_string(MOST_CHANGES));
        return false;
    }
    cut_before = change;
    return true;
}

void before_change() {
    ++changes_made;
    if (cut_before == NO_CUT || changes_made != cut_before) {
        return;
    }
    std::fprintf(stderr, "PC_CUT_BEFORE_CHANGE: the machine was switched off before change %u\n",
                 changes_made);
    std::fflush(stderr);
    std::_Exit(CUT_EXIT_CODE);
}

}  // namespace pc_host::detail
