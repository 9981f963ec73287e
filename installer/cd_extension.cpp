// Detecting MSCDEX and choosing the extension.
#include "installer/cd_extension.h"

#include "console/output.h"
#include "pc/pc.h"
#include "startup/file_presence.h"

namespace zkinst {

namespace {

constexpr char MSCDEX_PATH[] = "c:\\dos\\mscdex.exe";
constexpr char ACTIVE_TEXT[] =
    "\nActive device driver MSCDEX detected. CorelCDX driver will not be installed.\n";
constexpr char FILE_FOUND_TEXT[] = "MSCDEX.EXE is in C:\\DOS directory, MSCDEX.EXE installed.\n";
// Printed as the product prints them: the blank before each line end, and
// "CorelCDX.exe" for the program that is CORELCDX.COM, are its own.
constexpr char FILE_MISSING_TEXT[] = "MSCDEX.EXE is not in C:\\DOS directory. \n";
constexpr char CORELCDX_TEXT[] = "CorelCDX.exe will be installed. \n";

}  // namespace

bool mscdex_file_present() {
    return startup::opens_for_update(MSCDEX_PATH);
}

bool detect_mscdex() {
    if (pc::cdrom_extension_drive_count() != 0) {
        console::print(ACTIVE_TEXT);
        return true;
    }
    if (mscdex_file_present()) {
        console::print(FILE_FOUND_TEXT);
        return true;
    }
    console::print(FILE_MISSING_TEXT);
    console::print(CORELCDX_TEXT);
    return false;
}

cd_extension choose_cd_extension() {
    return detect_mscdex() ? cd_extension::mscdex : cd_extension::corelcdx;
}

}  // namespace zkinst
