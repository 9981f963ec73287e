// The command interpreter of the virtual PC: the built-in commands with
// their messages and effects on disk, an outside COMSPEC, the command log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "pc/host/machine.h"
#include "pc/pc.h"
#include "tests/host/temp_drive.h"
#include "tests/small_disk.h"

namespace host_fs_test {
namespace {

constexpr uint8_t A = 1;
constexpr uint8_t C = 3;

class InterpreterTest : public TempDriveTest {
  protected:
    void SetUp() override {
        TempDriveTest::SetUp();
        write_file(drive_c_ / "AUTOEXEC.BAT", "auto");
        write_file(drive_c_ / "CONFIG.SYS", "config");
        write_file(drive_c_ / "config.new", "new config");
        write_file(drive_c_ / "LOCKED.TXT", "locked");
        make_read_only(drive_c_ / "LOCKED.TXT");
        write_file(drive_c_ / "DOS" / "MSCDEX.EXE", "mscdex");
        write_file(drive_a_ / "TORV_ZK" / "ZKCD_DRV.SYS", std::string("drv\0\x1a\xff", 6));
        write_file(drive_a_ / "TORV_ZK" / "CORELCDX.COM", "cdx");
        write_file(drive_a_ / "TORV_ZK" / "README.TXT", "readme");
    }

