// ZKPLAY on the virtual PC: its words are DOS's command tail, and the
// machine's CD-ROM extension serves the drives through the driver's core.
#include <string>

#include "pc/host/resident_machine.h"
#include "pc/program.h"
#include "zkplay/player.h"
#include "zkplay/virtual_driver.h"

namespace {

std::string options;

int with_options(int c, char** v) {
    pc_host::set_program_options(options);
    return zkplay::main(c, v);
}

}  // namespace

int main(int c, char** v) {
    for (int i = 1; i < c; ++i) {
        options += (i > 1 ? " " : "") + std::string(v[i]);
    }
    zkplay_host::serve_with_driver();
    return pc::run_program(with_options, c, v);
}
