// ZKPLAY's start on the machine.
#include "pc/program.h"
#include "zkplay/player.h"

int main(int c, char** v) {
    return pc::run_program(zkplay::main, c, v);
}
