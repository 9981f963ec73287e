#include "extension/install.h"
#include "pc/program.h"

int main(int c, char** v) {
    return pc::run_program(cdx_setup::main, c, v);
}
