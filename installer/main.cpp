// The installer's flow: start-up, the question, the refusal and the
// installation steps.
#include <cstdint>

#include "console/command.h"
#include "console/keyboard.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/usage.h"
#include "installer/autoexec_rewriter.h"
#include "installer/backup_check.h"
#include "installer/config_rewriter.h"
#include "installer/copy_check.h"
#include "installer/drive_numbers.h"
#include "installer/own_drive.h"
#include "installer/program_stop.h"
#include "installer/replace_check.h"
#include "installer/startup_files.h"
#include "installer/zkinst.h"
#include "pc/pc.h"

namespace zkinst {

namespace {

constexpr uint8_t TITLE_ROW = 0;
constexpr uint8_t COPYRIGHT_ROW = 1;
constexpr uint8_t BANNER_COLUMN = 0;
constexpr char TITLE_TEXT[] = "ZK Installer for the Torv ZK CD-ROM drive";
constexpr char COPYRIGHT_TEXT[] = "Copyright (c) Torv ZK. All rights reserved.";

constexpr char USAGE[] =
    "ZKINST: installs the Torv ZK CD-ROM drive's DOS software from this disk.\n"
    "Usage: ZKINST [/?]   (start it from the disk: A:\\ZKINST)\n"
    "After Y it copies the disk's \\TORV_ZK to C:\\TORV_ZK, backs up C:\\CONFIG.SYS and\n"
    "C:\\AUTOEXEC.BAT as C:\\CONFIG.ZK and C:\\AUTOEXEC.ZK, and adds the driver's\n"
    "and the CD-ROM extension's lines to them; N or Esc changes nothing.\n"
    "Exit code (ERRORLEVEL) 0: installed or refused; 1: not completed, the startup\n"
    "files as they were.\n";

constexpr uint8_t KEY_YES = 'Y';
constexpr uint8_t KEY_NO = 'N';

constexpr const char* EXPLANATION[] = {
    "\n\n",
    "ZK Installer will install the software and configure the Torv ZK CD-ROM\n",
    "drive and will make any necessary modifications to your system files.\n",
    "Your original system files will be automatically backed up.\n",
    "\n",
    "To run ZK Installer software, Press Y\n",
    "To quit ZK Installer software, Press N\n",
};

constexpr const char* REFUSAL[] = {
    "\n",
    "\n",
    "ZK Installer has not been completed.\n",
    "\n",
    "To configure the Torv ZK CD-ROM drive, you will need to run the ZK\n",
    "Installer again.\n",
};

constexpr const char* CLOSING[] = {
    "\n\n",
    "  Original CONFIG.SYS is backed-up as C:\\CONFIG.ZK.\n",
    "  Original AUTOEXEC.BAT is backed-up as C:\\AUTOEXEC.ZK.\n",
    "  Installation Completed.\n",
    "\n",
    "  Eject the ZK Installer disk and Reboot your computer.\n\n",
};

template <unsigned Count>
void print_all(const char* const (&texts)[Count]) {
    for (const char* text : texts) {
        console::print(text);
    }
}

// Prints the step's text (when it has one), then hands the command to the
// interpreter; the command's outcome is not looked at.
void run_step(const char* text, const char* command) {
    if (text != nullptr) {
        console::print(text);
    }
    console::run_command(command);
}

void show_banner() {
    console::put_text_at(TITLE_ROW, BANNER_COLUMN, TITLE_TEXT, console::ATTR_BRIGHT_WHITE);
    console::put_text_at(COPYRIGHT_ROW, BANNER_COLUMN, COPYRIGHT_TEXT, console::ATTR_GREY);
    print_all(EXPLANATION);
}

// Reads keys until Y (true) or N or Esc (false). Every other code, the 0 that
// starts a function key included, is passed over silently; a function key's
// scan code is judged like any other code.
bool user_confirms() {
    for (;;) {
        const uint8_t key = console::to_upper_ascii(console::read_key());
        if (key == KEY_YES) {
            return true;
        }
        if (key == KEY_NO || key == console::KEY_ESC) {
            return false;
        }
    }
}

[[noreturn]] void refuse() {
    print_all(REFUSAL);
    end_program(EXIT_CODE_DONE);
}

[[noreturn]] void install() {
    reserved_drive_letters = RESERVED_DRIVE_LETTERS_FOR_CD;
    run_step("\nMD C:\\TORV_ZK\n", "md C:\\TORV_ZK");
    run_step(nullptr, "del C:\\TORV_ZK\\zkcd_drv.sys");
    run_step("\nCopy \\torv_zk\\*.* C:\\TORV_ZK\\\n", "copy \\torv_zk\\*.* c:\\TORV_ZK");
    check_driver_files_copied();
    create_missing_startup_files();
    run_step("Copy C:\\CONFIG.SYS C:\\CONFIG.ZK\n", "copy c:\\config.sys c:\\config.zk");
    run_step("Copy C:\\AUTOEXEC.BAT C:\\AUTOEXEC.ZK\n", "copy c:\\autoexec.bat c:\\autoexec.zk");
    console::print("\nModifying C:\\CONFIG.SYS File...\n");
    rewrite_config_sys();
    console::print("\nModifying C:\\AUTOEXEC.BAT File...\n");
    rewrite_autoexec_bat();
    check_backups_before_replacing();
    // MS-DOS's REN renames on any drive, some shells' (DOSBox's) only on the
    // current one; with C: current every shell does it.
    pc::select_drive(BOOT_DRIVE);
    run_step(nullptr, "del c:\\config.sys");
    run_step(nullptr, "del c:\\autoexec.bat");
    run_step(nullptr, "ren c:\\config.new config.sys");
    run_step(nullptr, "ren c:\\autoexec.new autoexec.bat");
    check_startup_files_in_place();
    print_all(CLOSING);
    end_program(EXIT_CODE_DONE);
}

}  // namespace

int main(int argc, char** argv) {
    if (console::usage_requested()) {
        console::print(USAGE);
        return EXIT_CODE_DONE;
    }
    reserved_drive_letters = 0;
    console::run_command("cls");
    start_drive = static_cast<int8_t>(pc::current_drive());
    select_own_drive(argc > 0 ? argv[0] : nullptr);
    show_banner();
    if (user_confirms()) {
        install();
    }
    refuse();
}

}  // namespace zkinst
