// Program start and end under DOS.
#include "pc/program.h"
#include "pc/dos/environment.h"
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t DOS_TERMINATE = 0x4C;

}  // namespace

extern "C" {
using static_constructor = void (*)();
extern static_constructor __init_array_start[];
extern static_constructor __init_array_end[];

// Called by the startup code before main: runs the static constructors and
// answers argv, whose only entry is the program path.
char** zk_prepare_main() {
    for (static_constructor* constructor = __init_array_start; constructor != __init_array_end;
         ++constructor) {
        (*constructor)();
    }
    static char* argv[2] = {nullptr, nullptr};
    argv[0] = const_cast<char*>(pc_dos::program_path());
    return argv;
}
}

namespace pc {

int run_program(program_entry entry, int argc, char** argv) {
    end_process(uint8_t(entry(argc, argv)));
}

void end_process(uint8_t exit_code) {
    asm volatile("int %[dos]"
                 :
                 : "a"(pc_dos::function(DOS_TERMINATE, exit_code)), [dos] "i"(pc_dos::INT_DOS)
                 : "memory");
    __builtin_unreachable();
}

}  // namespace pc
