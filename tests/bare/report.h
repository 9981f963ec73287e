// The test kernel's report on the debug console: one line per check, notes
// for what QEMU does differently from the ATA command set, and the count of
// failed checks that decides the exit status.
#pragma once

#include <cstdint>

namespace bare_tests {

void section(const char* title);

// "ok   what" or "FAIL what"; returns ok.
bool expect(bool ok, const char* what);
// As expect, with both values in hex on the line.
bool expect_equal(uint32_t actual, uint32_t expected, const char* what);

// As expect_equal, for counts: both values in decimal.
bool expect_count(uint32_t actual, uint32_t expected, const char* what);

// Compares two NUL-terminated texts and shows both in quotes.
bool expect_text(const char* actual, const char* expected, const char* what);

// Where QEMU 7.2's device departs from the ATA/ATAPI command set: said by
// name, so a reader of the log knows the check below it is QEMU's behaviour
// and not the library's.
void departure(const char* text);
void note(const char* text);

unsigned failed_checks();
unsigned passed_checks();

}  // namespace bare_tests
