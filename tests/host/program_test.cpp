// Running a program on the virtual PC: in-process through run_guarded, and
// as a whole process through pc::run_program.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pc/host/machine.h"
#include "pc/host/program_path.h"
#include "pc/pc.h"
#include "pc/program.h"

namespace {

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override { pc_host::reset_machine(); }
};

std::string seen_argv0;
int seen_argc = 0;

int remember_arguments(int argc, char** argv) {
    seen_argc = argc;
    seen_argv0 = argv[0];
    return argv[1] == nullptr ? 0 : 1;
}

void leave_deep_inside(int depth) {
    if (depth < 0) {
        return;
    }
    if (depth == 0) {
        pc::end_process(7);
    }
    leave_deep_inside(depth - 1);
}

int ends_through_end_process(int, char**) {
    pc::write_stdout("bye", 3);
    leave_deep_inside(5);
    return 99;  // never reached
}

int returns_minus_one(int, char**) {
    return -1;
}

TEST_F(ProgramTest, EndProcessUnwindsToRunGuardedWithItsCode) {
    const pc_host::run_result result = pc_host::run_guarded(ends_through_end_process);
    EXPECT_EQ(result.exit_code, 7);
    EXPECT_TRUE(result.ended_by_end_process);
    EXPECT_EQ(pc_host::screen_row(0).substr(0, 3), "bye");  // the machine stays as left
}

TEST_F(ProgramTest, EndProcessWithNoRunToCatchItStopsWithAClearMessage) {
    EXPECT_DEATH(pc::end_process(3), "pc::end_process\\(3\\) outside pc_host::run_guarded");
}

TEST_F(ProgramTest, NestedRunsEachCatchTheirOwnEnd) {
    static pc_host::run_result inner;
    const pc_host::run_result outer = pc_host::run_guarded([](int, char**) -> int {
        inner = pc_host::run_guarded(ends_through_end_process);
        pc::end_process(9);
    });
    EXPECT_EQ(inner.exit_code, 7);
    EXPECT_EQ(outer.exit_code, 9);
    EXPECT_TRUE(outer.ended_by_end_process);
}

TEST_F(ProgramTest, ReturnFromMainGivesTheLowByteAsDosKeepsIt) {
    const pc_host::run_result result = pc_host::run_guarded(returns_minus_one);
    EXPECT_EQ(result.exit_code, 255);
    EXPECT_FALSE(result.ended_by_end_process);
}

TEST_F(ProgramTest, ArgvZeroIsTheSetProgramPathAndArgvEndsThere) {
    pc_host::set_program_path("A:\\ZKINST.COM");
    const pc_host::run_result result = pc_host::run_guarded(remember_arguments);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(seen_argc, 1);
    EXPECT_EQ(seen_argv0, "A:\\ZKINST.COM");
}

