// Making sure the drive's files reached C:\TORV_ZK before the startup files
// are made to load them.
#pragma once

namespace zkinst {

// After the copy step: confirms that every file of the disk's \TORV_ZK is
// in C:\TORV_ZK with the same bytes, and that C:\TORV_ZK holds the driver
// the new DEVICE= line loads. When not, names the file that is missing or
// differs and ends the program with EXIT_CODE_FAILED, before any startup
// file is created, backed up or rewritten.
void check_driver_files_copied();

}  // namespace zkinst
