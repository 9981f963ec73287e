// Reading the machine from the PC_* settings of a real run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "pc/dos_identity.h"
#include "pc/host/internal.h"
#include "pc/host/machine.h"
#include "pc/host/settings.h"
#include "pc/pc.h"

namespace {

const char* const OWN_SETTINGS[] = {"PC_PROGRAM_PATH",
                                    "PC_MSCDEX_DRIVES",
                                    "PC_DATE",
                                    "PC_TIME",
                                    "PC_SCREEN_DUMP",
                                    "PC_STDOUT",
                                    "PC_SCREEN_DUMP_AT_KEY",
                                    "PC_CUT_BEFORE_CHANGE",
                                    "PC_DOS"};

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : OWN_SETTINGS) {
            unsetenv(name);
        }
        pc_host::reset_machine();
    }
    void TearDown() override { SetUp(); }
};

int echo_program_path(int, char** argv) {
    pc::write_stdout(argv[0], std::string(argv[0]).size());
    return 0;
}

TEST_F(SettingsTest, NoSettingsLeaveTheFreshMachine) {
    std::string error;
    ASSERT_TRUE(pc_host::configure_from_environment(&error)) << error;
    EXPECT_EQ(pc::cdrom_extension_drive_count(), 0);
}

TEST_F(SettingsTest, GoodSettingsReachTheMachine) {
    setenv("PC_PROGRAM_PATH", "A:\\ZKINST.COM", 1);
    setenv("PC_MSCDEX_DRIVES", "2", 1);
    setenv("PC_DATE", "1996-03-05", 1);
    setenv("PC_TIME", "09:05:07", 1);
    setenv("PC_STDOUT", "redirect", 1);
    std::string error;
    ASSERT_TRUE(pc_host::configure_from_environment(&error)) << error;

    EXPECT_EQ(pc::cdrom_extension_drive_count(), 2);
    const pc::dos_date date = pc::get_date();
    EXPECT_EQ(date.year, 1996);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 5);
    const pc::dos_time time = pc::get_time();
    EXPECT_EQ(time.hour, 9);
    EXPECT_EQ(time.minute, 5);
    EXPECT_FALSE(pc_host::detail::stdout_is_screen());
    pc_host::run_guarded(echo_program_path);
    EXPECT_EQ(pc_host::redirected_output(), "A:\\ZKINST.COM");
}

// The DOS named answers who it is as that kernel does; unset, MS-DOS.
TEST_F(SettingsTest, TheDosAnswersAsTheKernelItNames) {
    struct dos_case {
        const char* value;  // nullptr: unset
        uint8_t oem_number;
        bool dr_dos;
    };
    const dos_case cases[] = {
        {nullptr, pc::DOS_OEM_MICROSOFT, false},
        {"msdos", pc::DOS_OEM_MICROSOFT, false},
        {"freedos", pc::DOS_OEM_FREEDOS, false},
        {"drdos", pc::DOS_OEM_IBM, true},
    };
    for (const dos_case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        pc_host::reset_machine();
        if (c.value == nullptr) {
            unsetenv("PC_DOS");
        } else {
            setenv("PC_DOS", c.value, 1);
        }
        std::string error;
        ASSERT_TRUE(pc_host::configure_from_environment(&error)) << error;
        EXPECT_EQ(pc::dos_oem_number(), c.oem_number);
        EXPECT_EQ(pc::dr_dos_answers(), c.dr_dos);
    }
}

TEST_F(SettingsTest, DateAloneKeepsTheHostsTimeOfDay) {
    setenv("PC_DATE", "2099-12-31", 1);
    const pc::dos_time host = pc::get_time();
    std::string error;
    ASSERT_TRUE(pc_host::configure_from_environment(&error)) << error;
    EXPECT_EQ(pc::get_date().year, 2099);
    EXPECT_EQ(pc::get_time().hour, host.hour);
}

TEST_F(SettingsTest, StdoutScreenPutsOutputOnTheVirtualScreen) {
    // Scripted runs: stdout is no terminal, yet the output is wanted on the
    // virtual screen for the dump.
    setenv("PC_STDOUT", "screen", 1);
    std::string error;
    ASSERT_TRUE(pc_host::configure_from_environment(&error)) << error;
    EXPECT_TRUE(pc_host::detail::stdout_is_screen());
}

TEST_F(SettingsTest, EmptySettingCountsAsUnset) {
    setenv("PC_MSCDEX_DRIVES", "", 1);
    setenv("PC_DATE", "", 1);
    std::string error;
    EXPECT_TRUE(pc_host::configure_from_environment(&error)) << error;
}

