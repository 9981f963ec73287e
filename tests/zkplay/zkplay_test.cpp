// ZKPLAY against the virtual PC's audio disc, through the machine's CD-ROM
// extension (1500h, 1510h) and the driver's core: sessions of several
// commands with the clock moving between them, the screen they leave, the
// lines for what cannot be done, and the built program's screen dump.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/host/audio_disc.h"
#include "pc/host/ide.h"
#include "pc/host/machine.h"
#include "pc/host/resident_machine.h"
#include "zkplay/player.h"
#include "zkplay/virtual_driver.h"

namespace {

// 1000 data sectors (13 s), then 3:20 and 0:45 of audio.
constexpr char TRACKS[] = "data,audio:3:20,audio:45";

class ZkplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_host::reset_machine();
        pc_host::reset_resident();  // no resident extension: the machine's own answers
        // Each read of the clock moves it on by 1 ms, so the search for the
        // drives at INIT waits out its time-outs; a play moves on with it.
        pc_host::set_virtual_clock(1);
        pc_host::set_stdout_mode(pc_host::stdout_mode::screen);
        pc_host::set_mscdex_drives(1);
        std::string error;
        ASSERT_TRUE(pc_host::set_cdrom_tracks(TRACKS, &error)) << error;
        zkplay_host::serve_with_driver();
    }

    // One run of ZKPLAY with these words; its exit code.
    static int run(const std::string& words) {
        pc_host::set_program_options(words);
        return pc_host::run_guarded(zkplay::main).exit_code;
    }

    // The screen's rows down to the last one with text, right blanks cut.
    static std::vector<std::string> rows() {
        std::vector<std::string> lines;
        for (int row = 0; row < 25; ++row) {
            std::string line;
            for (int column = 0; column < 80; ++column) {
                line += static_cast<char>(pc_host::screen_cell(row, column).character);
            }
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        while (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        return lines;
    }
};

TEST_F(ZkplayTest, ListsTheTracksWithTheirStartsAndLengths) {
    EXPECT_EQ(run(""), zkplay::EXIT_DONE);
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "Drive D: tracks 1 to 3, 04:18 in all",
                          "Track  Start     Length  Type",
                          "    1  00:02.00  00:13   data",
                          "    2  00:15.25  03:20   audio",
                          "    3  03:35.25  00:45   audio",
                      }));
}

TEST_F(ZkplayTest, PlaysPausesResumesAndShowsWhereItPlays) {
    EXPECT_EQ(run("play 2"), zkplay::EXIT_DONE);
    pc_host::advance_clock_ms(65000);
    EXPECT_EQ(run("status"), zkplay::EXIT_DONE);
    EXPECT_EQ(run("pause"), zkplay::EXIT_DONE);
    pc_host::advance_clock_ms(30000);
    EXPECT_EQ(run("STATUS"), zkplay::EXIT_DONE);
    EXPECT_EQ(run("d: resume"), zkplay::EXIT_DONE);
    pc_host::advance_clock_ms(10000);
    EXPECT_EQ(run("status"), zkplay::EXIT_DONE);
    EXPECT_EQ(run("stop"), zkplay::EXIT_DONE);
    EXPECT_EQ(run("status"), zkplay::EXIT_DONE);
    EXPECT_EQ(run("resume"), zkplay::EXIT_FAILED);
    EXPECT_EQ(run("play 2-3"), zkplay::EXIT_DONE);
    pc_host::advance_clock_ms(200000 + 5000);  // into track 3
    EXPECT_EQ(run("status"), zkplay::EXIT_DONE);
    pc_host::advance_clock_ms(40000);  // past the lead-out
    EXPECT_EQ(run("status"), zkplay::EXIT_DONE);
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "Drive D: playing track 2 (03:20)",
                          "Drive D: playing track 2 at 01:05 (disc 01:20)",
                          "Drive D: paused",
                          "Drive D: paused in track 2 at 01:05 (disc 01:20)",
                          "Drive D: playing again",
                          "Drive D: playing track 2 at 01:15 (disc 01:30)",
                          "Drive D: stopped",
                          "Drive D: stopped",
                          "ZKPLAY: drive D: has no paused play to resume",
                          "Drive D: playing tracks 2 to 3 (04:05)",
                          "Drive D: playing track 3 at 00:05 (disc 03:40)",
                          "Drive D: stopped",
                      }));
    EXPECT_EQ(pc_host::cdrom_audio_status_now(), 0x15);
}

