// zkprobe's flow: its usage on /?, else one line for each of the six
// positions and the exit code that says whether a CD-ROM drive was found.
#include "console/output.h"
#include "console/usage.h"
#include "zkprobe/report.h"

namespace zkprobe {

namespace {

constexpr char USAGE[] =
    "ZKPROBE: looks for the Torv ZK CD-ROM drive on the six IDE positions.\n"
    "Usage: ZKPROBE [/?]\n"
    "Prints one line per position: its number, the driver's /I: value for it\n"
    "(DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /I:n), the channel, the ports\n"
    "and what answers there.\n"
    "Exit code (ERRORLEVEL) 0: a CD-ROM drive was found; 1: none.\n";

}  // namespace

int main(int, char**) {
    if (console::usage_requested()) {
        console::print(USAGE);
        return EXIT_USAGE;
    }
    bool found = false;
    for (int selector = 0; selector < atapi::SELECTOR_COUNT; ++selector) {
        const atapi::position_probe probe =
            atapi::probe_position(static_cast<uint8_t>(selector), atapi::probe_start::signature);
        print_report(probe);
        found = found || atapi::holds_cdrom(probe);
    }
    return found ? EXIT_FOUND : EXIT_NONE_FOUND;
}

}  // namespace zkprobe