struct bad_setting_case {
    const char* name;
    const char* value;
};

class BadSetting : public SettingsTest, public ::testing::WithParamInterface<bad_setting_case> {};

TEST_P(BadSetting, IsRefusedWithOneLineNamingTheSetting) {
    setenv(GetParam().name, GetParam().value, 1);
    std::string error;
    EXPECT_FALSE(pc_host::configure_from_environment(&error));
    EXPECT_EQ(error.rfind(GetParam().name, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadSetting,
    ::testing::Values(
        bad_setting_case{"PC_DATE", "1996-3-05"}, bad_setting_case{"PC_DATE", "1996-13-01"},
        bad_setting_case{"PC_DATE", "1996-02-30"}, bad_setting_case{"PC_DATE", "1997-02-29"},
        bad_setting_case{"PC_DATE", "1979-12-31"}, bad_setting_case{"PC_DATE", "2100-01-01"},
        bad_setting_case{"PC_DATE", "1996-03-05 "}, bad_setting_case{"PC_DATE", "05.03.1996"},
        bad_setting_case{"PC_TIME", "24:00:00"}, bad_setting_case{"PC_TIME", "12:60:00"},
        bad_setting_case{"PC_TIME", "12:00:60"}, bad_setting_case{"PC_TIME", "9:05:07"},
        bad_setting_case{"PC_TIME", "09:05"}, bad_setting_case{"PC_TIME", "noon"},
        bad_setting_case{"PC_MSCDEX_DRIVES", "x"}, bad_setting_case{"PC_MSCDEX_DRIVES", "-1"},
        bad_setting_case{"PC_MSCDEX_DRIVES", "27"}, bad_setting_case{"PC_MSCDEX_DRIVES", " 2"},
        bad_setting_case{"PC_MSCDEX_DRIVES", "99999999999999999999"},
        bad_setting_case{"PC_STDOUT", "file"}, bad_setting_case{"PC_STDOUT", "Screen"},
        bad_setting_case{"PC_PROGRAM_PATH", "1:\\ZKINST.COM"},
        bad_setting_case{"PC_PROGRAM_PATH", "AB:\\ZKINST.COM"},
        bad_setting_case{"PC_PROGRAM_PATH", "A:\\ZK INST.COM"},
        bad_setting_case{"PC_PROGRAM_PATH", "A:\\ZK\x01.COM"},
        bad_setting_case{"PC_SCREEN_DUMP", "/no/such/folder/screen.txt"},
        bad_setting_case{"PC_SCREEN_DUMP", "/tmp"}, bad_setting_case{"PC_SCREEN_DUMP_AT_KEY", "0"},
        bad_setting_case{"PC_SCREEN_DUMP_AT_KEY", "65536"},
        bad_setting_case{"PC_SCREEN_DUMP_AT_KEY", "first"},
        bad_setting_case{"PC_CUT_BEFORE_CHANGE", "0"},
        bad_setting_case{"PC_CUT_BEFORE_CHANGE", "-3"},
        bad_setting_case{"PC_CUT_BEFORE_CHANGE", "1000001"}, bad_setting_case{"PC_DOS", "FreeDOS"},
        bad_setting_case{"PC_DOS", "dos"}, bad_setting_case{"PC_DOS", "msdos "}));

TEST(SettingMessage, ShowsUnprintableBytesAndCutsLongValues) {
    const std::string message = pc_host::detail::bad_setting_message(
        "PC_TIME", std::string("a\x01\"") + std::string(100, 'z'), "HH:MM:SS");
    EXPECT_EQ(message.rfind("PC_TIME=\"a\\x01\\x22zzz", 0), 0u) << message;
    EXPECT_NE(message.find("...\" is not valid: expected HH:MM:SS"), std::string::npos) << message;
    EXPECT_LT(message.size(), 120u);
}

TEST(SettingParse, DatesAcceptEveryRealDayDosCanHold) {
    pc::dos_date date{};
    ASSERT_TRUE(pc_host::detail::parse_date_setting("1980-01-01", &date));
    EXPECT_EQ(date.year, 1980);
    ASSERT_TRUE(pc_host::detail::parse_date_setting("2000-02-29", &date));
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 29);
    ASSERT_TRUE(pc_host::detail::parse_date_setting("2099-12-31", &date));
    EXPECT_EQ(date.day, 31);
    EXPECT_FALSE(pc_host::detail::parse_date_setting("1900-02-29", &date));
}

}  // namespace
