// DOS text-file streams on a C: drive in a temporary folder.
#include "console/text_file.h"

#include "console/command.h"
#include "console/process_end.h"

#include <string>
#include <vector>

#include "machine_fixture.h"

namespace console_test {
namespace {

const char* const FILE_PATH = "C:\\TEXT.TXT";
const char* const FILE_NAME = "TEXT.TXT";
constexpr size_t BUFFER = console::TEXT_FILE_BUFFER_SIZE;

class TextFileTest : public drive_test {
  protected:
    // Every piece read_line gives, with a line buffer of `capacity`, until
    // it reports the end.
    std::vector<std::string> read_all(size_t capacity = console::LINE_BUFFER_SIZE) {
        console::text_file file;
        EXPECT_TRUE(console::open_for_update(file, FILE_PATH));
        std::vector<std::string> pieces;
        std::vector<char> buffer(capacity + 1, '?');
        for (;;) {
            const size_t length = console::read_line(file, buffer.data(), capacity);
            EXPECT_LT(length, capacity);
            EXPECT_EQ(buffer[length], '\0');
            if (length == 0) {
                break;
            }
            pieces.emplace_back(buffer.data(), length);
        }
        // The end stays the end, and is no read error.
        EXPECT_EQ(console::read_line(file, buffer.data(), capacity), 0u);
        EXPECT_FALSE(file.read_failed);
        EXPECT_TRUE(console::close_file(file));
        return pieces;
    }
};

struct read_case {
    const char* name;
    std::string bytes;
    std::vector<std::string> pieces;
};

std::string repeated(char c, size_t count) {
    return std::string(count, c);
}

TEST_F(TextFileTest, ReadsLinesAsTheDosTextStreamDoes) {
    // A CR at the buffer's last byte and its LF at the next buffer's first
    // straddle the boundary.
    const size_t b_count = BUFFER - 262;
    const std::string to_last =
        repeated('a', 250) + "\r\n" + repeated('b', b_count) + "\r\n" + repeated('c', 7);
    // The b line in pieces of at most 255 characters, its newline with the last.
    std::vector<std::string> b_pieces;
    for (size_t left = b_count; left > 0;) {
        const size_t piece = left < console::LINE_MAX_CHARS ? left : console::LINE_MAX_CHARS;
        b_pieces.push_back(repeated('b', piece));
        left -= piece;
    }
    b_pieces.back() += "\n";
    if (b_count % console::LINE_MAX_CHARS == 0) {
        b_pieces.back().pop_back();
        b_pieces.push_back("\n");
    }
    const auto with_b = [&](std::vector<std::string> before, std::vector<std::string> after) {
        before.insert(before.end(), b_pieces.begin(), b_pieces.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    const read_case cases[] = {
        {"cr lf and lone lf", "one\r\ntwo\nthree\r\n", {"one\n", "two\n", "three\n"}},
        {"a lone cr stays", "a\rb\r\n\r\r\n", {"a\rb\n", "\r\n"}},
        {"empty lines", "\r\n\n\r\n", {"\n", "\n", "\n"}},
        {"no final newline", "first\r\nlast", {"first\n", "last"}},
        {"a final lone cr", "x\r", {"x\r"}},
        {"empty file", "", {}},
        {"ctrl-z ends the file", "one\r\ntwo\x1Athree\r\nfour\r\n", {"one\n", "two"}},
        {"ctrl-z first",
         "\x1A"
         "data\r\n",
         {}},
        {"ctrl-z after a cr", "a\r\x1A\n", {"a\r"}},
        {"nul bytes are data",
         std::string("a\0b\r\n\0\r\n", 8),
         {std::string("a\0b\n", 4), std::string("\0\n", 2)}},
        {"a 300-character line in two pieces",
         repeated('x', 300) + "\r\nnext\r\n",
         {repeated('x', 255), repeated('x', 45) + "\n", "next\n"}},
        {"254 characters keep their newline",
         repeated('y', 254) + "\r\n",
         {repeated('y', 254) + "\n"}},
        {"255 characters leave the newline",
         repeated('z', 255) + "\r\n",
         {repeated('z', 255), "\n"}},
        {"510 characters in two full pieces",
         repeated('w', 510) + "\n",
         {repeated('w', 255), repeated('w', 255), "\n"}},
        {"cr lf across the buffer boundary", to_last + "\r\nd\r\n",
         with_b({repeated('a', 250) + "\n"}, {repeated('c', 7) + "\n", "d\n"})},
        {"lone cr at the buffer boundary", to_last + "\rx\r\n",
         with_b({repeated('a', 250) + "\n"}, {repeated('c', 7) + "\rx\n"})},
        {"ctrl-z at the buffer boundary", to_last + "\r\x1A\n",
         with_b({repeated('a', 250) + "\n"}, {repeated('c', 7) + "\r"})},
        {"bytes from 0x80 on", "\xC4\xB3\xFF\r\n", {"\xC4\xB3\xFF\n"}},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.name);
        write_host_file(FILE_NAME, c.bytes);
        EXPECT_EQ(read_all(), c.pieces);
        EXPECT_EQ(pc_host::open_handle_count(), 0);
    }
}

TEST_F(TextFileTest, LongFilesReadThroughManyBuffers) {
    std::string bytes;
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
        // Lengths from 0 to 96 characters, so the CR LF pairs fall at every
        // offset of the buffer.
        std::string line = repeated(static_cast<char>('A' + i % 26), i % 97);
        bytes += line + "\r\n";
        lines.push_back(line + "\n");
    }
    write_host_file(FILE_NAME, bytes);
    EXPECT_EQ(read_all(), lines);
}

TEST_F(TextFileTest, ASmallBufferTakesCapacityMinusOnePerRead) {
    write_host_file(FILE_NAME, "abc\r\nd\r\n");
    EXPECT_EQ(read_all(2), (std::vector<std::string>{"a", "b", "c", "\n", "d", "\n"}));
    EXPECT_EQ(read_all(3), (std::vector<std::string>{"ab", "c\n", "d\n"}));
}

TEST_F(TextFileTest, AReadErrorEndsTheReadingAndSaysSo) {
    // Lines of 60 bytes past the first buffer: the first read ends in the
    // middle of a line, which comes back cut short.
    std::string bytes;
    std::vector<std::string> lines;
    const size_t line_count = BUFFER / 60 + 2;
    for (size_t i = 0; i < line_count; ++i) {
        const std::string line = repeated(static_cast<char>('a' + i % 26), 58);
        bytes += line + "\r\n";
        lines.push_back(line + "\n");
    }
    const size_t whole_lines = BUFFER / 60;
    std::vector<std::string> first_buffer(lines.begin(), lines.begin() + long(whole_lines));
    if (BUFFER % 60 != 0) {
        first_buffer.push_back(repeated(static_cast<char>('a' + whole_lines % 26), BUFFER % 60));
    }
    struct damage_case {
        const char* name;
        int good_reads;
        std::vector<std::string> pieces;
    };
    const damage_case cases[] = {
        {"at once", 0, {}},
        {"after the first buffer", 1, first_buffer},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        write_host_file(FILE_NAME, bytes);
        console::text_file file;
        ASSERT_TRUE(console::open_for_update(file, FILE_PATH));
        pc_host::fail_reads_after(c.good_reads);
        std::vector<std::string> pieces;
        char buffer[console::LINE_BUFFER_SIZE];
        for (size_t length; (length = console::read_line(file, buffer, sizeof buffer)) != 0;) {
            pieces.emplace_back(buffer, length);
        }
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_TRUE(file.read_failed);
        // The disk reads again, but the stream does not carry on past the gap.
        pc_host::fail_reads_after(-1);
        EXPECT_EQ(console::read_line(file, buffer, sizeof buffer), 0u);
        EXPECT_TRUE(file.read_failed);
        EXPECT_TRUE(console::close_file(file));
    }
    // A stream opened afresh starts without the mark.
    console::text_file file;
    ASSERT_TRUE(console::open_for_update(file, FILE_PATH));
    EXPECT_FALSE(file.read_failed);
    EXPECT_TRUE(console::close_file(file));
}

TEST_F(TextFileTest, WritesEachNewlineAsCrLf) {
    console::text_file file;
    ASSERT_TRUE(console::create_for_update(file, "C:\\NEW.TXT"));
    EXPECT_TRUE(console::write_text(file, "REM one\n", 8));
    EXPECT_TRUE(console::write_text(file, "", 0));
    EXPECT_TRUE(console::write_text(file, "a\0b\n", 4));
    EXPECT_TRUE(console::write_text(file, "lone\rcr\r\n", 9));
    EXPECT_TRUE(console::write_text(file, "no end", 6));
    EXPECT_TRUE(console::close_file(file));
    EXPECT_EQ(read_host_file("NEW.TXT"),
              std::string("REM one\r\na\0b\r\nlone\rcr\r\r\nno end", 30));
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

TEST_F(TextFileTest, LongWritesKeepEveryByte) {
    std::string text;
    std::string expected;
    for (int i = 0; i < 1500; ++i) {
        const char c = (i % 7 == 0) ? '\n' : static_cast<char>('0' + i % 10);
        text += c;
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    text += repeated('\n', 300);
    expected += std::string(600, '\0');
    for (size_t i = expected.size() - 600; i < expected.size(); i += 2) {
        expected[i] = '\r';
        expected[i + 1] = '\n';
    }
    console::text_file file;
    ASSERT_TRUE(console::create_for_update(file, "C:\\NEW.TXT"));
    EXPECT_TRUE(console::write_text(file, text.data(), text.size()));
    EXPECT_TRUE(console::close_file(file));
    EXPECT_EQ(read_host_file("NEW.TXT"), expected);
}

TEST_F(TextFileTest, WhatIsWrittenAndReadBackIsTheSame) {
    const char bytes[] = "DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0\n\nrem\0x\n\rtail";
    const std::string text(bytes, sizeof bytes - 1);
    console::text_file file;
    ASSERT_TRUE(console::create_for_update(file, "C:\\TEXT.TXT"));
    ASSERT_TRUE(console::write_text(file, text.data(), text.size()));
    ASSERT_TRUE(console::close_file(file));
    std::string joined;
    for (const std::string& piece : read_all()) {
        joined += piece;
    }
    EXPECT_EQ(joined, text);
}

// A line waits in the buffer; a full buffer goes to DOS in one write, the
// rest at close. A CR LF is never split: a buffer with room for the CR alone
// goes out with the 511 bytes before it.
TEST_F(TextFileTest, WritesWaitInTheBufferUntilItFillsOrTheFileCloses) {
    console::text_file file;
    ASSERT_TRUE(console::create_for_update(file, "C:\\NEW.TXT"));
    const int calls_before = pc_host::write_call_count();
    ASSERT_TRUE(console::write_text(file, "kept\n", 5));
    EXPECT_EQ(read_host_file("NEW.TXT"), "");
    EXPECT_EQ(pc_host::write_call_count(), calls_before);

    // 6 bytes waiting, then enough more and a line end that its CR would be
    // the buffer's last byte: the CR LF pair goes on together after it.
    const size_t fill = BUFFER - 7;
    const std::string line = repeated('z', fill) + "\n";
    ASSERT_TRUE(console::write_text(file, line.data(), line.size()));
    EXPECT_EQ(pc_host::write_call_count() - calls_before, 1);
    EXPECT_EQ(read_host_file("NEW.TXT"), "kept\r\n" + repeated('z', fill));

    EXPECT_TRUE(console::close_file(file));
    EXPECT_EQ(pc_host::write_call_count() - calls_before, 2);
    EXPECT_EQ(read_host_file("NEW.TXT"), "kept\r\n" + repeated('z', fill) + "\r\n");
}

// Before a command runs and before the program ends, what waits is written:
// the command may copy the file, and the end of a program keeps every line.
TEST_F(TextFileTest, ACommandAndTheEndOfTheProgramWriteWhatWaits) {
    console::text_file first;
    console::text_file second;
    ASSERT_TRUE(console::create_for_update(first, "C:\\FIRST.TXT"));
    ASSERT_TRUE(console::create_for_update(second, "C:\\SECOND.TXT"));
    ASSERT_TRUE(console::write_text(first, "one\n", 4));
    console::run_command("copy c:\\first.txt c:\\copy.txt");
    EXPECT_EQ(read_host_file("COPY.TXT"), "one\r\n");

    ASSERT_TRUE(console::write_text(first, "two\n", 4));
    ASSERT_TRUE(console::write_text(second, "other\n", 6));
    const pc_host::run_result result =
        pc_host::run_guarded([](int, char**) -> int { console::end_process(0); });
    EXPECT_TRUE(result.ended_by_end_process);
    EXPECT_EQ(read_host_file("FIRST.TXT"), "one\r\ntwo\r\n");
    EXPECT_EQ(read_host_file("SECOND.TXT"), "other\r\n");
    EXPECT_EQ(pc_host::open_handle_count(), 0);
    EXPECT_FALSE(first.open);
    EXPECT_FALSE(console::write_text(first, "late\n", 5));
}

// Each open text file has its buffer in a table of open files; one more
// than it holds does not open, and leaves no handle behind.
TEST_F(TextFileTest, OneFileMoreThanTheTableHoldsDoesNotOpen) {
    console::text_file files[console::MAX_OPEN_TEXT_FILES + 1];
    for (size_t i = 0; i < console::MAX_OPEN_TEXT_FILES; ++i) {
        const std::string path = "C:\\F" + std::to_string(i) + ".TXT";
        ASSERT_TRUE(console::create_for_update(files[i], path.c_str()));
    }
    const int handles = pc_host::open_handle_count();
    EXPECT_FALSE(console::create_for_update(files[console::MAX_OPEN_TEXT_FILES], "C:\\MORE.TXT"));
    EXPECT_EQ(pc_host::open_handle_count(), handles);
    // A place set free by a close takes the next file.
    EXPECT_TRUE(console::close_file(files[0]));
    EXPECT_TRUE(console::create_for_update(files[console::MAX_OPEN_TEXT_FILES], "C:\\MORE.TXT"));
    for (size_t i = 1; i <= console::MAX_OPEN_TEXT_FILES; ++i) {
        EXPECT_TRUE(console::close_file(files[i]));
    }
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

TEST_F(TextFileTest, CreateEmptiesAnExistingFile) {
    write_host_file("NEW.TXT", "old contents\r\n");
    console::text_file file;
    ASSERT_TRUE(console::create_for_update(file, "c:\\new.txt"));
    EXPECT_TRUE(console::write_text(file, "x\n", 2));
    EXPECT_TRUE(console::close_file(file));
    EXPECT_EQ(read_host_file("NEW.TXT"), "x\r\n");
}

// A full disk at the second buffer: that write reports it, every later
// write and the close too, and the disk holds the first buffer only.
TEST_F(TextFileTest, AFullDiskFailsThatWriteAndEveryLaterOne) {
    console::text_file file;
    ASSERT_TRUE(console::create_for_update(file, "C:\\NEW.TXT"));
    pc_host::fail_writes_after(1);
    const std::string first = repeated('a', BUFFER + BUFFER / 3);
    EXPECT_TRUE(console::write_text(file, first.data(), first.size()));
    const std::string second = repeated('b', BUFFER);
    EXPECT_FALSE(console::write_text(file, second.data(), second.size()));
    // The disk has room again, but the stream does not pretend the lost
    // bytes were never lost.
    pc_host::fail_writes_after(-1);
    EXPECT_FALSE(console::write_text(file, "third\n", 6));
    EXPECT_FALSE(console::close_file(file));
    EXPECT_EQ(read_host_file("NEW.TXT"), repeated('a', BUFFER));
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

// The last part, written at close, fails: the close reports it. Nothing is
// written after the failure.
TEST_F(TextFileTest, AFailureOfTheLastWriteAtCloseFailsTheClose) {
    console::text_file file;
    ASSERT_TRUE(console::create_for_update(file, "C:\\NEW.TXT"));
    const std::string text(2 * BUFFER - BUFFER / 20, 'q');
    const int calls_before = pc_host::write_call_count();
    pc_host::fail_writes_after(1);
    EXPECT_TRUE(console::write_text(file, text.data(), text.size()));
    EXPECT_FALSE(console::flush_text_file(file));
    EXPECT_FALSE(console::close_file(file));
    EXPECT_EQ(pc_host::write_call_count() - calls_before, 2);
    EXPECT_EQ(read_host_file("NEW.TXT"), std::string(BUFFER, 'q'));
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

TEST_F(TextFileTest, OpenForUpdateNeedsAnExistingWritableFile) {
    console::text_file file;
    EXPECT_FALSE(console::open_for_update(file, "C:\\MISSING.TXT"));
    EXPECT_FALSE(host_file_exists("MISSING.TXT"));

    write_host_file("LOCKED.TXT", "locked\r\n");
    make_read_only("LOCKED.TXT");
    EXPECT_FALSE(console::open_for_update(file, "C:\\LOCKED.TXT"));
    EXPECT_EQ(read_host_file("LOCKED.TXT"), "locked\r\n");

    EXPECT_FALSE(console::open_for_update(file, "Q:\\NODRIVE.TXT"));
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

TEST_F(TextFileTest, CreateFailsOnAReadOnlyFileAndLeavesIt) {
    write_host_file("LOCKED.TXT", "locked\r\n");
    make_read_only("LOCKED.TXT");
    console::text_file file;
    EXPECT_FALSE(console::create_for_update(file, "C:\\LOCKED.TXT"));
    EXPECT_EQ(read_host_file("LOCKED.TXT"), "locked\r\n");
}

TEST_F(TextFileTest, AClosedStreamReadsAndWritesNothing) {
    write_host_file(FILE_NAME, "line\r\n");
    console::text_file file;
    ASSERT_TRUE(console::open_for_update(file, FILE_PATH));
    EXPECT_TRUE(console::close_file(file));
    EXPECT_FALSE(console::close_file(file));
    char buffer[console::LINE_BUFFER_SIZE];
    EXPECT_EQ(console::read_line(file, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(console::write_text(file, "x\n", 2));
    EXPECT_EQ(read_host_file(FILE_NAME), "line\r\n");
}

}  // namespace
}  // namespace console_test