TEST_F(ZkplayTest, EjectsAndClosesTheTray) {
    EXPECT_EQ(run("eject"), zkplay::EXIT_DONE);
    EXPECT_TRUE(pc_host::cdrom_tray_open());
    EXPECT_EQ(run("list"), zkplay::EXIT_FAILED);
    EXPECT_EQ(run("close"), zkplay::EXIT_DONE);
    EXPECT_FALSE(pc_host::cdrom_tray_open());
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "Drive D: tray open",
                          "ZKPLAY: no disc in drive D: (or the drive is not ready)",
                          "Drive D: tray closed",
                      }));
}

TEST_F(ZkplayTest, SaysInOneLineWhatCannotBeDone) {
    struct refusal {
        const char* what;
        const char* words;
        void (*machine)();
        const char* line;
    };
    const refusal cases[] = {
        {"no extension", "play", [] { pc_host::set_mscdex_drives(0); },
         "ZKPLAY: no CD-ROM extension is loaded (MSCDEX, SHSUCDX or CORELCDX)"},
        {"no disc", "play", [] { pc_host::set_cdrom_medium(false); },
         "ZKPLAY: no disc in drive D: (or the drive is not ready)"},
        {"a data disc", "play", [] { pc_host::clear_cdrom_tracks(); },
         "ZKPLAY: the disc in drive D: has no audio tracks"},
        {"a data track", "play 1", [] {}, "ZKPLAY: track 1 of drive D: is a data track"},
        {"a track the disc lacks", "play 2-4", [] {},
         "ZKPLAY: the disc in drive D: has tracks 1 to 3 only"},
        {"a letter that is no CD-ROM drive", "c: list", [] {},
         "ZKPLAY: drive C: is not a CD-ROM drive"},
        {"nothing to pause", "pause", [] {}, "ZKPLAY: drive D: plays nothing to pause"},
        {"an unknown word", "rewind", [] {},
         "ZKPLAY: unknown or misplaced \"rewind\" (ZKPLAY /? for help)"},
        {"two commands", "play stop", [] {},
         "ZKPLAY: unknown or misplaced \"stop\" (ZKPLAY /? for help)"},
        {"tracks the wrong way round", "play 3-2", [] {},
         "ZKPLAY: unknown or misplaced \"3-2\" (ZKPLAY /? for help)"},
        {"track 0", "play 0", [] {}, "ZKPLAY: unknown or misplaced \"0\" (ZKPLAY /? for help)"},
    };
    for (const refusal& c : cases) {
        SetUp();
        c.machine();
        EXPECT_EQ(run(c.words), zkplay::EXIT_FAILED) << c.what;
        EXPECT_EQ(rows(), std::vector<std::string>{c.line}) << c.what;
        EXPECT_EQ(pc_host::cdrom_audio_status_now(), 0x15) << c.what << ": nothing plays";
    }
}

TEST_F(ZkplayTest, HelpComesWithoutAnExtensionToo) {
    pc_host::set_mscdex_drives(0);
    EXPECT_EQ(run("play /?"), zkplay::EXIT_DONE);
    const std::vector<std::string> screen = rows();
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen[0],
              "ZKPLAY plays audio CDs through the CD-ROM extension (MSCDEX, SHSUCDX, CORELCDX).");
    EXPECT_EQ(pc_host::cdrom_audio_status_now(), 0x15);
}

// The built program on the virtual PC, as a script runs it.
TEST(ZkplayProgram, ARunLeavesItsLineInTheScreenDump) {
    std::string folder = (std::filesystem::temp_directory_path() / "zkplay-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string dump = folder + "/screen.txt";
    std::vector<std::string> settings = {"PC_STDOUT=screen", "PC_MSCDEX_DRIVES=1",
                                         "PC_CDROM_TRACKS=data,audio:3:20,audio:45",
                                         "PC_SCREEN_DUMP=" + dump, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& setting : settings) {
        envp.push_back(setting.data());
    }
    envp.push_back(nullptr);
    std::string program = ZKPLAY_PROGRAM;
    std::string words[] = {"PLAY", "3"};
    char* argv[] = {program.data(), words[0].data(), words[1].data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), zkplay::EXIT_DONE);
    std::ifstream file(dump);
    std::string first_row;
    std::getline(file, first_row);
    EXPECT_EQ(first_row.substr(0, 34), "Drive D: playing track 3 (00:45)  ");
    std::filesystem::remove_all(folder);
}

}  // namespace
