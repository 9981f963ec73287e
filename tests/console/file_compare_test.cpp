// The byte-for-byte comparison of two files that stands before a backup is
// trusted.
#include "console/file_compare.h"

#include <string>

#include "machine_fixture.h"

namespace console_test {
namespace {

class FileCompareTest : public drive_test {};

struct compare_case {
    const char* name;
    std::string first;
    std::string second;
    bool same;
};

TEST_F(FileCompareTest, TellsEqualFilesFromEveryKindOfDifference) {
    const std::string chunk(512, 'x');  // the comparison's own chunk size
    const compare_case cases[] = {
        {"both empty", "", "", true},
        {"equal short", "DEVICE=A\r\n", "DEVICE=A\r\n", true},
        {"equal, whole chunks", chunk + chunk, chunk + chunk, true},
        {"equal, NUL bytes", std::string("a\0b", 3), std::string("a\0b", 3), true},
        {"last byte differs", chunk + "ab", chunk + "ac", false},
        {"second cut short", chunk + "abc", chunk + "ab", false},
        {"second longer by a chunk", chunk, chunk + chunk, false},
        {"empty against one byte", "", "x", false},
    };
    for (const compare_case& c : cases) {
        SCOPED_TRACE(c.name);
        write_host_file("FIRST.TXT", c.first);
        write_host_file("SECOND.TXT", c.second);
        EXPECT_EQ(console::files_hold_same_bytes("C:\\FIRST.TXT", "C:\\SECOND.TXT"), c.same);
        EXPECT_EQ(pc_host::open_handle_count(), 0);
    }
}

TEST_F(FileCompareTest, AMissingFileOrARefusedReadIsNeverTheSame) {
    write_host_file("FIRST.TXT", "same");
    EXPECT_FALSE(console::files_hold_same_bytes("C:\\FIRST.TXT", "C:\\MISSING.TXT"));
    EXPECT_FALSE(console::files_hold_same_bytes("C:\\MISSING.TXT", "C:\\FIRST.TXT"));
    write_host_file("SECOND.TXT", "same");
    make_read_only("SECOND.TXT");  // a read-only backup still counts
    EXPECT_TRUE(console::files_hold_same_bytes("C:\\FIRST.TXT", "C:\\SECOND.TXT"));
    pc_host::fail_reads_after(1);
    EXPECT_FALSE(console::files_hold_same_bytes("C:\\FIRST.TXT", "C:\\SECOND.TXT"));
    // Both reads refused: nothing was compared, so nothing is the same.
    pc_host::fail_reads_after(0);
    EXPECT_FALSE(console::files_hold_same_bytes("C:\\FIRST.TXT", "C:\\SECOND.TXT"));
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

}  // namespace
}  // namespace console_test