TEST_F(ProgramTest, UnsetPathIsTheExecutablesNameWithoutADrive) {
    pc_host::run_guarded(remember_arguments);
    const std::string name = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    std::string upper = name;
    for (char& c : upper) {
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(seen_argv0, upper);
    EXPECT_EQ(seen_argv0.find(':'), std::string::npos);
}

// A temporary folder tree: drive/BIN/zkinst, as an executable inside a
// mapped drive.
class DerivedPathTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        char pattern[] = "/tmp/program_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::filesystem::create_directories(folder / "drive" / "bin");
        std::ofstream(folder / "drive" / "bin" / "zkinst") << "x";
        std::ofstream(folder / "elsewhere") << "x";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(DerivedPathTest, InsideAMappedDriveTheDosPathInUpperCase) {
    pc_host::map_drive('a', folder / "drive");
    EXPECT_EQ(pc_host::detail::dos_path_of_executable(folder / "drive" / "bin" / "zkinst"),
              "A:\\BIN\\ZKINST");
    // Through a link and a detour the file is still found on its drive.
    std::filesystem::create_symlink(folder / "drive" / "bin" / "zkinst", folder / "link");
    EXPECT_EQ(pc_host::detail::dos_path_of_executable(folder / "link"), "A:\\BIN\\ZKINST");
    EXPECT_EQ(pc_host::detail::dos_path_of_executable(folder / "drive" / ".." / "drive" / "bin" /
                                                      "zkinst"),
              "A:\\BIN\\ZKINST");
}

TEST_F(DerivedPathTest, OutsideEveryDriveTheFileNameAlone) {
    pc_host::map_drive('C', folder / "drive");
    EXPECT_EQ(pc_host::detail::dos_path_of_executable(folder / "elsewhere"), "ELSEWHERE");
    // A sibling folder whose name begins like the drive's is not inside it.
    std::filesystem::create_directories(folder / "drive2");
    std::ofstream(folder / "drive2" / "tool") << "x";
    EXPECT_EQ(pc_host::detail::dos_path_of_executable(folder / "drive2" / "tool"), "TOOL");
}

// ------------------------------------------------- a whole run

int draws_and_ends(int, char**) {
    pc::bios_set_cursor(0, 0);
    pc::bios_write_char_attr('Z', 0x0F);
    pc::bios_set_cursor(1, 0);
    pc::write_stdout("ok", 2);
    pc::end_process(1);
}

// Echoes keys up to the first Esc; then input that is used up must still
// report a key waiting and read as Esc again (exit code 4, else 6).
int reads_keys_until_esc(int, char**) {
    uint8_t key = 0;
    while ((key = pc::dos_read_key()) != 27) {
        pc::dos_direct_output(key);
    }
    const bool still_waiting = pc::dos_key_waiting();
    return still_waiting && pc::dos_read_key() == 27 ? 4 : 6;
}

class RunProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/run_program_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        dump = folder / "screen.txt";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string dump_text() const {
        std::ifstream in(dump, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    std::filesystem::path dump;
};

// The child of a death test: a machine of its own, no terminal to draw on.
void run_in_child(pc::program_entry entry, const std::string& dump_file,
                  const char* stdout_setting = "screen") {
    unsetenv("TERM");
    setenv("PC_STDOUT", stdout_setting, 1);
    setenv("PC_SCREEN_DUMP", dump_file.c_str(), 1);
    char name[] = "zkinst";
    char* argv[] = {name, nullptr};
    pc::run_program(entry, 1, argv);
}

TEST_F(RunProgramTest, EndsWithTheCodeAndWritesTheScreenDump) {
    EXPECT_EXIT(run_in_child(draws_and_ends, dump.string()), ::testing::ExitedWithCode(1), "");
    const std::string text = dump_text();
    ASSERT_EQ(text.size(), 25u * 81 + 25 * 161 + std::string("cursor 1 2 shown\n").size());
    EXPECT_EQ(text.substr(0, 2), "Z ");
    EXPECT_EQ(text.substr(81, 3), "ok ");
    EXPECT_EQ(text.substr(25 * 81, 4), "0F07");
    EXPECT_EQ(text.substr(text.size() - 17), "cursor 1 2 shown\n");
}

TEST_F(RunProgramTest, RedirectedStdinIsReadByteByByteAndEndsInEsc) {
    const std::filesystem::path keys = folder / "keys";
    std::ofstream(keys) << "yN";
    EXPECT_EXIT(
        {
            FILE* input = freopen(keys.c_str(), "r", stdin);
            (void)input;
            run_in_child(reads_keys_until_esc, dump.string());
        },
        ::testing::ExitedWithCode(4), "");
    EXPECT_EQ(dump_text().substr(0, 3), "yN ");
}

// PC_SCREEN_DUMP_AT_KEY: the screen as the program asked for that key, and
// the final screen when it never asks for so many.
struct dump_at_key_case {
    const char* key_number;
    const char* first_cells;
};

class DumpAtKey : public RunProgramTest, public ::testing::WithParamInterface<dump_at_key_case> {};

TEST_P(DumpAtKey, KeepsTheScreenOfThatKeysPrompt) {
    const std::filesystem::path keys = folder / "keys";
    std::ofstream(keys) << "yN";
    setenv("PC_SCREEN_DUMP_AT_KEY", GetParam().key_number, 1);
    EXPECT_EXIT(
        {
            FILE* input = freopen(keys.c_str(), "r", stdin);
            (void)input;
            run_in_child(reads_keys_until_esc, dump.string());
        },
        ::testing::ExitedWithCode(4), "");
    unsetenv("PC_SCREEN_DUMP_AT_KEY");
    EXPECT_EQ(dump_text().substr(0, 3), GetParam().first_cells);
}

INSTANTIATE_TEST_SUITE_P(Keys, DumpAtKey,
                         ::testing::Values(dump_at_key_case{"1", "   "},
                                           dump_at_key_case{"2", "y  "},
                                           dump_at_key_case{"3", "yN "},
                                           dump_at_key_case{"9", "yN "}));

// PC_STDOUT=redirect, or unset while the host's stdout is no terminal: the
// bytes go to the host's stdout and the screen stays blank.
class RedirectedRun : public RunProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RedirectedRun, OutputGoesToTheHostsStdoutAndNotOnTheScreen) {
    const std::filesystem::path output = folder / "stdout";
    EXPECT_EXIT(
        {
            FILE* redirected = freopen(output.c_str(), "w", stdout);
            (void)redirected;
            run_in_child(draws_and_ends, dump.string(), GetParam());
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream in(output, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "ok");
    EXPECT_EQ(dump_text().substr(0, 81), "Z" + std::string(79, ' ') + "\n");
    EXPECT_EQ(dump_text().substr(81, 80), std::string(80, ' '));
}

INSTANTIATE_TEST_SUITE_P(Settings, RedirectedRun, ::testing::Values("redirect", ""));

TEST_F(RunProgramTest, MalformedSettingStopsBeforeTheProgramWithExitCodeTwo) {
    EXPECT_EXIT(
        {
            setenv("PC_DATE", "1996-02-30", 1);
            run_in_child(draws_and_ends, dump.string());
        },
        ::testing::ExitedWithCode(2), "zkinst: PC_DATE=\"1996-02-30\" is not valid");
    EXPECT_FALSE(std::filesystem::exists(dump));
}

}  // namespace
