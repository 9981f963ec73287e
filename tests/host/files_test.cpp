// File handles of the virtual PC: create, create-new, open modes, the
// read-only rule, the handle limit and the full-disk switch.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pc/host/machine.h"
#include "pc/pc.h"
#include "tests/host/temp_drive.h"

namespace host_fs_test {
namespace {

class FilesTest : public TempDriveTest {
  protected:
    static int32_t write_text(int16_t handle, const char* text) {
        return pc::file_write(handle, text, static_cast<uint16_t>(std::strlen(text)));
    }
};

TEST_F(FilesTest, CreateWritesAnUpperCaseFileAndTruncatesAnExistingOne) {
    pc::file_result created = pc::file_create("c:\\config.new");
    ASSERT_EQ(created.error, pc::DOS_OK);
    EXPECT_EQ(created.handle, 5);
    EXPECT_EQ(write_text(created.handle, "DEVICE=A\r\n"), 10);
    EXPECT_EQ(pc::file_close(created.handle), pc::DOS_OK);
    EXPECT_EQ(listing(drive_c_), "CONFIG.NEW\n");
    EXPECT_EQ(read_file(drive_c_ / "CONFIG.NEW"), "DEVICE=A\r\n");

    // An existing host spelling is kept; its content is emptied.
    write_file(drive_c_ / "autoexec.bat", "old text");
    pc::file_result again = pc::file_create("C:\\AUTOEXEC.BAT");
    ASSERT_EQ(again.error, pc::DOS_OK);
    pc::file_close(again.handle);
    EXPECT_EQ(listing(drive_c_), "CONFIG.NEW\nautoexec.bat\n");
    EXPECT_EQ(read_file(drive_c_ / "autoexec.bat"), "");
}

TEST_F(FilesTest, CreateNewRefusesAnExistingNameAndLeavesItAlone) {
    write_file(drive_c_ / "autoexec.bat", "keep me");
    fs::create_directories(drive_c_ / "DOS");
    EXPECT_EQ(pc::file_create_new("C:\\AUTOEXEC.BAT").error, pc::DOS_ERROR_FILE_EXISTS);
    EXPECT_EQ(pc::file_create_new("C:\\dos").error, pc::DOS_ERROR_FILE_EXISTS);
    EXPECT_EQ(read_file(drive_c_ / "autoexec.bat"), "keep me");

    pc::file_result created = pc::file_create_new("c:\\config.sys");
    ASSERT_EQ(created.error, pc::DOS_OK);
    EXPECT_EQ(pc::file_close(created.handle), pc::DOS_OK);
    EXPECT_TRUE(fs::is_regular_file(drive_c_ / "CONFIG.SYS"));
    EXPECT_EQ(fs::file_size(drive_c_ / "CONFIG.SYS"), 0u);
}

TEST_F(FilesTest, CreateRefusesWhatDosWouldRefuse) {
    fs::create_directories(drive_c_ / "DOS");
    struct create_case {
        const char* path;
        uint16_t create_error;
        uint16_t create_new_error;
    };
    const create_case cases[] = {
        {"C:\\DOS", pc::DOS_ERROR_ACCESS_DENIED, pc::DOS_ERROR_FILE_EXISTS},
        {"C:\\TOOLONGNAME.TXT", pc::DOS_ERROR_ACCESS_DENIED, pc::DOS_ERROR_ACCESS_DENIED},
        {"C:\\BAD|NAME.TXT", pc::DOS_ERROR_ACCESS_DENIED, pc::DOS_ERROR_ACCESS_DENIED},
        {"C:\\NAME.LONG", pc::DOS_ERROR_ACCESS_DENIED, pc::DOS_ERROR_ACCESS_DENIED},
        {"C:\\NODIR\\FILE.TXT", pc::DOS_ERROR_PATH_NOT_FOUND, pc::DOS_ERROR_PATH_NOT_FOUND},
        {"Q:\\FILE.TXT", pc::DOS_ERROR_INVALID_DRIVE, pc::DOS_ERROR_INVALID_DRIVE},
        {"", pc::DOS_ERROR_PATH_NOT_FOUND, pc::DOS_ERROR_PATH_NOT_FOUND},
    };
    for (const create_case& each : cases) {
        SCOPED_TRACE(each.path);
        EXPECT_EQ(pc::file_create(each.path).error, each.create_error);
        EXPECT_EQ(pc::file_create_new(each.path).error, each.create_new_error);
    }
    EXPECT_EQ(listing(drive_c_), "DOS\n");
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

// CI runs as root, who could write the file anyway: the mode bits decide.
TEST_F(FilesTest, ReadOnlyFileOpensForReadingOnly) {
    write_file(drive_c_ / "CONFIG.KQ0", "backup");
    make_read_only(drive_c_ / "CONFIG.KQ0");
    EXPECT_EQ(pc::file_open("C:\\config.kq0", pc::open_access::read_write).error,
              pc::DOS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(pc::file_open("C:\\config.kq0", pc::open_access::write).error,
              pc::DOS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(pc::file_create("C:\\config.kq0").error, pc::DOS_ERROR_ACCESS_DENIED);
    pc::file_result reading = pc::file_open("C:\\config.kq0", pc::open_access::read);
    ASSERT_EQ(reading.error, pc::DOS_OK);
    char text[8] = {};
    EXPECT_EQ(pc::file_read(reading.handle, text, 8), 6);
    pc::file_close(reading.handle);
    EXPECT_EQ(read_file(drive_c_ / "CONFIG.KQ0"), "backup");

    // Any write bit left makes it writable again.
    ::chmod((drive_c_ / "CONFIG.KQ0").c_str(), 0644);
    pc::file_result writing = pc::file_open("C:\\config.kq0", pc::open_access::read_write);
    EXPECT_EQ(writing.error, pc::DOS_OK);
    pc::file_close(writing.handle);
}

TEST_F(FilesTest, HandlesHonourTheirAccessAndTheFilePointer) {
    write_file(drive_c_ / "DATA.BIN", "0123456789");
    pc::file_result reading = pc::file_open("C:\\DATA.BIN", pc::open_access::read);
    pc::file_result writing = pc::file_open("C:\\DATA.BIN", pc::open_access::write);
    ASSERT_EQ(reading.error, pc::DOS_OK);
    ASSERT_EQ(writing.error, pc::DOS_OK);
    EXPECT_NE(reading.handle, writing.handle);

    char text[8] = {};
    EXPECT_EQ(pc::file_read(reading.handle, text, 4), 4);
    EXPECT_EQ(std::string(text, 4), "0123");
    EXPECT_EQ(pc::file_read(reading.handle, text, 8), 6);
    EXPECT_EQ(std::string(text, 6), "456789");
    EXPECT_EQ(pc::file_read(reading.handle, text, 8), 0);
    EXPECT_EQ(write_text(reading.handle, "x"), -1);
    EXPECT_EQ(pc::file_read(writing.handle, text, 1), -1);

    // A write of nothing cuts the file at the file pointer, as on DOS.
    EXPECT_EQ(write_text(writing.handle, "ab"), 2);
    EXPECT_EQ(pc::file_write(writing.handle, nullptr, 0), 0);
    EXPECT_EQ(read_file(drive_c_ / "DATA.BIN"), "ab");
    pc::file_close(reading.handle);
    pc::file_close(writing.handle);
}

TEST_F(FilesTest, UnknownHandlesAreRefused) {
    char byte = 0;
    for (int16_t handle : {int16_t{-1}, int16_t{0}, int16_t{4}, int16_t{5}, int16_t{19},
                           int16_t{20}, int16_t{300}}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(pc::file_read(handle, &byte, 1), -1);
        EXPECT_EQ(pc::file_write(handle, &byte, 1), -1);
        EXPECT_EQ(pc::file_close(handle), pc::DOS_ERROR_INVALID_HANDLE);
    }
    pc::file_result opened = pc::file_create("C:\\ONCE.TXT");
    EXPECT_EQ(pc::file_close(opened.handle), pc::DOS_OK);
    EXPECT_EQ(pc::file_close(opened.handle), pc::DOS_ERROR_INVALID_HANDLE);
}

TEST_F(FilesTest, FifteenFilesFitInTheHandleTable) {
    write_file(drive_c_ / "SHARED.TXT", "x");
    std::vector<int16_t> handles;
    for (int i = 0; i < 15; ++i) {
        pc::file_result opened = pc::file_open("C:\\SHARED.TXT", pc::open_access::read);
        ASSERT_EQ(opened.error, pc::DOS_OK) << i;
        EXPECT_EQ(opened.handle, 5 + i);
        handles.push_back(opened.handle);
    }
    EXPECT_EQ(pc_host::open_handle_count(), 15);
    EXPECT_EQ(pc::file_open("C:\\SHARED.TXT", pc::open_access::read).error,
              pc::DOS_ERROR_TOO_MANY_OPEN_FILES);
    EXPECT_EQ(pc::file_create("C:\\MORE.TXT").error, pc::DOS_ERROR_TOO_MANY_OPEN_FILES);
    EXPECT_EQ(pc::file_create_new("C:\\MORE.TXT").error, pc::DOS_ERROR_TOO_MANY_OPEN_FILES);
    EXPECT_FALSE(fs::exists(drive_c_ / "MORE.TXT"));

    // A freed slot is used again, lowest first.
    pc::file_close(handles[3]);
    pc::file_result reopened = pc::file_open("C:\\SHARED.TXT", pc::open_access::read);
    EXPECT_EQ(reopened.handle, handles[3]);

    pc_host::reset_machine();
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

TEST_F(FilesTest, FullDiskTakesNothingAfterTheAllowedWrites) {
    pc::file_result created = pc::file_create("C:\\OUT.TXT");
    ASSERT_EQ(created.error, pc::DOS_OK);
    pc_host::fail_writes_after(2);
    EXPECT_EQ(write_text(created.handle, "one "), 4);
    EXPECT_EQ(write_text(42, "bad handle"), -1);  // failed calls use up nothing
    EXPECT_EQ(write_text(created.handle, "two "), 4);
    EXPECT_EQ(write_text(created.handle, "three"), 0);
    EXPECT_EQ(write_text(created.handle, "four"), 0);
    EXPECT_EQ(pc_host::write_call_count(), 5);
    pc::file_close(created.handle);
    EXPECT_EQ(read_file(drive_c_ / "OUT.TXT"), "one two ");

    pc_host::fail_writes_after(-1);
    pc::file_result again = pc::file_open("C:\\OUT.TXT", pc::open_access::write);
    EXPECT_EQ(write_text(again.handle, "ONE"), 3);
    pc::file_close(again.handle);
    EXPECT_EQ(read_file(drive_c_ / "OUT.TXT"), "ONE two ");

    pc_host::fail_writes_after(0);
    pc_host::reset_machine();
    EXPECT_EQ(pc_host::write_call_count(), 0);
}

TEST_F(FilesTest, DamagedDiskFailsTheReadsAfterTheAllowedOnes) {
    write_file(drive_c_ / "DATA.BIN", "0123456789");
    pc::file_result opened = pc::file_open("C:\\DATA.BIN", pc::open_access::read);
    ASSERT_EQ(opened.error, pc::DOS_OK);
    pc_host::fail_reads_after(1);
    char text[8] = {};
    EXPECT_EQ(pc::file_read(opened.handle, text, 4), 4);
    EXPECT_EQ(pc::file_read(opened.handle, text, 4), -1);
    EXPECT_EQ(pc::file_read(opened.handle, text, 4), -1);
    EXPECT_EQ(pc::file_read(99, text, 4), -1);  // a bad handle is refused on its own
    pc_host::fail_reads_after(-1);
    EXPECT_EQ(pc::file_read(opened.handle, text, 8), 6);
    EXPECT_EQ(std::string(text, 6), "456789");

    pc_host::fail_reads_after(0);
    pc_host::reset_machine();
    write_file(drive_c_ / "DATA.BIN", "0123456789");
    pc_host::map_drive('C', drive_c_);
    opened = pc::file_open("C:\\DATA.BIN", pc::open_access::read);
    EXPECT_EQ(pc::file_read(opened.handle, text, 4), 4);  // the fault went with the reset
    pc::file_close(opened.handle);
}

}  // namespace
}  // namespace host_fs_test
