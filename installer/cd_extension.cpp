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
constexpr char ACTIVE_ELSEWHERE_TEXT[] =
    "\nA CD-ROM extension is active, but MSCDEX.EXE is not in C:\\DOS directory.\n";
constexpr char CORELCDX_TEXT[] = "CorelCDX.exe will be installed. \n";

}  // namespace

bool mscdex_file_present() {
    return startup::opens_for_update(MSCDEX_PATH);
}

// The line written must start a program that is there after the reboot:
// an extension that answers now may be SHSUCDX (FreeDOS) or an MSCDEX kept
// elsewhere (C:\WINDOWS\COMMAND on Windows 9x), so only the file decides.
bool detect_mscdex() {
    const bool active = pc::cdrom_extension_drive_count() != 0;
    const bool present = mscdex_file_present();
    if (present) {
        console::print(active ? ACTIVE_TEXT : FILE_FOUND_TEXT);
        return true;
    }
    console::print(active ? ACTIVE_ELSEWHERE_TEXT : FILE_MISSING_TEXT);
    console::print(CORELCDX_TEXT);
    return false;
}

cd_extension choose_cd_extension() {
    return detect_mscdex() ? cd_extension::mscdex : cd_extension::corelcdx;
}

}  // namespace zkinst
