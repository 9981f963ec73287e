// Writing C:\autoexec.new from C:\AUTOEXEC.BAT (or the .NEW copy of the batch
// this DOS starts from, startup::names).
#pragma once

namespace zkinst {

// Writes the chosen extension's line first into C:\autoexec.new, then every
// line of C:\AUTOEXEC.BAT with older extension lines disabled. C:\AUTOEXEC.BAT
// is only read. Every failure prints its message and ends the program.
void rewrite_autoexec_bat();

}  // namespace zkinst
