// The virtual PC's drive settings: PC_CDROM, PC_CDROM_MEDIUM, PC_CDROM_IRQ,
// PC_CDROM_IMAGE.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/host/audio_disc.h"
#include "pc/host/ide.h"
#include "pc/host/machine.h"

namespace host_test {
namespace {

using pc_host::cdrom_position;

struct settings_case {
    const char* position;  // nullptr: not set
    const char* medium;
    const char* irq;
    bool accepted;
    cdrom_position expected_position;
    bool expected_medium;
    uint8_t expected_line;
    const char* error_names;  // the setting a refusal names
};

class CdromSettingsTest : public testing::Test {
  protected:
    void SetUp() override { pc_host::reset_machine(); }
    void TearDown() override { clear(); }
    static void clear() {
        unsetenv("PC_CDROM");
        unsetenv("PC_CDROM_MEDIUM");
        unsetenv("PC_CDROM_IRQ");
        unsetenv("PC_CDROM_IMAGE");
        for (const char* name : {"PC_CDROM_TRACKS", "PC_CDROM_UPC", "PC_CDROM2", "PC_CDROM2_MEDIUM",
                                 "PC_CDROM2_TRACKS", "PC_CDROM2_IRQ"}) {
            unsetenv(name);
        }
    }
    static void put(const char* name, const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        }
    }
};

TEST_F(CdromSettingsTest, DriveSettingsAreReadOrRefused) {
    const settings_case cases[] = {
        {nullptr, nullptr, nullptr, true, cdrom_position::secondary_master, true, 15, ""},
        {"primary-master", "no", nullptr, true, cdrom_position::primary_master, false, 14, ""},
        {"primary-slave", "yes", "none", true, cdrom_position::primary_slave, true, 0, ""},
        {"secondary-slave", nullptr, "14", true, cdrom_position::secondary_slave, true, 14, ""},
        {"third-master", nullptr, nullptr, true, cdrom_position::third_master, true, 0, ""},
        {"third-slave", nullptr, "15", true, cdrom_position::third_slave, true, 15, ""},
        {"none", nullptr, nullptr, true, cdrom_position::none, true, 0, ""},
        // An empty setting counts as not given, as every other setting does.
        {"", "", "", true, cdrom_position::secondary_master, true, 15, ""},
        {"primary-slave", "", "", true, cdrom_position::primary_slave, true, 14, ""},
        {"Primary-Master", nullptr, nullptr, false, {}, true, 0, "PC_CDROM"},
        {nullptr, "1", nullptr, false, {}, true, 0, "PC_CDROM_MEDIUM"},
        {nullptr, nullptr, "12", false, {}, true, 0, "PC_CDROM_IRQ"},
    };
    for (const settings_case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.position ? c.position : "-") << " " << (c.medium ? c.medium : "-") << " "
                     << (c.irq ? c.irq : "-"));
        pc_host::reset_machine();
        clear();
        put("PC_CDROM", c.position);
        put("PC_CDROM_MEDIUM", c.medium);
        put("PC_CDROM_IRQ", c.irq);
        std::string error;
        EXPECT_EQ(pc_host::configure_from_environment(&error), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(pc_host::current_cdrom_position(), c.expected_position);
            EXPECT_EQ(pc_host::cdrom_medium_loaded(), c.expected_medium);
            EXPECT_EQ(pc_host::cdrom_irq_line(), c.expected_line);
        } else {
            EXPECT_EQ(error.rfind(std::string(c.error_names) + "=\"", 0), 0u) << error;
        }
    }
}

