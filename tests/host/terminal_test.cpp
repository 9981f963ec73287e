// A real run on a pseudo-terminal: the drawing opens, keys typed as a
// terminal sends them arrive as DOS key codes, and every way out puts the
// terminal back in its own mode. The pty is the test's own; no test draws
// on the terminal the tests were started from.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/pc.h"
#include "pc/program.h"

namespace {

constexpr int KEY_GAP_MS = 120;  // well above the Esc delay
constexpr int QUIET_AFTER_WAITING_KEY_MS = 400;
constexpr int START_TIMEOUT_MS = 5000;
constexpr cc_t CTRL_C = 0x03;

// Shows the code of every key read as two hex digits and a blank, until 'q'.
int show_key_codes(int, char**) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (;;) {
        const uint8_t key = pc::dos_read_key();
        if (key == 'q') {
            return 5;
        }
        const char text[3] = {HEX[key >> 4], HEX[key & 0x0F], ' '};
        pc::write_stdout(text, sizeof text);
    }
}

class TerminalRun : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/terminal_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        termios mode{};
        cfmakeraw(&mode);
        mode.c_lflag |= ICANON | ECHO | ISIG;
        mode.c_oflag |= OPOST | ONLCR;
        mode.c_iflag |= ICRNL;
        mode.c_cc[VINTR] = CTRL_C;  // the signal key, as a terminal has it
        winsize size{30, 100, 0, 0};
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &mode), 0);
        ASSERT_EQ(tcgetattr(slave, &before), 0);
    }

    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        close(master);
        close(slave);
        for (int end : keys_pipe) {
            if (end >= 0) {
                close(end);
            }
        }
        std::filesystem::remove_all(folder);
    }

    // Runs the program with the pty as its controlling terminal; with
    // `scripted_keys`, stdin is a file of those keys and stdout a file too.
    void launch(pc::program_entry entry, const char* scripted_keys = nullptr,
                const char* term = "xterm") {
        const std::string dump = (folder / "screen.txt").string();
        const std::filesystem::path keys = folder / "keys";
        const std::filesystem::path output = folder / "stdout";
        if (scripted_keys != nullptr) {
            std::ofstream(keys) << scripted_keys;
        }
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            if (keys_pipe[0] >= 0) {
                dup2(keys_pipe[0], 0);
                close(keys_pipe[1]);
            }
            if (scripted_keys != nullptr) {
                FILE* input = freopen(keys.c_str(), "r", stdin);
                FILE* redirected = freopen(output.c_str(), "w", stdout);
                (void)input;
                (void)redirected;
            }
            close(master);
            setenv("TERM", term, 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("PC_SCREEN_DUMP", dump.c_str(), 1);
            unsetenv("PC_STDOUT");
            char name[] = "keys";
            char* argv[] = {name, nullptr};
            pc::run_program(entry, 1, argv);
        }
    }

    void start(pc::program_entry entry, const char* term = "xterm") {
        launch(entry, nullptr, term);
        // The drawing has started once the terminal sees output.
        ASSERT_TRUE(drain(START_TIMEOUT_MS, true)) << "the program drew nothing";
        drain(KEY_GAP_MS);
    }

    // Reads what the program draws for `ms` (or until the first bytes, with
    // `first_only`); true when anything came.
    bool drain(int ms, bool first_only = false) {
        bool got = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd readable{master, POLLIN, 0};
            if (poll(&readable, 1, 10) > 0) {
                char buffer[4096];
                const ssize_t count = read(master, buffer, sizeof buffer);
                if (count > 0) {
                    seen.append(buffer, static_cast<size_t>(count));
                    got = true;
                    if (first_only) {
                        return true;
                    }
                }
            }
        }
        return got;
    }

    void type(const std::string& bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        drain(KEY_GAP_MS);
    }

    int wait_for_end() {
        int status = 0;
        for (int tries = 0; tries < 500; ++tries) {
            drain(10);
            if (waitpid(child, &status, WNOHANG) == child) {
                child = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            }
        }
        return -1000;
    }

    std::string dump_row(int row) const {
        std::ifstream in(folder / "screen.txt", std::ios::binary);
        std::string line;
        for (int i = 0; i <= row && std::getline(in, line); ++i) {
        }
        return line;
    }

    void expect_mode_restored() const {
        termios after{};
        ASSERT_EQ(tcgetattr(slave, &after), 0);
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), before.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_EQ(after.c_iflag & ICRNL, before.c_iflag & ICRNL);
        EXPECT_EQ(after.c_oflag & OPOST, before.c_oflag & OPOST);
    }

    std::filesystem::path folder;
    int master = -1;
    int slave = -1;
    termios before{};
    pid_t child = 0;
    std::string seen;             // everything the program wrote on the terminal
    int keys_pipe[2] = {-1, -1};  // when open: stdin is a pipe that gives nothing
};

