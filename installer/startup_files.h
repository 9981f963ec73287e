// Creating the startup files a machine does not have yet.
#pragma once

namespace zkinst {

// Creates C:\AUTOEXEC.BAT and C:\CONFIG.SYS (the files of startup::names)
// empty where they are missing and
// says which it created. An existing file is never opened or changed, and no
// outcome stops the installation.
void create_missing_startup_files();

}  // namespace zkinst
