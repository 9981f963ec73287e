// The host program's entry: the machine starts unhook's own main.
#include "deinstaller/main.h"
#include "pc/program.h"

int main(int argc, char** argv) {
    return pc::run_program(unhook::main, argc, argv);
}
