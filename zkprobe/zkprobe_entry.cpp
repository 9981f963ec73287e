// zkprobe's start on the machine.
#include "pc/program.h"
#include "zkprobe/report.h"

int main(int c, char** v) {
    return pc::run_program(zkprobe::main, c, v);
}
