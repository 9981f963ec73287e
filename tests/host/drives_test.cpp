// Drives of the virtual PC: host folders by letter, the current drive, the
// removable-media query, and DOS paths that must stay inside their drive.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "pc/host/machine.h"
#include "pc/pc.h"
#include "tests/host/temp_drive.h"

namespace host_fs_test {
namespace {

constexpr uint8_t A = 1;
constexpr uint8_t C = 3;
constexpr uint8_t D = 4;
constexpr uint8_t E = 5;
constexpr uint8_t Q = 17;

class DrivesTest : public TempDriveTest {
  protected:
    void SetUp() override {
        TempDriveTest::SetUp();
        write_file(drive_c_ / "Dir" / "ReadMe.txt", "inside");
        write_file(drive_c_ / "longfilename.txt", "long");
        write_file(outside_ / "secret.txt", "secret");
        fs::create_symlink(outside_ / "secret.txt", drive_c_ / "LINK.TXT");
        fs::create_symlink(outside_, drive_c_ / "LINKDIR");
        fs::create_symlink("../outside/secret.txt", drive_c_ / "UP.TXT");
        fs::create_symlink(drive_c_ / "Dir" / "ReadMe.txt", drive_c_ / "INSIDE.TXT");
        // Links to targets that do not exist (yet), one leading out.
        fs::create_symlink(outside_ / "new.txt", drive_c_ / "DANGLE.TXT");
        fs::create_symlink("Dir/LATER.TXT", drive_c_ / "LATER.TXT");
    }
};

struct path_case {
    const char* dos_path;
    uint16_t open_error;     // of file_open for reading
    const char* host_below;  // host path below the drive folder; nullptr: none
};

// Every way a DOS path can name a file, and every way it must not reach out.
TEST_F(DrivesTest, DosPathsResolveCaseBlindAndStayInsideTheDrive) {
    const std::string absolute_host = (outside_ / "secret.txt").string();
    const path_case cases[] = {
        {"C:\\DIR\\README.TXT", pc::DOS_OK, "Dir/ReadMe.txt"},
        {"c:\\dir\\readme.txt", pc::DOS_OK, "Dir/ReadMe.txt"},
        {"c:/Dir/ReadMe.Txt", pc::DOS_OK, "Dir/ReadMe.txt"},
        {"\\DIR\\README.TXT", pc::DOS_OK, "Dir/ReadMe.txt"},
        {"DIR\\README.TXT", pc::DOS_OK, "Dir/ReadMe.txt"},
        {"C:\\INSIDE.TXT", pc::DOS_OK, "Dir/ReadMe.txt"},
        {"C:\\DIR\\NEW.TXT", pc::DOS_ERROR_FILE_NOT_FOUND, "Dir/NEW.TXT"},
        {"C:\\DIR\\..\\DIR\\README.TXT", pc::DOS_ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\..\\outside\\secret.txt", pc::DOS_ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\.\\DIR\\README.TXT", pc::DOS_ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\DIR\\\\README.TXT", pc::DOS_ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\LINK.TXT", pc::DOS_ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\UP.TXT", pc::DOS_ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\LINKDIR\\SECRET.TXT", pc::DOS_ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\DANGLE.TXT", pc::DOS_ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\LATER.TXT", pc::DOS_ERROR_FILE_NOT_FOUND, "Dir/LATER.TXT"},
        {absolute_host.c_str(), pc::DOS_ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\NODIR\\README.TXT", pc::DOS_ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\DIR\\README.TXT\\", pc::DOS_ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\LONGFILE.TXT", pc::DOS_ERROR_FILE_NOT_FOUND, "LONGFILE.TXT"},
        {"C:\\LONGFILENAME.TXT", pc::DOS_ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\DIR\\README.TEXT", pc::DOS_ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\DIR\\READ*.TXT", pc::DOS_ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\DIR\\A<B.TXT", pc::DOS_ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\DIR\\A B.TXT", pc::DOS_ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\DIR", pc::DOS_ERROR_ACCESS_DENIED, "Dir"},
        {"Q:\\X.TXT", pc::DOS_ERROR_INVALID_DRIVE, nullptr},
    };
    for (const path_case& each : cases) {
        SCOPED_TRACE(each.dos_path);
        pc::file_result opened = pc::file_open(each.dos_path, pc::open_access::read);
        EXPECT_EQ(opened.error, each.open_error);
        if (opened.error == pc::DOS_OK) {
            EXPECT_EQ(opened.handle, 5);
            char text[16] = {};
            EXPECT_EQ(pc::file_read(opened.handle, text, sizeof text - 1), 6);
            EXPECT_STREQ(text, "inside");
            EXPECT_EQ(pc::file_close(opened.handle), pc::DOS_OK);
        }
        fs::path expected = each.host_below ? drive_c_ / each.host_below : fs::path();
        EXPECT_EQ(pc_host::host_path_of(each.dos_path), expected);
    }
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

// The host may hold spellings DOS cannot tell apart. DOS could see only one
// of them, so a delete would take one and leave the other in place: such a
// name is refused by every service, listings leave it out, nothing is
// changed, and stderr names both host files once.
TEST_F(DrivesTest, TwoHostSpellingsOfOneDosNameAreRefused) {
    write_file(drive_c_ / "CONFIG.SYS", "upper");
    write_file(drive_c_ / "config.sys", "lower");
    write_file(drive_c_ / "CONFIG.NEW", "new");
    write_file(drive_c_ / "OTHER.SYS", "other");
    testing::internal::CaptureStderr();

    for (pc::open_access access : {pc::open_access::read, pc::open_access::read_write}) {
        pc::file_result opened = pc::file_open("C:\\CONFIG.SYS", access);
        EXPECT_EQ(opened.error, pc::DOS_ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(pc::file_create("c:\\config.sys").error, pc::DOS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(pc::file_create_new("c:\\config.sys").error, pc::DOS_ERROR_ACCESS_DENIED);
    pc::run_interpreter("del c:\\config.sys");
    pc::run_interpreter("ren c:\\config.new config.sys");
    pc::run_interpreter("copy c:\\config.sys c:\\config.zk");
    pc::run_interpreter("copy c:\\config.new c:\\config.sys");
    pc::run_interpreter("copy c:\\*.sys c:\\dir");
    EXPECT_EQ(pc_host::redirected_output(),
              "Access denied\r\n"
              "Duplicate file name or file not found\r\n"
              "Access denied\r\n"
              "        0 file(s) copied\r\n"
              "Access denied\r\n"
              "        0 file(s) copied\r\n"
              "C:\\OTHER.SYS\r\n"
              "        1 file(s) copied\r\n");
    pc::directory_search search;
    ASSERT_EQ(pc::find_first_file("C:\\*.SYS", &search), pc::DOS_OK);
    EXPECT_STREQ(search.name, "OTHER.SYS");
    EXPECT_EQ(pc::find_next_file(&search), pc::DOS_ERROR_NO_MORE_FILES);

    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "virtual PC: the host files " + (drive_c_ / "CONFIG.SYS").string() +
                           " and " + (drive_c_ / "config.sys").string() +
                           " carry one DOS name, CONFIG.SYS; DOS refuses that name until one "
                           "of them is renamed\n");
    EXPECT_EQ(read_file(drive_c_ / "CONFIG.SYS"), "upper");
    EXPECT_EQ(read_file(drive_c_ / "config.sys"), "lower");
    EXPECT_EQ(read_file(drive_c_ / "CONFIG.NEW"), "new");
    EXPECT_FALSE(fs::exists(drive_c_ / "CONFIG.ZK"));
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

// The directory search hands out the plain files a pattern names, sorted by
// name, read-only ones included, folders left out.
TEST_F(DrivesTest, DirectorySearchHandsOutThePlainFilesOfAPattern) {
    write_file(drive_a_ / "TORV_ZK" / "ZKCD_DRV.SYS", "driver");
    write_file(drive_a_ / "TORV_ZK" / "corelcdx.com", "ext");
    make_read_only(drive_a_ / "TORV_ZK" / "corelcdx.com");
    fs::create_directories(drive_a_ / "TORV_ZK" / "SUB");
    pc_host::set_current_drive(1);
    pc::directory_search search;
    ASSERT_EQ(pc::find_first_file("\\torv_zk\\*.*", &search), pc::DOS_OK);
    EXPECT_STREQ(search.name, "CORELCDX.COM");
    EXPECT_EQ(search.size, 3u);
    EXPECT_EQ(search.attributes, pc::FILE_ATTRIBUTE_READ_ONLY);
    ASSERT_EQ(pc::find_next_file(&search), pc::DOS_OK);
    EXPECT_STREQ(search.name, "ZKCD_DRV.SYS");
    EXPECT_EQ(search.size, 6u);
    EXPECT_EQ(pc::find_next_file(&search), pc::DOS_ERROR_NO_MORE_FILES);

    EXPECT_EQ(pc::find_first_file("\\torv_zk\\*.TXT", &search), pc::DOS_ERROR_NO_MORE_FILES);
    EXPECT_EQ(pc::find_first_file("\\none\\*.*", &search), pc::DOS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(pc::find_first_file("Q:\\*.*", &search), pc::DOS_ERROR_PATH_NOT_FOUND);
}

TEST_F(DrivesTest, NothingIsCreatedOutsideTheDrive) {
    const char* refused[] = {"C:\\LINK.TXT", "C:\\UP.TXT", "C:\\LINKDIR\\NEW.TXT",
                             "C:\\..\\outside\\NEW.TXT", "C:\\DANGLE.TXT"};
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        EXPECT_EQ(pc::file_create(path).error, pc::DOS_ERROR_PATH_NOT_FOUND);
        EXPECT_EQ(pc::file_create_new(path).error, pc::DOS_ERROR_PATH_NOT_FOUND);
    }
    pc::run_interpreter("copy c:\\dir\\readme.txt c:\\dangle.txt");
    pc::run_interpreter("md c:\\dangle.txt");
    EXPECT_EQ(read_file(outside_ / "secret.txt"), "secret");
    EXPECT_EQ(listing(outside_), "secret.txt\n");
    EXPECT_TRUE(fs::is_symlink(drive_c_ / "DANGLE.TXT"));

    // A link whose target inside the drive is still missing makes that file.
    pc::file_result created = pc::file_create_new("C:\\LATER.TXT");
    ASSERT_EQ(created.error, pc::DOS_OK);
    pc::file_close(created.handle);
    EXPECT_TRUE(fs::is_regular_file(drive_c_ / "Dir" / "LATER.TXT"));
}

TEST_F(DrivesTest, FileAttributesNameTheKindOfEntry) {
    write_file(drive_c_ / "LOCKED.TXT", "x");
    make_read_only(drive_c_ / "LOCKED.TXT");
    EXPECT_EQ(pc::file_attributes("C:\\DIR\\README.TXT"), 0);
    EXPECT_EQ(pc::file_attributes("c:\\locked.txt"), pc::FILE_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(pc::file_attributes("C:\\DIR"), pc::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(pc::file_attributes("C:\\MISSING.TXT"), -1);
    EXPECT_EQ(pc::file_attributes("C:\\LINK.TXT"), -1);
    EXPECT_EQ(pc::file_attributes("Q:\\X.TXT"), -1);
}

TEST_F(DrivesTest, SelectDriveKeepsTheCurrentDriveForAnUnknownLetter) {
    pc_host::set_network_drives("e");
    EXPECT_EQ(pc::current_drive(), C);
    pc::select_drive(A);
    EXPECT_EQ(pc::current_drive(), A);
    pc::select_drive(Q);
    EXPECT_EQ(pc::current_drive(), A);
    pc::select_drive(0);
    pc::select_drive(27);
    EXPECT_EQ(pc::current_drive(), A);
    pc::select_drive(E);  // a network drive exists
    EXPECT_EQ(pc::current_drive(), E);
    // Paths without a drive now lie on E:, which has no folder here.
    EXPECT_EQ(pc::file_open("\\X.TXT", pc::open_access::read).error, pc::DOS_ERROR_INVALID_DRIVE);
}

TEST_F(DrivesTest, RemovableQueryAnswersForLocalDrivesOnly) {
    fs::create_directories(root_ / "E");
    pc_host::map_drive('e', root_ / "E");
    pc_host::set_network_drives("EF");
    struct removable_case {
        uint8_t drive;
        uint16_t error;
        bool removable;
    };
    const removable_case cases[] = {
        {A, pc::DOS_OK, true},
        {C, pc::DOS_OK, false},
        {0, pc::DOS_OK, false},  // the current drive, C:
        {E, pc::DOS_ERROR_INVALID_DRIVE, false},
        {6, pc::DOS_ERROR_INVALID_DRIVE, false},
        {Q, pc::DOS_ERROR_INVALID_DRIVE, false},
        {27, pc::DOS_ERROR_INVALID_DRIVE, false},
    };
    for (const removable_case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.drive));
        bool removable = !each.removable;
        EXPECT_EQ(pc::drive_is_removable(each.drive, &removable), each.error);
        if (each.error == pc::DOS_OK) {
            EXPECT_EQ(removable, each.removable);
        }
    }
}

class DriveSettingsTest : public TempDriveTest {
  protected:
    void TearDown() override {
        for (const char* name : {"PC_DRIVE_D", "PC_NETWORK_DRIVES", "PC_CURRENT_DRIVE"}) {
            ::unsetenv(name);
        }
        TempDriveTest::TearDown();
    }

    bool configure(std::string* error) {
        bool ok = pc_host::configure_from_environment(error);
        pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
        return ok;
    }
};

TEST_F(DriveSettingsTest, EnvironmentMapsDrivesAndPicksTheCurrentOne) {
    fs::create_directories(root_ / "D");
    write_file(root_ / "D" / "FILE.TXT", "d");
    ::setenv("PC_DRIVE_D", (root_ / "D").c_str(), 1);
    ::setenv("PC_NETWORK_DRIVES", "f:, G", 1);
    ::setenv("PC_CURRENT_DRIVE", "d:", 1);
    std::string error;
    ASSERT_TRUE(configure(&error)) << error;
    EXPECT_EQ(pc::current_drive(), D);
    EXPECT_EQ(pc::file_attributes("\\FILE.TXT"), 0);
    bool removable = false;
    EXPECT_EQ(pc::drive_is_removable(D, &removable), pc::DOS_OK);
    EXPECT_EQ(pc::drive_is_removable(6, &removable), pc::DOS_ERROR_INVALID_DRIVE);
    EXPECT_EQ(pc::drive_is_removable(7, &removable), pc::DOS_ERROR_INVALID_DRIVE);
    pc::select_drive(7);
    EXPECT_EQ(pc::current_drive(), 7);
}

TEST_F(DriveSettingsTest, MalformedSettingsAreRefusedByName) {
    struct setting_case {
        const char* name;
        std::string value;
    };
    const setting_case cases[] = {
        {"PC_DRIVE_D", (root_ / "no-such-folder").string()},
        {"PC_DRIVE_D", (drive_c_ / "Dir" / "ReadMe.txt").string()},
        {"PC_NETWORK_DRIVES", "E1"},
        {"PC_NETWORK_DRIVES", "E;F"},
        {"PC_CURRENT_DRIVE", "Q"},
        {"PC_CURRENT_DRIVE", "CD"},
        {"PC_CURRENT_DRIVE", "3"},
    };
    write_file(drive_c_ / "Dir" / "ReadMe.txt", "x");
    for (const setting_case& each : cases) {
        SCOPED_TRACE(each.name + std::string("=") + each.value);
        ::setenv(each.name, each.value.c_str(), 1);
        std::string error;
        EXPECT_FALSE(configure(&error));
        EXPECT_NE(error.find(each.name), std::string::npos) << error;
        ::unsetenv(each.name);
    }
}

TEST_F(DrivesTest, MapDriveRefusesAMissingFolder) {
    EXPECT_THROW(pc_host::map_drive('D', root_ / "missing"), std::invalid_argument);
    EXPECT_THROW(pc_host::map_drive('1', drive_c_), std::invalid_argument);
}

}  // namespace
}  // namespace host_fs_test