    // Every entry below a folder, sorted: "NAME=content" for a file,
    // "NAME/" for a folder; a read-only file is marked "(ro)".
    static std::string tree(const fs::path& folder) {
        std::vector<std::string> lines;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            std::string name = fs::relative(entry.path(), folder).string();
            if (entry.is_directory()) {
                lines.push_back(name + "/");
                continue;
            }
            bool read_only =
                (entry.status().permissions() & fs::perms::owner_write) == fs::perms::none;
            lines.push_back(name + (read_only ? "(ro)" : "") + "=" + read_file(entry.path()));
        }
        std::sort(lines.begin(), lines.end());
        std::string text;
        for (const auto& line : lines) {
            text += line + "\n";
        }
        return text;
    }
};

constexpr const char* DRIVE_C_BEFORE =
    "AUTOEXEC.BAT=auto\n"
    "CONFIG.SYS=config\n"
    "DOS/\n"
    "DOS/MSCDEX.EXE=mscdex\n"
    "LOCKED.TXT(ro)=locked\n"
    "config.new=new config\n";

struct command_case {
    std::vector<const char*> lines;  // run in order
    std::string output;              // everything the interpreter printed
    std::string drive_c_after;
    uint8_t current = C;
    const char* keys = "";
};

std::string with(std::string text, const std::string& line, const std::string& after) {
    size_t at = text.find(after);
    at = at == std::string::npos ? 0 : at + after.size();
    return text.insert(at, line);
}

std::string without(std::string text, const std::string& line) {
    size_t at = text.find(line);
    return at == std::string::npos ? text : text.erase(at, line.size());
}

const std::string BEFORE = DRIVE_C_BEFORE;
const std::string COPIED_0 = "        0 file(s) copied\r\n";
const std::string COPIED_1 = "        1 file(s) copied\r\n";

TEST_F(InterpreterTest, BuiltInCommandsPrintWhatDosPrintsAndChangeTheDisk) {
    const std::string drv(std::string("drv\0\x1a\xff", 6));
    const command_case cases[] = {
        // md
        {{"md C:\\TORV_ZK"}, "", with(BEFORE, "TORV_ZK/\n", "LOCKED.TXT(ro)=locked\n")},
        {{"MD c:\\torv_zk\\"}, "Unable to create directory\r\n", BEFORE},
        {{"MkDir c:\\dos"}, "Unable to create directory\r\n", BEFORE},
        {{"md c:\\config.sys"}, "Unable to create directory\r\n", BEFORE},
        {{"md C:\\NODIR\\SUB"}, "Unable to create directory\r\n", BEFORE},
        {{"md c:\\toolongname"}, "Unable to create directory\r\n", BEFORE},
        {{"md c:\\..\\escape"}, "Unable to create directory\r\n", BEFORE},
        {{"md Q:\\X"}, "Invalid drive\r\n", BEFORE},
        {{"md"}, "Required parameter missing\r\n", BEFORE},
        {{"md a b"}, "Too many parameters - b\r\n", BEFORE},
        // del
        {{"del c:\\config.sys"}, "", without(BEFORE, "CONFIG.SYS=config\n")},
        {{"DEL C:\\CONFIG.NEW"}, "", without(BEFORE, "config.new=new config\n")},
        {{"erase c:\\*.sys"}, "", without(BEFORE, "CONFIG.SYS=config\n")},
        {{"del C:\\DOS\\zkcd_drv.sys"}, "File not found\r\n", BEFORE},
        {{"del C:\\TORV_ZK\\zkcd_drv.sys"}, "Path not found\r\n", BEFORE},
        {{"del c:\\locked.txt"}, "Access denied\r\n", BEFORE},
        {{"del c:\\*.txt"}, "Access denied\r\n", BEFORE},
        {{"del c:\\dos"},
         "All files in directory will be deleted!\r\nAre you sure (Y/N)?y\r\n",
         without(BEFORE, "DOS/MSCDEX.EXE=mscdex\n"),
         C,
         "y\r"},
        {{"del c:\\dos\\*.*"},
         "All files in directory will be deleted!\r\nAre you sure (Y/N)?n\r\n",
         BEFORE,
         C,
         "n\r"},
        {{"del c:\\dos\\*.*"},
         "All files in directory will be deleted!\r\nAre you sure (Y/N)?\r\n",
         BEFORE},  // used-up input answers Esc: no
        {{"del q:\\x.txt"}, "Invalid drive\r\n", BEFORE},
        {{"del"}, "Required parameter missing\r\n", BEFORE},
        // ren
        {{"ren c:\\config.new config.tmp"},
         "",
         with(without(BEFORE, "config.new=new config\n"), "CONFIG.TMP=new config\n",
              "CONFIG.SYS=config\n")},
        {{"ren c:\\config.new config.sys"}, "Duplicate file name or file not found\r\n", BEFORE},
        {{"ren c:\\config.new CONFIG.NEW"}, "Duplicate file name or file not found\r\n", BEFORE},
        {{"ren c:\\missing.txt x.txt"}, "Duplicate file name or file not found\r\n", BEFORE},
        {{"ren c:\\dos newdos"}, "Duplicate file name or file not found\r\n", BEFORE},
        {{"ren c: newdos"}, "Duplicate file name or file not found\r\n", BEFORE},
        {{"ren c:\\ newdos"}, "Duplicate file name or file not found\r\n", BEFORE},
        {{"ren c:\\config.new toolongname.sys"},
         "Duplicate file name or file not found\r\n",
         BEFORE},
        {{"ren c:\\config.new c:\\config.old"}, "Invalid parameter\r\n", BEFORE},
        {{"ren c:\\config.new ..\\config.old"}, "Invalid parameter\r\n", BEFORE},
        {{"rename c:\\*.sys *.old"},
         "",
         with(without(BEFORE, "CONFIG.SYS=config\n"), "CONFIG.OLD=config\n",
              "AUTOEXEC.BAT=auto\n")},
        {{"ren c:\\locked.txt open.txt"},
         "",
         with(without(BEFORE, "LOCKED.TXT(ro)=locked\n"), "OPEN.TXT(ro)=locked\n",
              "DOS/MSCDEX.EXE=mscdex\n")},
        {{"ren c:\\config.new"}, "Required parameter missing\r\n", BEFORE},
        {{"ren q:\\a.txt b.txt"}, "Invalid drive\r\n", BEFORE},
        // copy, one file
        {{"copy c:\\config.sys c:\\config.zk"},
         COPIED_1,
         with(BEFORE, "CONFIG.ZK=config\n", "CONFIG.SYS=config\n")},
        {{"copy c:\\config.new c:\\config.sys"},
         COPIED_1,
         with(without(BEFORE, "CONFIG.SYS=config\n"), "CONFIG.SYS=new config\n",
              "AUTOEXEC.BAT=auto\n")},
        {{"COPY C:\\CONFIG.SYS C:\\NEW.SYS /Y"},
         COPIED_1,
         with(BEFORE, "NEW.SYS=config\n", "LOCKED.TXT(ro)=locked\n")},
        {{"copy c:\\config.sys c:\\dos"},
         COPIED_1,
         with(BEFORE, "DOS/CONFIG.SYS=config\n", "DOS/\n")},
        {{"copy\\config.sys c:\\dos"}, COPIED_1, with(BEFORE, "DOS/CONFIG.SYS=config\n", "DOS/\n")},
        {{"copy c:\\config.sys c:\\dos\\"},
         COPIED_1,
         with(BEFORE, "DOS/CONFIG.SYS=config\n", "DOS/\n")},
        {{"copy c:\\config.sys c:\\locked.txt"}, "Access denied\r\n" + COPIED_0, BEFORE},
        {{"copy c:\\config.sys C:\\CONFIG.SYS"},
         "File cannot be copied onto itself\r\n" + COPIED_0,
         BEFORE},
        {{"copy c:\\config.sys"}, "File cannot be copied onto itself\r\n" + COPIED_0, BEFORE},
        {{"copy c:\\config.sys c:\\dos\\..\\config.sys"}, "Path not found\r\n" + COPIED_0, BEFORE},
        {{"copy c:\\config.sys c:\\nodir\\x.sys"}, "Path not found\r\n" + COPIED_0, BEFORE},
        {{"copy c:\\config.sys c:\\toolongname.txt"}, "File creation error\r\n" + COPIED_0, BEFORE},
        {{"copy c:\\missing.txt c:\\x.txt"},
         "File not found - C:\\MISSING.TXT\r\n" + COPIED_0,
         BEFORE},
        {{"copy c:\\config.sys q:\\x"}, "Invalid drive\r\n" + COPIED_0, BEFORE},
        {{"copy q:\\x c:\\x"}, "Invalid drive\r\n" + COPIED_0, BEFORE},
        {{"copy"}, "Required parameter missing\r\n", BEFORE},
        {{"copy a b c"}, "Too many parameters - c\r\n", BEFORE},
        {{"copy /z c:\\config.sys c:\\x.sys"}, "Invalid switch - /z\r\n", BEFORE},
        // copy, many files
        {{"md C:\\TORV_ZK", "copy \\torv_zk\\*.* c:\\TORV_ZK"},
         ("A:\\TORV_ZK\\CORELCDX.COM\r\nA:\\TORV_ZK\\README.TXT\r\nA:\\TORV_ZK\\ZKCD_DRV.SYS\r\n"
          "        3 file(s) copied\r\n"),
         with(BEFORE,
              "TORV_ZK/\nTORV_ZK/CORELCDX.COM=cdx\nTORV_ZK/README.TXT=readme\nTORV_ZK/"
              "ZKCD_DRV.SYS=" +
                  drv + "\n",
              "LOCKED.TXT(ro)=locked\n"),
         A},
        {{"copy \\torv_zk\\*.* c:\\TORV_ZK"},
         ("A:\\TORV_ZK\\CORELCDX.COM\r\nA:\\TORV_ZK\\README.TXT\r\nA:\\TORV_ZK\\ZKCD_DRV.SYS\r\n" +
          COPIED_1),
         with(BEFORE, "TORV_ZK=cdxreadme" + drv + "\n", "LOCKED.TXT(ro)=locked\n"),
         A},
        {{"copy a:\\torv_zk c:\\dos"},
         ("A:\\TORV_ZK\\CORELCDX.COM\r\nA:\\TORV_ZK\\README.TXT\r\nA:\\TORV_ZK\\ZKCD_DRV.SYS\r\n"
          "        3 file(s) copied\r\n"),
         "AUTOEXEC.BAT=auto\nCONFIG.SYS=config\nDOS/\nDOS/CORELCDX.COM=cdx\n"
         "DOS/MSCDEX.EXE=mscdex\nDOS/README.TXT=readme\nDOS/ZKCD_DRV.SYS=" +
             drv + "\nLOCKED.TXT(ro)=locked\nconfig.new=new config\n"},
        {{"copy c:\\*.sys c:\\*.bak"},
         "C:\\CONFIG.SYS\r\n" + COPIED_1,
         with(BEFORE, "CONFIG.BAK=config\n", "AUTOEXEC.BAT=auto\n")},
        {{"copy c:\\*.* c:\\"},
         "C:\\AUTOEXEC.BAT\r\nFile cannot be copied onto itself\r\n        0 file(s) copied\r\n",
         BEFORE},
        {{"copy c:\\*.q c:\\dos"}, "File not found - C:\\*.Q\r\n" + COPIED_0, BEFORE},
        {{"copy c:\\config.sys+c:\\autoexec.bat c:\\both.txt"},
         "C:\\CONFIG.SYS\r\nC:\\AUTOEXEC.BAT\r\n" + COPIED_1,
         with(BEFORE, "BOTH.TXT=configauto\n", "AUTOEXEC.BAT=auto\n")},
        {{"copy c:\\config.sys + c:\\autoexec.bat c:\\config.sys"},
         "C:\\CONFIG.SYS\r\nC:\\AUTOEXEC.BAT\r\n" + COPIED_1,
         with(without(BEFORE, "CONFIG.SYS=config\n"), "CONFIG.SYS=configauto\n",
              "AUTOEXEC.BAT=auto\n")},
        // anything else
        {{"format c:"}, "Bad command or file name\r\n", BEFORE},
        {{"del c:\\config.sys\rdel c:\\autoexec.bat"}, "", without(BEFORE, "CONFIG.SYS=config\n")},
        {{"copyx a b"}, "Bad command or file name\r\n", BEFORE},
        {{""}, "", BEFORE},
        {{"   "}, "", BEFORE},
        {{"cls"}, "", BEFORE},
        {{"q:"}, "Invalid drive\r\n", BEFORE},
    };
    for (const command_case& each : cases) {
        SCOPED_TRACE(each.lines.back());
        TearDown();
        SetUp();
        pc_host::set_current_drive(each.current);
        pc_host::queue_keys(each.keys);
        for (const char* line : each.lines) {
            pc::run_interpreter(line);
        }
        EXPECT_EQ(pc_host::redirected_output(), each.output);
        EXPECT_EQ(tree(drive_c_), each.drive_c_after);
        EXPECT_EQ(pc::current_drive(), each.current);  // the interpreter's own drive change
    }
}

TEST_F(InterpreterTest, CopyLeavesTheSourcesAndTheOtherDriveAlone) {
    const std::string a_before = tree(drive_a_);
    pc::run_interpreter("copy a:\\torv_zk\\*.* c:\\");
    EXPECT_EQ(tree(drive_a_), a_before);
    EXPECT_EQ(read_file(drive_c_ / "ZKCD_DRV.SYS"), std::string("drv\0\x1a\xff", 6));
    // Nothing half-written is left beside the copies.
    EXPECT_EQ(listing(drive_c_),
              "AUTOEXEC.BAT\nCONFIG.SYS\nCORELCDX.COM\nDOS\nLOCKED.TXT\nREADME.TXT\nZKCD_DRV.SYS\n"
              "config.new\n");
}

TEST_F(InterpreterTest, DriveLetterAloneSelectsThatDriveForTheWholeMachine) {
    pc::run_interpreter("a:");
    EXPECT_EQ(pc::current_drive(), A);
    pc::run_interpreter("q:");
    EXPECT_EQ(pc::current_drive(), A);
    EXPECT_EQ(pc_host::redirected_output(), "Invalid drive\r\n");
}

// A link inside the drive is a name of its own: deleting or renaming it
// acts on the link, copying onto it writes the file it leads to.
TEST_F(InterpreterTest, LinksInsideTheDriveAreNamesOfTheirOwn) {
    fs::create_symlink(drive_c_ / "DOS" / "MSCDEX.EXE", drive_c_ / "ALIAS.EXE");
    fs::create_symlink(outside_, drive_c_ / "OUT");
    write_file(outside_ / "SECRET.TXT", "secret");
    pc::run_interpreter("ren c:\\alias.exe other.exe");
    EXPECT_TRUE(fs::is_symlink(drive_c_ / "OTHER.EXE"));
    EXPECT_EQ(read_file(drive_c_ / "DOS" / "MSCDEX.EXE"), "mscdex");
    pc::run_interpreter("copy c:\\config.sys c:\\other.exe");
    EXPECT_EQ(read_file(drive_c_ / "DOS" / "MSCDEX.EXE"), "config");
    EXPECT_TRUE(fs::is_symlink(drive_c_ / "OTHER.EXE"));
    pc::run_interpreter("del c:\\other.exe");
    EXPECT_FALSE(fs::exists(fs::symlink_status(drive_c_ / "OTHER.EXE")));
    EXPECT_EQ(read_file(drive_c_ / "DOS" / "MSCDEX.EXE"), "config");

    // A link that leads out is no name at all.
    pc::run_interpreter("del c:\\out\\secret.txt");
    pc::run_interpreter("copy c:\\config.sys c:\\out");
    EXPECT_EQ(read_file(outside_ / "SECRET.TXT"), "secret");
    EXPECT_EQ(listing(outside_), "SECRET.TXT\n");
    EXPECT_EQ(pc_host::redirected_output(),
              COPIED_1 + "Path not found\r\n" + "Path not found\r\n" + COPIED_0);
    EXPECT_TRUE(fs::is_symlink(drive_c_ / "OUT"));
}

TEST_F(InterpreterTest, HostPipesAreNoFilesToCopyOrOpen) {
    ASSERT_EQ(::mkfifo((drive_c_ / "PIPE.TXT").c_str(), 0666), 0);
    pc::run_interpreter("copy c:\\*.txt c:\\dos");
    EXPECT_EQ(pc_host::redirected_output(), "C:\\LOCKED.TXT\r\n" + COPIED_1);
    EXPECT_EQ(pc::file_open("C:\\PIPE.TXT", pc::open_access::read).error,
              pc::DOS_ERROR_ACCESS_DENIED);
}

TEST_F(InterpreterTest, CopyOntoAnExistingFileKeepsItsPermissions) {
    ::chmod((drive_c_ / "AUTOEXEC.BAT").c_str(), 0640);
    pc::run_interpreter("copy c:\\config.sys c:\\autoexec.bat");
    EXPECT_EQ(read_file(drive_c_ / "AUTOEXEC.BAT"), "config");
    EXPECT_EQ(fs::status(drive_c_ / "AUTOEXEC.BAT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// COPY on a nearly full disk acts as DOS's: an old target gives up its
// room to the new text first, and a copy that does not fit leaves no
// target at all, neither a part of the new text nor the old file.
TEST_F(InterpreterTest, CopyThatDoesNotFitLeavesNoTarget) {
    constexpr size_t DISK_PAGES = 8;
    struct full_case {
        const char* name;
        size_t source_pages;
        size_t old_target_pages;  // 0: no old target
        size_t free_pages;        // besides the old target's
        bool fits;
    };
    const full_case cases[] = {
        {"new target, no room", 2, 0, 1, false},
        {"old target, too small a room with its own", 3, 1, 1, false},
        {"old target's room is just enough", 2, 2, 0, true},
        {"old target and room to spare", 1, 1, 2, true},
    };
    const fs::path folder = drive_c_ / "FULL";
    for (const full_case& c : cases) {
        fs::create_directories(folder);
        zk_test::small_disk disk(folder, DISK_PAGES);
        if (!disk.mounted()) {
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        }
        const std::string source(c.source_pages * zk_test::SMALL_DISK_PAGE, 's');
        write_file(folder / "SOURCE.TXT", source);
        if (c.old_target_pages > 0) {
            write_file(folder / "TARGET.TXT",
                       std::string(c.old_target_pages * zk_test::SMALL_DISK_PAGE, 'o'));
        }
        disk.fill_pages("FILLER.BIN",
                        DISK_PAGES - c.source_pages - c.old_target_pages - c.free_pages);
        const size_t printed_before = pc_host::redirected_output().size();
        pc::run_interpreter("copy c:\\full\\source.txt c:\\full\\target.txt");

        EXPECT_EQ(pc_host::redirected_output().substr(printed_before),
                  c.fits ? COPIED_1 : "Insufficient disk space\r\n" + COPIED_0)
            << c.name;
        EXPECT_EQ(listing(folder),
                  c.fits ? "FILLER.BIN\nSOURCE.TXT\nTARGET.TXT\n" : "FILLER.BIN\nSOURCE.TXT\n")
            << c.name;
        if (c.fits) {
            EXPECT_EQ(read_file(folder / "TARGET.TXT"), source) << c.name;
        }
    }
}

TEST_F(InterpreterTest, ClsBlanksTheScreenWhenOutputIsOnIt) {
    pc_host::set_stdout_mode(pc_host::stdout_mode::screen);
    const char text[] = "some text\r\nmore";
    pc::write_stdout(text, sizeof text - 1);
    ASSERT_EQ(pc_host::screen_row(0).substr(0, 9), "some text");
    pc::run_interpreter("CLS");
    EXPECT_EQ(pc_host::screen_row(0), std::string(80, ' '));
    EXPECT_EQ(pc_host::screen_row(1), std::string(80, ' '));
    EXPECT_EQ(pc_host::cursor_row(), 0);
    EXPECT_EQ(pc_host::cursor_column(), 0);

    // The messages flow onto the screen at the cursor, CR LF ended.
    pc::run_interpreter("del c:\\nothing.txt");
    EXPECT_EQ(pc_host::screen_row(0).substr(0, 15), "File not found ");
    EXPECT_EQ(pc_host::cursor_row(), 1);
    EXPECT_EQ(pc_host::cursor_column(), 0);
}

class ExternalInterpreterTest : public InterpreterTest {
  protected:
    // A host script that plays the interpreter: prints its arguments.
    fs::path make_script(const std::string& body) {
        fs::path script = root_ / "comspec.sh";
        write_file(script, "#!/bin/sh\n" + body);
        ::chmod(script.c_str(), 0755);
        return script;
    }

    void TearDown() override {
        ::unsetenv("COMSPEC");
        ::unsetenv("PC_COMMAND_LOG");
        InterpreterTest::TearDown();
    }
};

TEST_F(ExternalInterpreterTest, ComspecGetsSlashCAndTheLineAsOneArgument) {
    pc_host::set_comspec(make_script("printf '%s|%s|%s\\n' \"$#\" \"$1\" \"$2\"\necho oops "
                                     ">&2\nread line; echo \"in[$line]\"\nprintf 'dos\\r\\n'\n")
                             .string());
    pc::run_interpreter("del c:\\*.* ; echo \"hi\" > $HOME");
    EXPECT_EQ(pc_host::redirected_output(),
              "2|/c|del c:\\*.* ; echo \"hi\" > $HOME\r\noops\r\nin[]\r\ndos\r\n");
    EXPECT_EQ(tree(drive_c_), DRIVE_C_BEFORE);  // the built-in one did not run
}

TEST_F(ExternalInterpreterTest, ComspecThatDoesNotStartFallsBackToTheBuiltInOne) {
    fs::path not_executable = root_ / "plain.txt";
    write_file(not_executable, "not a program");
    for (const fs::path& comspec : {root_ / "missing", not_executable}) {
        SCOPED_TRACE(comspec.string());
        InterpreterTest::TearDown();
        InterpreterTest::SetUp();
        write_file(not_executable, "not a program");
        pc_host::set_comspec(comspec.string());
        pc::run_interpreter("md c:\\made");
        pc::run_interpreter("del c:\\missing.txt");
        EXPECT_TRUE(fs::is_directory(drive_c_ / "MADE"));
        EXPECT_EQ(pc_host::redirected_output(), "File not found\r\n");
    }
}

TEST_F(ExternalInterpreterTest, EnvironmentNamesTheInterpreterAndTheLog) {
    fs::path log = root_ / "commands.log";
    write_file(log, "earlier\n");
    ::setenv("COMSPEC", make_script("echo \"ran $2\"\n").c_str(), 1);
    ::setenv("PC_COMMAND_LOG", log.c_str(), 1);
    std::string error;
    ASSERT_TRUE(pc_host::configure_from_environment(&error)) << error;
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    pc::run_interpreter("cls");
    pc::run_interpreter("Copy C:\\A C:\\B");
    EXPECT_EQ(pc_host::redirected_output(), "ran cls\r\nran Copy C:\\A C:\\B\r\n");
    EXPECT_EQ(read_file(log), "earlier\ncls\nCopy C:\\A C:\\B\n");
}

TEST_F(ExternalInterpreterTest, ComspecWithoutASlashIsFoundAlongThePath) {
    make_script("echo \"found $1 $2\"\n");
    fs::rename(root_ / "comspec.sh", root_ / "zkshell");
    std::string path = root_.string() + ":" + ::getenv("PATH");
    std::string saved = ::getenv("PATH");
    ::setenv("PATH", path.c_str(), 1);
    pc_host::set_comspec("zkshell");
    pc::run_interpreter("cls");
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(pc_host::redirected_output(), "found /c cls\r\n");
}

TEST_F(ExternalInterpreterTest, UnwritableCommandLogIsASettingError) {
    ::setenv("PC_COMMAND_LOG", (root_ / "no-folder" / "log.txt").c_str(), 1);
    std::string error;
    EXPECT_FALSE(pc_host::configure_from_environment(&error));
    EXPECT_NE(error.find("PC_COMMAND_LOG"), std::string::npos) << error;
}

TEST_F(InterpreterTest, EveryLineGoesToTheCommandLogInOrder) {
    fs::path log = root_ / "log" / "commands.txt";
    fs::create_directories(log.parent_path());
    pc::run_interpreter("cls");
    pc_host::set_command_log_file(log);
    pc::run_interpreter("md C:\\TORV_ZK");
    pc::run_interpreter("no such command");
    pc::run_interpreter("");
    const std::vector<std::string> expected = {"cls", "md C:\\TORV_ZK", "no such command", ""};
    EXPECT_EQ(pc_host::command_log(), expected);
    EXPECT_EQ(read_file(log), "md C:\\TORV_ZK\nno such command\n\n");

    pc_host::reset_machine();
    EXPECT_TRUE(pc_host::command_log().empty());
    pc::run_interpreter("cls");
    EXPECT_EQ(read_file(log), "md C:\\TORV_ZK\nno such command\n\n");  // the log file is unset
}

}  // namespace
}  // namespace host_fs_test
