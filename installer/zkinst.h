// The ZK Installer program.
#pragma once

namespace zkinst {

// The program's main: clears the screen, makes its own drive current, shows
// the banner and waits for Y (install), N or Esc (refuse). Ends through
// end_program on every path.
int main(int argc, char** argv);

}  // namespace zkinst
