// The installer's flow: start-up, the question, the refusal and the
// installation steps.
#include <cstdint>

#include "console/command.h"
#include "console/keyboard.h"
#include "console/output.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/usage.h"
#include "installer/autoexec_rewriter.h"
#include "installer/backup_check.h"
#include "installer/config_rewriter.h"
#include "installer/copy_check.h"
#include "installer/drive_numbers.h"
#include "installer/interrupted_run.h"
#include "installer/own_drive.h"
#include "installer/program_stop.h"
#include "installer/replace_check.h"
#include "installer/startup_files.h"
#include "installer/zkinst.h"
#include "pc/pc.h"
#include "startup/startup_names.h"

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
constexpr char DRIVER_FOLDER[] = "c:\\TORV_ZK";
constexpr char OLD_DRIVER_PATH[] = "C:\\TORV_ZK\\ZKCD_DRV.SYS";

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
    "  Original @N.@S is backed-up as C:@C.ZK.\n",
    "  Original @M.@T is backed-up as C:@B.ZK.\n",
    "  Installation Completed.\n",
    "\n",
    "  Eject the ZK Installer disk and Reboot your computer.\n\n",
};

// On a DOS that reads other startup files than CONFIG.SYS and AUTOEXEC.BAT
// (FreeDOS, DR-DOS), said before the first step and again at the end.
constexpr char OTHER_FILES_TEXT[] = "\nThis DOS starts from C:@C.@S and C:@B.@T.\n";
constexpr char OTHER_FILES_CHANGED_TEXT[] = "  C:@C.@S and C:@B.@T were changed.\n";
constexpr char BATCH_REFUSED_FORMAT[] =
    "\nThe SHELL line of C:@C.@S names the batch %s,\n"
    "which is not on C:. ZK Installer changes startup files on C: only.\n";

template <unsigned Count>
void print_all(const char* const (&texts)[Count]) {
    for (const char* text : texts) {
        console::print(startup::named(text));
    }
}

// Prints the step's text (when it has one), then hands the command to the
// interpreter; the command's outcome is not looked at. Both name the
// startup files with startup::named's marks.
void run_step(const char* text, const char* command) {
    if (text != nullptr) {
        console::print(startup::named(text));
    }
    console::run_command(startup::named(command));
}

// Finds the files this DOS starts from; a batch off C: ends the run before
// anything is changed.
void find_startup_files() {
    if (startup::find_startup_names() == startup::names_outcome::batch_refused) {
        console::print_format(startup::named(BATCH_REFUSED_FORMAT), startup::names.refused_batch);
        end_not_completed();
    }
    if (!startup::names_are_default()) {
        console::print(startup::named(OTHER_FILES_TEXT));
    }
}

// A second installation finds the folder there; FreeCOM's MD of an
// existing folder can crash the interpreter and hang the machine, so it
// is not asked to. A file of that name still gets the MD, which fails, and
// the copy check stops the run.
void make_driver_folder() {
    const int16_t attributes = pc::file_attributes(DRIVER_FOLDER);
    if (attributes >= 0 && (attributes & pc::FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return;
    }
    run_step("\nMD C:\\TORV_ZK\n", "md C:\\TORV_ZK");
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

// The closing lines; on a DOS with other startup files they say first
// which files were changed.
void show_closing() {
    bool first = true;
    for (const char* text : CLOSING) {
        console::print(startup::named(text));
        if (first && !startup::names_are_default()) {
            console::print(startup::named(OTHER_FILES_CHANGED_TEXT));
        }
        first = false;
    }
}

[[noreturn]] void refuse() {
    print_all(REFUSAL);
    end_program(EXIT_CODE_DONE);
}

[[noreturn]] void install() {
    reserved_drive_letters = RESERVED_DRIVE_LETTERS_FOR_CD;
    find_startup_files();
    recover_interrupted_installation();
    make_driver_folder();
    // Each command starts the interpreter (about 0.08 s on FreeDOS): the
    // old driver's delete is handed over only where there is one to delete.
    if (pc::file_attributes(OLD_DRIVER_PATH) >= 0) {
        run_step(nullptr, "del C:\\TORV_ZK\\zkcd_drv.sys");
    }
    run_step("\nCopy \\torv_zk\\*.* C:\\TORV_ZK\\\n", "copy \\torv_zk\\*.* c:\\TORV_ZK");
    check_driver_files_copied();
    create_missing_startup_files();
    run_step("Copy C:@C.@S C:@C.ZK\n", "copy c:@c.@s c:@c.zk");
    run_step("Copy C:@B.@T C:@B.ZK\n", "copy c:@b.@t c:@b.zk");
    console::print(startup::named("\nModifying C:@C.@S File...\n"));
    rewrite_config_sys();
    console::print(startup::named("\nModifying C:@B.@T File...\n"));
    rewrite_autoexec_bat();
    check_backups_before_replacing();
    // MS-DOS's REN renames on any drive, some shells' (DOSBox's) only on the
    // current one; with C: current every shell does it.
    pc::select_drive(BOOT_DRIVE);
    run_step(nullptr, "del c:@c.@s");
    run_step(nullptr, "del c:@b.@t");
    run_step(nullptr, "ren c:@c.new @n.@s");
    run_step(nullptr, "ren c:@b.new @m.@t");
    check_startup_files_in_place();
    show_closing();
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
