// IRQCHECK.COM: the interrupt path checks (irq_check.h) under DOS, with the
// arguments from the command tail.
#include "pc/dos/command_tail.h"
#include "pc/program.h"
#include "tests/freedos/irq_check.h"

namespace {

constexpr uint16_t TAIL_SIZE = 80;

int checks_of_tail(int, char**) {
    char tail[TAIL_SIZE];
    pc_dos::command_tail(tail, sizeof tail);
    return irq_check::run(tail);
}

}  // namespace

int main(int argc, char** argv) {
    return pc::run_program(checks_of_tail, argc, argv);
}
