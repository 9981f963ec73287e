// zkprobe: looks at the six IDE positions for an ATAPI CD-ROM drive (the
// library's probe) and prints one line for each.
#pragma once

#include "atapi/probe.h"

namespace zkprobe {

constexpr int EXIT_FOUND = 0;
constexpr int EXIT_NONE_FOUND = 1;
constexpr int EXIT_USAGE = 0;

// The driver's /I: value of a position: /I:1 is selector 0 (primary
// master) ... /I:6 selector 5 (third slave).
constexpr unsigned FIRST_POSITION_OPTION = 1;

// Prints the position's line.
void print_report(const atapi::position_probe& probe);

int main(int argc, char** argv);

}  // namespace zkprobe
