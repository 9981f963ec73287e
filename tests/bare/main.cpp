// The bare test kernel's program: checks the atapi library against QEMU's
// IDE controller and ATAPI CD-ROM under the set-up named on the command
// line, prints every check on the debug console, and ends with exit code 0
// only when all passed.
#include "console/output.h"
#include "pc/program.h"
#include "tests/bare/checks.h"
#include "tests/bare/report.h"
#include "tests/bare/setup.h"

namespace bare_tests {

namespace {

constexpr int ALL_PASSED = 0;
constexpr int SOME_FAILED = 1;

void print_setup(const machine_setup& setup) {
    if (setup.drive_selector == NO_DRIVE) {
        console::print("set-up: no drive attached\n");
        return;
    }
    console::print_format("set-up: CD-ROM at selector %d, %s, model \"%s\", revision \"%s\"\n",
                          setup.drive_selector, setup.medium ? "medium in" : "no medium",
                          setup.model, setup.revision);
}

int run(int argc, char** argv) {
    machine_setup setup;
    const char* bad_word = nullptr;
    if (!parse_setup(argc, argv, &setup, &bad_word)) {
        console::print_format("FAIL unknown set-up word \"%s\"\n", bad_word);
        return SOME_FAILED;
    }
    if (setup.exit_code != NO_EXIT_CODE) {
        console::print_format("ending with exit code %d\n", setup.exit_code);
        return setup.exit_code;
    }
    if (setup.fault_on_unused_vector) {
        raise_unused_vector_put_back();
        return SOME_FAILED;
    }
    print_setup(setup);
    if (setup.benchmark_sectors != 0) {
        return read_for_benchmark(setup);
    }
    if (setup.second_drive_selector != NO_DRIVE) {
        check_two_units(setup);
        console::print_format("\n%u checks passed, %u failed\n", passed_checks(), failed_checks());
        return failed_checks() == 0 ? ALL_PASSED : SOME_FAILED;
    }

    check_start_order();
    check_clock(setup);
    check_unused_vector();
    check_raw_interrupt(setup);
    check_signatures(setup);
    check_drive_address();
    check_identify(setup);
    check_inquiry(setup);
    check_data_blocks(setup);
    check_test_unit_ready(setup);
    check_device_reset(setup);
    check_interrupt_path(setup);
    check_timeouts(setup);
    check_slow_read(setup);
    check_driver(setup);

    console::print_format("\n%u checks passed, %u failed\n", passed_checks(), failed_checks());
    return failed_checks() == 0 ? ALL_PASSED : SOME_FAILED;
}

}  // namespace

}  // namespace bare_tests

int main(int argc, char** argv) {
    return pc::run_program(bare_tests::run, argc, argv);
}