TEST_F(TerminalRun, TypedKeysArriveAsDosCodesAndTheEndRestoresTheTerminal) {
    start(show_key_codes);
    // Keys that end only by the wait for more get a longer quiet time after
    // them, so that a loaded machine does not read the next key with them.
    struct typed_key {
        std::string bytes;
        bool ends_by_waiting;
    };
    const typed_key typed[] = {
        {"\x1bOA", false},      // Up, as xterm sends it in keypad mode
        {"\x1bOP", false},      // F1
        {"\x1b[1;2P", false},   // Shift+F1
        {"\x1b[[A", false},     // the Linux console's F1, unknown to xterm's terminfo
        {"\x1b[25~", false},    // rxvt's Shift+F3, unknown too: both dropped whole
        {"\x1b[24~", false},    // F12: the PC's 08h has none, dropped whole
        {"\x1by", false},       // Alt+Y, as the terminal sends it
        {"\x1bO", true},        // Alt+Shift+O: an SS3 introducer left alone
        {"\x1b[1;", true},      // a sequence that never ends: dropped
        {"\x1b\x1bOP", false},  // Alt+F1 as ESC and F1: no Esc
        {"y", false},
        {"\x7f", false},                // Backspace as the terminal sends it
        {"\r", false},                  // Enter
        {"\xc3\xa9", false},            // e acute, code page 437 0x82
        {std::string(1, '\0'), false},  // Ctrl-@: 0 and 3, which is no break
        {"\x1b", true},                 // Esc alone
        {"q", false},
    };
    for (const typed_key& each : typed) {
        type(each.bytes);
        if (each.ends_by_waiting) {
            drain(QUIET_AFTER_WAITING_KEY_MS);
        }
    }
    EXPECT_EQ(wait_for_end(), 5);
    const std::string expected = "00 48 00 3B 00 54 00 15 00 18 00 3B 79 08 0D 82 00 03 1B    ";
    EXPECT_EQ(dump_row(0).substr(0, expected.size()), expected);
    expect_mode_restored();
}

// Curses decodes each terminal's keys from that terminal's terminfo: the
// same key arrives with the same DOS code whatever the terminal sends.
TEST_F(TerminalRun, EachTerminalsOwnKeysArriveThroughItsTerminfo) {
    struct terminal_keys {
        const char* term;
        std::vector<std::string> typed;  // F1, F5, Up, Home, Insert
    };
    const terminal_keys terminals[] = {
        {"xterm", {"\x1bOP", "\x1b[15~", "\x1bOA", "\x1bOH", "\x1b[2~"}},
        {"linux", {"\x1b[[A", "\x1b[[E", "\x1b[A", "\x1b[1~", "\x1b[2~"}},
        {"rxvt", {"\x1b[11~", "\x1b[15~", "\x1b[A", "\x1b[7~", "\x1b[2~"}},
    };
    for (const terminal_keys& each : terminals) {
        start(show_key_codes, each.term);
        for (const std::string& key : each.typed) {
            type(key);
        }
        type("q");
        EXPECT_EQ(wait_for_end(), 5) << each.term;
        EXPECT_EQ(dump_row(0).substr(0, 32), "00 3B 00 3F 00 48 00 47 00 52   ") << each.term;
    }
}

TEST_F(TerminalRun, CtrlCEndsTheProgramAsDosBreakDoes) {
    start(show_key_codes);
    type("a");
    type("\x03");
    EXPECT_EQ(wait_for_end(), 0);
    EXPECT_EQ(dump_row(0).substr(0, 8), "61 ^C   ");
    expect_mode_restored();
}

TEST_F(TerminalRun, ScriptedRunLeavesTheTerminalAlone) {
    // Neither stdin nor stdout is the terminal: no drawing, although TERM is
    // set and the controlling terminal would open.
    launch(show_key_codes, "abq");
    EXPECT_EQ(wait_for_end(), 5);
    EXPECT_FALSE(drain(KEY_GAP_MS)) << "the program wrote to the terminal";
    // With PC_STDOUT unset and stdout no terminal, the output is redirected.
    std::ifstream in(folder / "stdout", std::ios::binary);
    std::stringstream output;
    output << in.rdbuf();
    EXPECT_EQ(output.str(), "61 62 ");
    expect_mode_restored();
}

TEST_F(TerminalRun, CtrlCWhileKeysComeFromElsewhereEndsTheRunAndRestoresTheTerminal) {
    // The drawing is on the terminal, the keys wait on a pipe: Ctrl-C typed
    // on the terminal must still end the run.
    ASSERT_EQ(pipe(keys_pipe), 0);
    start(show_key_codes);
    type("\x03");
    EXPECT_EQ(wait_for_end(), 128 + SIGINT);
    expect_mode_restored();
}

int writes_and_ends(int, char**) {
    pc::bios_set_cursor(2, 4);
    pc::bios_write_char_attr('#', 0x0F);
    pc::bios_set_cursor(3, 0);
    pc::write_stdout("done\r\n", 6);
    return 3;
}

TEST_F(TerminalRun, TerminalThatCannotBeDrawnOnSaysSoAndShowsTheFinalScreen) {
    launch(writes_and_ends, nullptr, "dumb");
    EXPECT_EQ(wait_for_end(), 3);
    EXPECT_NE(seen.find("keys: cannot draw the screen on this terminal"), std::string::npos)
        << seen;
    EXPECT_NE(seen.find("\r\n\r\n    #\r\ndone\r\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("\x1b"), std::string::npos) << "no drawing: " << seen;
    expect_mode_restored();
}

TEST_F(TerminalRun, TerminationSignalRestoresTheTerminal) {
    start(show_key_codes);
    kill(child, SIGTERM);
    EXPECT_EQ(wait_for_end(), 128 + SIGTERM);
    expect_mode_restored();
}

TEST_F(TerminalRun, CrashRestoresTheTerminalAndStillCrashes) {
    start([](int, char**) -> int {
        pc::dos_read_key();
        raise(SIGSEGV);
        return 0;
    });
    type("x");
    EXPECT_EQ(wait_for_end(), -SIGSEGV);
    expect_mode_restored();
}

}  // namespace
