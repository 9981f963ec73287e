// A startup file copied piece by piece into its new copy.
#include "startup/line_copy.h"

#include <filesystem>
#include <string>
#include <vector>

#include "console/text_file.h"
#include "tests/console/machine_fixture.h"

namespace startup_test {
namespace {

constexpr char FILE_PATH[] = "C:\\START.TXT";
constexpr char NEW_COPY_PATH[] = "C:\\START.NEW";

class LineCopy : public console_test::drive_test {
  protected:
    // Copies START.TXT with a judge that keeps each piece and writes it
    // between brackets; the stop only records what failed.
    bool copy_all(bool missing_is_empty = false) {
        static startup::line_copy copy;
        EXPECT_EQ(startup::open_line_copy(copy, FILE_PATH, NEW_COPY_PATH, missing_is_empty),
                  startup::open_outcome::opened);
        const bool ends_mid_line = startup::copy_lines(
            copy,
            [this](const char* piece, size_t length) {
                pieces.emplace_back(piece, length);
                written = "[" + pieces.back() + "]";
                return startup::piece_text{written.data(), written.size()};
            },
            [this](startup::copy_failure failure) { failures.push_back(failure); });
        EXPECT_TRUE(startup::close_line_copy(copy));
        return ends_mid_line;
    }

    std::vector<std::string> pieces;
    std::vector<startup::copy_failure> failures;
    std::string written;
};

TEST_F(LineCopy, HandsOverEachPieceAndTellsALastLineWithoutItsEnd) {
    struct copy_case {
        std::string bytes;
        std::vector<std::string> pieces;
        bool ends_mid_line;
    };
    const std::string long_line(300, 'x');
    const copy_case cases[] = {
        {"one\r\ntwo\r\n", {"one\n", "two\n"}, false},
        {"one\r\nlast", {"one\n", "last"}, true},
        {long_line + "\r\n", {long_line.substr(0, 255), long_line.substr(255) + "\n"}, false},
        {std::string(255, 'y'), {std::string(255, 'y')}, true},
        {"", {}, false},
    };
    for (const copy_case& c : cases) {
        pieces.clear();
        write_host_file("START.TXT", c.bytes);
        EXPECT_EQ(copy_all(), c.ends_mid_line) << c.bytes;
        EXPECT_EQ(pieces, c.pieces) << c.bytes;
        EXPECT_TRUE(failures.empty()) << c.bytes;
        std::string expected;
        for (const std::string& piece : c.pieces) {
            for (char byte : "[" + piece + "]") {
                expected += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
            }
        }
        EXPECT_EQ(read_host_file("START.NEW"), expected) << c.bytes;
        EXPECT_EQ(read_host_file("START.TXT"), c.bytes) << c.bytes;
        EXPECT_EQ(pc_host::open_handle_count(), 0) << c.bytes;
    }
}

TEST_F(LineCopy, AMissingFileReadsAsEmptyOnlyWhenAllowed) {
    EXPECT_FALSE(copy_all(true));
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(read_host_file("START.NEW"), "");

    static startup::line_copy copy;
    EXPECT_EQ(startup::open_line_copy(copy, FILE_PATH, NEW_COPY_PATH, false),
              startup::open_outcome::file_failed);
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

TEST_F(LineCopy, ARefusedOpenLeavesNothingOpen) {
    write_host_file("START.TXT", "one\r\n");
    write_host_file("LOCKED.TXT", "locked\r\n");
    make_read_only("LOCKED.TXT");
    std::filesystem::create_directory(folder_ / "FOLDER");
    struct open_case {
        const char* file;
        const char* new_copy;
        bool missing_is_empty;
        startup::open_outcome outcome;
    };
    const open_case cases[] = {
        {"C:\\LOCKED.TXT", NEW_COPY_PATH, true, startup::open_outcome::file_failed},
        {"C:\\FOLDER", NEW_COPY_PATH, true, startup::open_outcome::file_failed},
        {FILE_PATH, "C:\\LOCKED.TXT", false, startup::open_outcome::new_copy_failed},
        {FILE_PATH, "C:\\NOWHERE\\START.NEW", false, startup::open_outcome::new_copy_failed},
        {"C:\\GONE.TXT", "C:\\FOLDER", true, startup::open_outcome::new_copy_failed},
    };
    for (const open_case& c : cases) {
        static startup::line_copy copy;
        EXPECT_EQ(startup::open_line_copy(copy, c.file, c.new_copy, c.missing_is_empty), c.outcome)
            << c.file << " " << c.new_copy;
        EXPECT_EQ(pc_host::open_handle_count(), 0) << c.file << " " << c.new_copy;
    }
    EXPECT_EQ(read_host_file("LOCKED.TXT"), "locked\r\n");
}

TEST_F(LineCopy, ARefusedReadOrWriteReachesTheStopWithItsText) {
    // More than one buffer of the file, and of the new copy.
    const size_t past_one_buffer = console::TEXT_FILE_BUFFER_SIZE + 88;
    write_host_file("START.TXT", std::string(past_one_buffer, 'r') + "\r\n");
    pc_host::fail_reads_after(1);
    copy_all();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], startup::copy_failure::read);
    EXPECT_STREQ(startup::failure_text(failures[0]), "Disk read error");
    pc_host::fail_reads_after(-1);

    failures.clear();
    static startup::line_copy copy;
    ASSERT_EQ(startup::open_line_copy(copy, FILE_PATH, NEW_COPY_PATH, false),
              startup::open_outcome::opened);
    pc_host::fail_writes_after(0);
    const std::string text(past_one_buffer, 'w');
    EXPECT_FALSE(startup::write_to_new_copy(copy, text.data(), text.size()));
    EXPECT_FALSE(startup::close_line_copy(copy));
    EXPECT_STREQ(startup::failure_text(startup::copy_failure::write), "Disk write error");
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

}  // namespace
}  // namespace startup_test
