// Writing c:\config.new from C:\CONFIG.SYS (or the .NEW copy of the
// configuration file this DOS reads, startup::names). A LASTDRIVE line
// above the planned letter that holds in every configuration is kept, and
// then no LastDrive= line is added.
#pragma once

namespace zkinst {

// Copies C:\CONFIG.SYS into c:\config.new with older CD-ROM driver lines and
// LASTDRIVE lines disabled, then appends the new driver's DEVICE= line and a
// LastDrive= line when the planned letter lies from F to Z. C:\CONFIG.SYS is
// only read. Every failure prints its message and ends the program.
void rewrite_config_sys();

}  // namespace zkinst
