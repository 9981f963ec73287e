// The case-blind comparison, the pattern search and the byte helpers.
#include "console/text.h"

#include <string>
#include <vector>

#include "machine_fixture.h"

namespace console_test {
namespace {

struct match_case {
    std::string line;
    size_t position;
    std::string pattern;
    size_t count;
    bool expected;
};

TEST(Text, MatchesAtIgnoresTheCaseOfAToZOnly) {
    const match_case cases[] = {
        {"DEVICE=X", 0, "device", 6, true},
        {"device=x", 0, "DEVICE", 6, true},
        {"DeViCe=x", 0, "dEvIcE=X", 8, true},
        {"rem x", 0, "REM", 3, true},
        {"  MSCDEX", 2, "mscdex", 6, true},
        {"  MSCDEX", 1, "mscdex", 6, false},
        // Only the first `count` characters of the pattern count.
        {"LastDrive=G", 0, "lastdriveXYZ", 9, true},
        {"abc", 0, "xyz", 0, true},
        // Bytes that differ by 0x20 but are not letters A-Z stay different.
        {"@", 0, "`", 1, false},
        {"[", 0, "{", 1, false},
        {"]", 0, "}", 1, false},
        {"^", 0, "~", 1, false},
        {"\xC4", 0, "\xE4", 1, false},
        {"\x80", 0, "\xA0", 1, false},
        {"\x8E", 0, "\x8E", 1, true},
        {"/D:", 0, "/d:", 3, true},
        {"-D:", 0, "/D:", 3, false},
        {"1", 0, "!", 1, false},
        // A NUL byte is data on both sides.
        {std::string("a\0b", 3), 0, std::string("A\0B", 3), 3, true},
        {std::string("a\0b", 3), 0, "A B", 3, false},
        {"a b", 0, std::string("A\0B", 3), 3, false},
        // Too few bytes left in the line.
        {"DEVIC", 0, "DEVICE", 6, false},
        {"xDEVICE", 2, "DEVICE", 6, false},
        {"abc", 3, "", 0, true},
        {"abc", 4, "", 0, false},
        {"abc", 100, "a", 1, false},
        {"", 0, "a", 1, false},
    };
    for (const match_case& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\" at " + std::to_string(c.position) + ", pattern \"" +
                     c.pattern + "\"");
        EXPECT_EQ(console::matches_at(c.line.data(), c.line.size(), c.position, c.pattern.data(),
                                      c.count),
                  c.expected);
        if (c.position == 0) {
            EXPECT_EQ(console::begins_with(c.line.data(), c.line.size(), c.pattern.data(), c.count),
                      c.expected);
        }
    }
}

TEST(Text, MatchesAtReadsNoFurtherThanTheLineLength) {
    // The bytes after the length are not part of the line, even when they
    // would complete the match.
    const char line[] = "REMARK";
    EXPECT_FALSE(console::matches_at(line, 3, 0, "REMA", 4));
    EXPECT_TRUE(console::matches_at(line, 3, 0, "REM", 3));
}

const console::pattern drivers[] = {
    {"MSCDEX", 6},
    {"CORELCDX", 8},
    {"/D:", 3},
    {"MS", 2},
};

struct find_case {
    std::string line;
    size_t from;
    size_t position;
    size_t which;
};

TEST(Text, FindFirstGivesTheLeftmostMatchAndItsPattern) {
    const size_t none = console::NOT_FOUND;
    const find_case cases[] = {
        {"C:\\DOS\\MSCDEX.EXE /D:MSCD001", 0, 7, 0},
        {"c:\\corelcdx\\corelcdx.com", 0, 3, 1},
        {"DEVICE=C:\\X.SYS /d:zk", 0, 16, 2},
        // At one position the earlier pattern in the table wins.
        {"mscdex", 0, 0, 0},
        {"msdos", 0, 0, 3},
        // The search starts at `from`.
        {"MSCDEX MSCDEX", 1, 7, 0},
        {"MSCDEX MSCDEX", 8, none, 0},
        {"x/D:", 1, 1, 2},
        {"x/D:", 2, none, 0},
        // A match that ends exactly at the line's end.
        {"LOAD /D:", 0, 5, 2},
        {"LOAD /D", 0, none, 0},
        {"", 0, none, 0},
        {"abc", 10, none, 0},
        {std::string("\0MSCDEX", 7), 0, 1, 0},
        {"MCDEX M S C D E X cdex", 0, none, 0},
    };
    for (const find_case& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\" from " + std::to_string(c.from));
        size_t which = 99;
        const size_t found =
            console::find_first(c.line.data(), c.line.size(), c.from, drivers, 4, &which);
        EXPECT_EQ(found, c.position);
        if (c.position != none) {
            EXPECT_EQ(which, c.which);
        }
        EXPECT_EQ(console::find_first(c.line.data(), c.line.size(), c.from, drivers, 4, nullptr),
                  c.position);
    }
}

TEST(Text, FindFirstWithAnEmptyPatternMatchesWhereItStarts) {
    const console::pattern patterns[] = {{"zz", 2}, {"", 0}};
    size_t which = 99;
    EXPECT_EQ(console::find_first("abc", 3, 1, patterns, 2, &which), 1u);
    EXPECT_EQ(which, 1u);
    EXPECT_EQ(console::find_first("abc", 3, 0, patterns, 0, &which), console::NOT_FOUND);
}

TEST(Text, LengthAndCopyWorkInBytes) {
    EXPECT_EQ(console::text_length(""), 0u);
    EXPECT_EQ(console::text_length("C:\\CONFIG.SYS"), 13u);
    char out[8] = "XXXXXXX";
    EXPECT_EQ(console::copy_bytes(out, "a\0bc", 4), 4u);
    EXPECT_EQ(std::string(out, 5), std::string("a\0bc\0", 5));
    EXPECT_EQ(out[5], 'X');
}

TEST(Text, ExpandLineEndsNeverSplitsACrLf) {
    struct expand_case {
        std::string source;
        size_t capacity;
        size_t taken;
        std::string out;
    };
    const expand_case cases[] = {
        {"ab\ncd", 16, 5, "ab\r\ncd"},
        {"ab\n", 3, 2, "ab"},
        {"ab\n", 4, 3, "ab\r\n"},
        {"\n\n", 3, 1, "\r\n"},
        {"abcd", 2, 2, "ab"},
        {"\r\n", 3, 2, "\r\r\n"},
        {std::string("\0\n", 2), 8, 2, std::string("\0\r\n", 3)},
        {"", 8, 0, ""},
    };
    for (const expand_case& c : cases) {
        char out[16];
        size_t produced = 0;
        EXPECT_EQ(
            console::expand_line_ends(c.source.data(), c.source.size(), out, c.capacity, &produced),
            c.taken);
        EXPECT_EQ(std::string(out, produced), c.out);
    }
}

}  // namespace
}  // namespace console_test
