// Reading and checking the PC_* settings of a real run. Every check gives a
// one-line message that names the setting, so a typo in a script is found
// at once instead of silently running a different machine.
#pragma once

#include <string>

#include "pc/pc.h"

namespace pc_host::detail {

// The value of an environment setting. A setting that is unset or set to
// the empty text counts as not given.
std::string setting_value(const char* name);

// "YYYY-MM-DD" with a year DOS can hold (1980-2099) and a real day.
bool parse_date_setting(const std::string& text, pc::dos_date* date);
// "HH:MM:SS" on the 24-hour clock.
bool parse_time_setting(const std::string& text, pc::dos_time* time);
// A decimal count from 0 to maximum, digits only.
bool parse_count_setting(const std::string& text, unsigned maximum, unsigned* count);

// The message for a malformed setting: NAME="value" and what was expected.
// Unprintable bytes of the value are shown as \xNN, a long value is cut.
std::string bad_setting_message(const char* name, const std::string& value,
                                const std::string& expected);

// Days in a month of a year of the Gregorian calendar.
int days_in_month(int year, int month);

}  // namespace pc_host::detail
