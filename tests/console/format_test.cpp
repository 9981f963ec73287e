// The formatter against the printf results it stands in for.
#include "console/format.h"

#include <string>

#include "machine_fixture.h"

namespace console_test {
namespace {

std::string formatted(const char* format, std::initializer_list<console::format_arg> args) {
    char out[256];
    const size_t length = console::format_into(out, sizeof out, format, args.begin(), args.size());
    EXPECT_EQ(length, std::string(out).size()) << format;
    return out;
}

struct format_case {
    const char* format;
    std::initializer_list<console::format_arg> args;
    const char* expected;
};

TEST(Format, NumbersFollowPrintf) {
    const format_case cases[] = {
        {"%d", {int32_t{0}}, "0"},
        {"%d", {int32_t{-42}}, "-42"},
        {"%d", {int32_t{2147483647}}, "2147483647"},
        {"%d", {int32_t{-2147483647 - 1}}, "-2147483648"},
        {"%4d", {int32_t{7}}, "   7"},
        {"%4d", {int32_t{-7}}, "  -7"},
        {"%4d", {int32_t{123456}}, "123456"},
        {"%2d", {uint8_t{9}}, " 9"},
        {"%2d", {uint8_t{23}}, "23"},
        {"%2.2d", {uint8_t{5}}, "05"},
        {"%2.2d", {uint8_t{0}}, "00"},
        {"%.3d", {int32_t{-5}}, "-005"},
        {"%6.3d", {int32_t{-5}}, "  -005"},
        {"%2.0d", {uint8_t{5}}, " 5"},
        {"%2.0d", {uint8_t{25}}, "25"},
        {"%2.0d", {int32_t{0}}, "  "},
        {"%.0d", {int32_t{0}}, ""},
        {"%.d", {int32_t{0}}, ""},
        {"%-4d|", {int32_t{3}}, "3   |"},
        {"%04d", {int32_t{-3}}, "-003"},
        {"%04.2d", {int32_t{3}}, "  03"},
        {"%u", {uint32_t{4294967295u}}, "4294967295"},
        {"%u", {int32_t{-1}}, "4294967295"},
        {"%x", {uint16_t{0xBEEF}}, "beef"},
        {"%X", {uint16_t{0xBEEF}}, "BEEF"},
        {"%4X", {uint8_t{0xA}}, "   A"},
        {"%04X", {uint8_t{0xA}}, "000A"},
        {"%.4x", {uint32_t{0x1F}}, "001f"},
        {"%X", {uint32_t{0xFFFFFFFFu}}, "FFFFFFFF"},
        {"%d", {int16_t{-32768}}, "-32768"},
        {"%u", {uint16_t{65535}}, "65535"},
        {"%d-%2.0d-%4d", {uint8_t{3}, uint8_t{5}, uint16_t{1996}}, "3- 5-1996"},
        {"%2d:%2.2d:%2.2d", {uint8_t{9}, uint8_t{5}, uint8_t{7}}, " 9:05:07"},
    };
    for (const format_case& c : cases) {
        EXPECT_EQ(formatted(c.format, c.args), c.expected) << c.format;
    }
}

TEST(Format, CharactersTextsAndLiterals) {
    const format_case cases[] = {
        {"%c", {'A'}, "A"},
        {"%c", {char{7}}, "\a"},
        {"%c", {static_cast<char>(0xE9)}, "\xE9"},
        {"%3c|", {'x'}, "  x|"},
        {"%-3c|", {'x'}, "x  |"},
        {"%s", {"C:\\CONFIG.SYS"}, "C:\\CONFIG.SYS"},
        {"[%8s]", {"abc"}, "[     abc]"},
        {"[%-8s]", {"abc"}, "[abc     ]"},
        {"[%.2s]", {"abc"}, "[ab]"},
        {"[%s]", {""}, "[]"},
        {"[%s]", {static_cast<const char*>(nullptr)}, "[]"},
        {"100%%", {}, "100%"},
        {"%%d", {int32_t{1}}, "%d"},
        {"no conversions", {}, "no conversions"},
        {"%s and %s", {"one", "two"}, "one and two"},
        // Conversions without an argument print as 0 or nothing.
        {"%d/%s/", {}, "0//"},
        // Letters it does not know and a cut-off conversion come out as
        // written, without taking an argument.
        {"%q%d", {int32_t{4}}, "%q4"},
        {"%5", {}, "%5"},
        {"end%", {}, "end%"},
    };
    for (const format_case& c : cases) {
        EXPECT_EQ(formatted(c.format, c.args), c.expected) << c.format;
    }
}

TEST(Format, AResultTooLongIsCutAndStillCounted) {
    char out[5] = {'?', '?', '?', '?', '?'};
    EXPECT_EQ(console::format_text(out, sizeof out, "%d-%s", int32_t{1234}, "abcd"), 9u);
    EXPECT_STREQ(out, "1234");

    char one[1] = {'?'};
    EXPECT_EQ(console::format_text(one, sizeof one, "%s", "xyz"), 3u);
    EXPECT_EQ(one[0], '\0');

    char untouched = '?';
    EXPECT_EQ(console::format_text(&untouched, 0, "%4d", int32_t{1}), 4u);
    EXPECT_EQ(untouched, '?');
}

TEST(Format, LongResultsStreamWholeToASink) {
    // Far longer than the formatter's internal chunk.
    const std::string long_text(1000, 'n');
    std::string collected;
    const console::format_sink sink{[](void* context, const char* data, size_t length) {
                                        static_cast<std::string*>(context)->append(data, length);
                                    },
                                    &collected};
    const console::format_arg args[] = {long_text.c_str(), int32_t{77}};
    EXPECT_EQ(console::format_to(sink, "<%s|%300d>", args, 2), 1000u + 300u + 3u);
    EXPECT_EQ(collected, "<" + long_text + "|" + std::string(298, ' ') + "77>");
}

TEST(Format, HugeWidthsAreBounded) {
    size_t count = 0;
    const console::format_sink sink{
        [](void* context, const char*, size_t length) { *static_cast<size_t*>(context) += length; },
        &count};
    const console::format_arg args[] = {int32_t{1}};
    const size_t length = console::format_to(sink, "%99999999999999999999d", args, 1);
    EXPECT_EQ(length, count);
    EXPECT_LE(length, 10000u);
    EXPECT_GE(length, 1u);
}

}  // namespace
}  // namespace console_test
