// The byte-for-byte comparison of two files that stands before a backup is
// trusted.
#include "console/file_compare.h"

#include <string>

#include "console/text_file.h"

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

// A file read line by line through a text stream, its copy compared with
// every read: the verdict must be that of a whole comparison, also where
// the difference lies in a later buffer or after the Ctrl-Z the stream
// stops at.
class CompareWhileReadingTest : public drive_test {
  protected:
    // Opens FILE.TXT and compares every read of it with COPY.TXT.
    void open_compared(console::text_file& file, console::copy_comparison& comparison) {
        ASSERT_TRUE(console::open_for_update(file, "C:\\FILE.TXT"));
        console::start_copy_comparison(comparison, "C:\\COPY.TXT");
        console::compare_while_reading(file, comparison);
    }

    // Reads FILE.TXT to its end while comparing it with COPY.TXT.
    bool read_and_compare() {
        console::text_file file;
        console::copy_comparison comparison;
        open_compared(file, comparison);
        char line[console::LINE_BUFFER_SIZE];
        while (console::read_line(file, line, sizeof line) != 0) {
        }
        const bool same = console::finish_copy_comparison(comparison, file.handle);
        EXPECT_TRUE(console::close_file(file));
        EXPECT_EQ(pc_host::open_handle_count(), 0);
        return same;
    }
};

TEST_F(CompareWhileReadingTest, GivesTheVerdictOfAWholeComparison) {
    // Lines over several stream buffers and several of the copy's reads.
    std::string lines;
    while (lines.size() < 3 * console::TEXT_FILE_BUFFER_SIZE + 100) {
        lines += "REM a line of the user's own\r\n";
    }
    std::string late_byte = lines;
    late_byte[2 * console::TEXT_FILE_BUFFER_SIZE + 7] = 'X';
    // Past the Ctrl-Z, more than the stream's buffer holds: bytes the
    // stream never reads.
    const std::string after_end = "FILES=30\r\n\x1A" + lines;
    std::string changed_after_end = after_end;
    changed_after_end.back() = '!';
    const compare_case cases[] = {
        {"both empty", "", "", true},
        {"equal, several buffers", lines, lines, true},
        {"a byte in a later buffer differs", lines, late_byte, false},
        {"copy cut short by a byte", lines, lines.substr(0, lines.size() - 1), false},
        {"copy longer by a byte", lines, lines + "x", false},
        {"copy of an empty file holds a byte", "", "x", false},
        {"equal past the Ctrl-Z", after_end, after_end, true},
        {"differs only past the Ctrl-Z", after_end, changed_after_end, false},
        {"copy ends at the Ctrl-Z", after_end, "FILES=30\r\n\x1A", false},
    };
    for (const compare_case& c : cases) {
        SCOPED_TRACE(c.name);
        write_host_file("FILE.TXT", c.first);
        write_host_file("COPY.TXT", c.second);
        EXPECT_EQ(read_and_compare(), c.same);
    }
}

TEST_F(CompareWhileReadingTest, AMissingCopyOrARefusedReadIsNeverTheSame) {
    const std::string text = "DEVICE=A\r\n";
    write_host_file("FILE.TXT", text);
    EXPECT_FALSE(read_and_compare());
    write_host_file("COPY.TXT", text);
    make_read_only("COPY.TXT");  // a read-only backup still counts
    EXPECT_TRUE(read_and_compare());
    // The first read (the file's) is refused: the file's bytes are not known.
    pc_host::fail_reads_after(0);
    EXPECT_FALSE(read_and_compare());
    // The copy's read is refused.
    pc_host::fail_reads_after(1);
    EXPECT_FALSE(read_and_compare());
}

// A stream closed before the comparison was finished (a rewrite that
// stops) closes the copy too.
TEST_F(CompareWhileReadingTest, ClosingTheStreamEndsTheComparison) {
    write_host_file("FILE.TXT", "one\r\ntwo\r\n");
    write_host_file("COPY.TXT", "one\r\ntwo\r\n");
    console::text_file file;
    console::copy_comparison comparison;
    open_compared(file, comparison);
    char line[console::LINE_BUFFER_SIZE];
    ASSERT_NE(console::read_line(file, line, sizeof line), 0u);
    EXPECT_EQ(pc_host::open_handle_count(), 2);
    EXPECT_TRUE(console::close_file(file));
    EXPECT_EQ(pc_host::open_handle_count(), 0);
    EXPECT_FALSE(console::finish_copy_comparison(comparison, file.handle));
}

}  // namespace
}  // namespace console_test