TEST_F(CdromSettingsTest, TheImageSettingMakesAFileTheDisc) {
    const std::filesystem::path image = std::filesystem::temp_directory_path() /
                                        ("settings-" + std::to_string(::getpid()) + ".iso");
    std::ofstream(image, std::ios::binary) << std::string(5000, 'Z');
    put("PC_CDROM_IMAGE", image.c_str());
    std::string error;
    EXPECT_TRUE(pc_host::configure_from_environment(&error)) << error;
    EXPECT_EQ(pc_host::cdrom_sector_count(), 3u);  // 5000 bytes: two sectors and a part
    uint8_t sector[2048];
    pc_host::read_cdrom_sector(2, sector);
    EXPECT_EQ(sector[5000 - 4096 - 1], 'Z');
    EXPECT_EQ(sector[5000 - 4096], 0);  // the padding
    std::filesystem::remove(image);

    pc_host::reset_machine();
    EXPECT_FALSE(pc_host::configure_from_environment(&error));
    EXPECT_EQ(error.rfind("PC_CDROM_IMAGE=\"", 0), 0u) << error;
    EXPECT_EQ(pc_host::cdrom_sector_count(), 1000u);
}

TEST_F(CdromSettingsTest, RefusalShowsTheValueSafely) {
    put("PC_CDROM", "third\x1B[2J-master");
    std::string error;
    EXPECT_FALSE(pc_host::configure_from_environment(&error));
    EXPECT_EQ(error.rfind("PC_CDROM=\"third\\x1B[2J-master\" is not valid: expected ", 0), 0u)
        << error;
    EXPECT_EQ(error.find('\x1B'), std::string::npos);
}

TEST_F(CdromSettingsTest, PositionNamesGoBothWays) {
    for (int i = 0; i <= static_cast<int>(cdrom_position::none); ++i) {
        const auto position = static_cast<cdrom_position>(i);
        cdrom_position parsed = cdrom_position::none;
        ASSERT_TRUE(pc_host::parse_cdrom_position(pc_host::cdrom_position_name(position), &parsed));
        EXPECT_EQ(parsed, position);
    }
}

TEST_F(CdromSettingsTest, TheSecondDriveAndTheDiscsTracksAreReadOrRefused) {
    struct disc_case {
        std::vector<std::pair<const char*, const char*>> settings;
        const char* error_names;  // "" when accepted
        cdrom_position second;
        uint32_t second_lead_out;
    };
    const disc_case cases[] = {
        {{}, "", cdrom_position::none, 1000},
        {{{"PC_CDROM2", "secondary-slave"}, {"PC_CDROM2_TRACKS", "data,audio:10"}},
         "",
         cdrom_position::secondary_slave,
         1750},
        {{{"PC_CDROM", "primary-master"}, {"PC_CDROM2", "secondary-master"}},
         "",
         cdrom_position::secondary_master,
         1000},
        {{{"PC_CDROM2", "secondary-master"}}, "PC_CDROM2", {}, 0},
        {{{"PC_CDROM2", "tertiary"}}, "PC_CDROM2", {}, 0},
        {{{"PC_CDROM2", "primary-slave"}, {"PC_CDROM2_MEDIUM", "maybe"}},
         "PC_CDROM2_MEDIUM",
         {},
         0},
        {{{"PC_CDROM2", "primary-slave"}, {"PC_CDROM2_TRACKS", "audio"}},
         "PC_CDROM2_TRACKS",
         {},
         0},
        {{{"PC_CDROM_TRACKS", "data,audio:61:00:00"}}, "PC_CDROM_TRACKS", {}, 0},
        {{{"PC_CDROM_UPC", "12345678901234"}}, "PC_CDROM_UPC", {}, 0},
    };
    for (const disc_case& c : cases) {
        clear();
        pc_host::reset_machine();
        for (const auto& [name, value] : c.settings) {
            put(name, value);
        }
        std::string error;
        const bool accepted = pc_host::configure_from_environment(&error);
        EXPECT_EQ(accepted, *c.error_names == '\0') << error;
        if (!accepted) {
            EXPECT_EQ(error.rfind(std::string(c.error_names) + "=", 0), 0u) << error;
            continue;
        }
        pc_host::select_cdrom(1);
        EXPECT_EQ(pc_host::current_cdrom_position(), c.second);
        EXPECT_EQ(pc_host::cdrom_lead_out_lba(), c.second_lead_out);
        pc_host::select_cdrom(0);
    }
}

}  // namespace
}  // namespace host_test
