// Check lines on standard output (the debug console).
#include "tests/bare/report.h"

#include <cstddef>

#include "console/output.h"

namespace bare_tests {

namespace {

unsigned failed = 0;
unsigned passed = 0;

void count(bool ok) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
    }
}

}  // namespace

void section(const char* title) {
    console::print_format("\n== %s\n", title);
}

bool expect(bool ok, const char* what) {
    count(ok);
    console::print_format("%s %s\n", ok ? "ok  " : "FAIL", what);
    return ok;
}

bool expect_equal(uint32_t actual, uint32_t expected, const char* what) {
    const bool ok = actual == expected;
    count(ok);
    if (ok) {
        console::print_format("ok   %s: %X\n", what, actual);
    } else {
        console::print_format("FAIL %s: %X, expected %X\n", what, actual, expected);
    }
    return ok;
}

bool expect_count(uint32_t actual, uint32_t expected, const char* what) {
    const bool ok = actual == expected;
    count(ok);
    if (ok) {
        console::print_format("ok   %s: %u\n", what, actual);
    } else {
        console::print_format("FAIL %s: %u, expected %u\n", what, actual, expected);
    }
    return ok;
}

bool expect_text(const char* actual, const char* expected, const char* what) {
    size_t i = 0;
    while (actual[i] != '\0' && actual[i] == expected[i]) {
        ++i;
    }
    const bool ok = actual[i] == expected[i];
    count(ok);
    if (ok) {
        console::print_format("ok   %s: \"%s\"\n", what, actual);
    } else {
        console::print_format("FAIL %s: \"%s\", expected \"%s\"\n", what, actual, expected);
    }
    return ok;
}

void departure(const char* text) {
    console::print_format("QEMU 7.2 departs from ATA: %s\n", text);
}

void note(const char* text) {
    console::print_format("note %s\n", text);
}

unsigned failed_checks() {
    return failed;
}
unsigned passed_checks() {
    return passed;
}

}  // namespace bare_tests
