// CPUOK.COM, CPU86.COM and CPU286.COM: a program that only says it ran. Its
// startup's processor check is the one every DOS binary begins with; built
// against an 8086's or an 80286's flags it must refuse before this runs.
#include "pc/pc.h"
#include "pc/program.h"

namespace {

constexpr char RAN_TEXT[] = "The processor check let the program run.\r\n";

int cpu_probe_main(int, char**) {
    pc::write_stdout(RAN_TEXT, sizeof RAN_TEXT - 1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return pc::run_program(cpu_probe_main, argc, argv);
}
