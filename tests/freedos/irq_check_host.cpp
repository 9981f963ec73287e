// irq_check: the interrupt path checks (irq_check.h) on the host virtual PC,
// with the arguments as one text: irq_check "2 found". The machine hands
// the program DOS's argument vector (the program path alone), so the text
// is taken before the machine starts.
#include "pc/program.h"
#include "tests/freedos/irq_check.h"

namespace {

const char* arguments = "";

int checks_of_arguments(int, char**) {
    return irq_check::run(arguments);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        arguments = argv[1];
    }
    return pc::run_program(checks_of_arguments, argc, argv);
}
