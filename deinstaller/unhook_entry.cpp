// unhook's start on the machine: the one entry of UNHOOK.COM and of the
// virtual PC's unhook alike.
#include "deinstaller/main.h"
#include "pc/program.h"

int main(int argc, char** argv) {
    return pc::run_program(unhook::main, argc, argv);
}
