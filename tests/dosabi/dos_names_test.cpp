// DOS's name rule and the 8.3 forms of names and patterns.
#include "dosabi/dos_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DosNames, TheCharactersDosTakesInANameAreTheSameForEveryName) {
    // Every character not listed here is one DOS takes.
    const std::string refused = std::string(".\"/\\[]:|<>+=;,*?") + ' ';
    for (unsigned c = 0; c < 256; ++c) {
        const bool expected = c > 0x20 && refused.find(char(c)) == std::string::npos;
        EXPECT_EQ(dosabi::is_name_character(uint8_t(c)), expected) << std::hex << c;
    }
    // The punctuation DOS allows, DEL and the characters of other code
    // pages among them.
    const uint8_t allowed[] = {'$', '&', '#', '@', '!', '%', '\'', '(',  ')',  '-',
                               '{', '}', '~', '^', '_', '`', 0x7F, 0x80, 0xE1, 0xFF};
    for (const uint8_t c : allowed) {
        EXPECT_TRUE(dosabi::is_name_character(c)) << std::hex << unsigned(c);
    }
}

TEST(DosNames, NamesAndPatternsInTheElevenByteForm) {
    struct name_case {
        const char* text;
        const char* name;     // name_to_fcb, nullptr: no 8.3 form
        const char* pattern;  // pattern_to_fcb, nullptr: none
    };
    const name_case cases[] = {
        {"README.TXT", "README  TXT", "README  TXT"},
        {"readme.txt", "README  TXT", "README  TXT"},
        {"ABCDEFGH.XYZ", "ABCDEFGHXYZ", "ABCDEFGHXYZ"},
        {"NOEXT", "NOEXT      ", "NOEXT      "},
        {"NOEXT.", "NOEXT      ", "NOEXT      "},
        {"A.B", "A       B  ", "A       B  "},
        {"$$$.~1", "$$$     ~1 ", "$$$     ~1 "},
        {"ABCDEFGHI", nullptr, nullptr},  // name part too long
        {"NAME.TEXT", nullptr, nullptr},  // extension too long
        {"TWO.DOTS.TXT", nullptr, nullptr},
        {".HIDDEN", nullptr, nullptr},  // nothing before the dot
        {"", nullptr, nullptr},
        {"SP ACE", nullptr, nullptr},
        {"PLUS+", nullptr, nullptr},
        {"A[1]", nullptr, nullptr},
        {"*.*", nullptr, "???????????"},
        {"*", nullptr, "????????   "},
        {"R*.T?T", nullptr, "R???????T?T"},
        {"AB*CD.TXT", nullptr, "AB??????TXT"},  // '*' ends its part
        {"??", nullptr, "??         "},
        {"A*B*C*D*E.TXT", nullptr, "A???????TXT"},
    };
    for (const name_case& c : cases) {
        const uint8_t length = uint8_t(std::strlen(c.text));
        char fcb[dosabi::FCB_NAME_SIZE];
        ASSERT_EQ(dosabi::name_to_fcb(c.text, length, fcb), c.name != nullptr) << c.text;
        if (c.name != nullptr) {
            EXPECT_EQ(std::string(fcb, sizeof fcb), c.name) << c.text;
        }
        ASSERT_EQ(dosabi::pattern_to_fcb(c.text, length, fcb), c.pattern != nullptr) << c.text;
        if (c.pattern != nullptr) {
            EXPECT_EQ(std::string(fcb, sizeof fcb), c.pattern) << c.text;
        }
    }
}

TEST(DosNames, TheElevenByteFormAsText) {
    struct text_case {
        const char* fcb;
        const char* text;
    };
    const text_case cases[] = {
        {"README  TXT", "README.TXT"},
        {"ABCDEFGHXYZ", "ABCDEFGH.XYZ"},
        {"NOEXT      ", "NOEXT"},
        {"A       B  ", "A.B"},
    };
    for (const text_case& c : cases) {
        char text[dosabi::TEXT_NAME_SIZE];
        dosabi::fcb_to_text(c.fcb, text);
        EXPECT_STREQ(text, c.text) << c.fcb;
    }
}

TEST(DosNames, PatternsMatchNames) {
    struct match_case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const match_case cases[] = {
        {"???????????", "README  TXT", true},
        {"README  TXT", "README  TXT", true},
        {"README  TXT", "README  TXX", false},
        {"R???????T?T", "README  TXT", true},
        {"R???????T?T", "XEADME  TXT", false},
        {"A?         ", "A          ", true},  // '?' takes a blank too
        {"A          ", "AB         ", false},
    };
    for (const match_case& c : cases) {
        EXPECT_EQ(dosabi::fcb_matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

}  // namespace
