// zkinst's start on the machine.
#include "installer/zkinst.h"
#include "pc/program.h"

int main(int argc, char** argv) {
    return pc::run_program(zkinst::main, argc, argv);
}
