// DOS names and wildcard patterns as the host drives and commands use them.
#include <gtest/gtest.h>

#include "pc/host/dos_name.h"

namespace {

using pc_host::detail::apply_name_template;
using pc_host::detail::dos_name_matches;
using pc_host::detail::is_valid_dos_name;
using pc_host::detail::matches_every_name;

TEST(DosNameTest, EightDotThreeNamesWithoutRefusedCharacters) {
    struct name_case {
        const char* name;
        bool valid;
    };
    const name_case cases[] = {
        {"CONFIG.SYS", true},
        {"A", true},
        {"ABCDEFGH.IJK", true},
        {"FILE.", true},
        {"$~!#%&-@.^_`", true},
        {"\x80\xE9.TXT", true},
        {"ABCDEFGHI", false},
        {"A.ABCD", false},
        {".TXT", false},
        {".", false},
        {"..", false},
        {"A.B.C", false},
        {"A B", false},
        {"A*.TXT", false},
        {"A?.TXT", false},
        {"A\tB", false},
        {"A|B", false},
        {"A+B", false},
        {"A\"B", false},
        {"A:B", false},
        {"", false},
        {"A\x7F", false},
    };
    for (const name_case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(is_valid_dos_name(each.name), each.valid);
    }
    EXPECT_TRUE(is_valid_dos_name("*.*", true));
    EXPECT_TRUE(is_valid_dos_name("CONFIG.KQ?", true));
    EXPECT_FALSE(is_valid_dos_name("TOOLONGNAME.*", true));
}

TEST(DosNameTest, PatternsMatchLikeDosSearches) {
    struct match_case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const match_case cases[] = {
        {"CONFIG.SYS", "*.*", true},
        {"README", "*.*", true},
        {"README", "*", true},
        {"CONFIG.SYS", "*", false},
        {"CONFIG.SYS", "*.SYS", true},
        {"CONFIG.SYS", "*.sys", true},
        {"CONFIG.SY", "*.SYS", false},
        {"CONFIG.KQ3", "CONFIG.KQ?", true},
        {"CONFIG.KQ", "CONFIG.KQ?", true},
        {"CONFIG.ZK", "CONFIG.KQ?", false},
        {"A.TXT", "A?.TXT", true},
        {"AB.TXT", "A?.TXT", true},
        {"ABC.TXT", "A?.TXT", false},
        {"ZKCD_DRV.SYS", "ZK*.*", true},
        {"ZKCD_DRV.SYS", "ZK*X.*", true},  // '*' ends its part: the X is ignored
        {"CDX.COM", "ZK*.*", false},
        {"CONFIG.SYS", "CONFIG.SYS", true},
    };
    for (const match_case& each : cases) {
        SCOPED_TRACE(std::string(each.name) + " ~ " + each.pattern);
        EXPECT_EQ(dos_name_matches(each.name, each.pattern), each.matches);
    }
    EXPECT_TRUE(matches_every_name("*.*"));
    EXPECT_TRUE(matches_every_name("????????.???"));
    EXPECT_FALSE(matches_every_name("*"));
    EXPECT_FALSE(matches_every_name("*.SYS"));
}

TEST(DosNameTest, TemplatesKeepTheSourceWhereTheyHoldWildcards) {
    struct template_case {
        const char* name;
        const char* name_template;
        const char* result;
    };
    const template_case cases[] = {
        {"CONFIG.SYS", "*.BAK", "CONFIG.BAK"}, {"CONFIG.SYS", "*.*", "CONFIG.SYS"},
        {"CONFIG.SYS", "NEW.*", "NEW.SYS"},    {"CONFIG.SYS", "?????X.*", "CONFIX.SYS"},
        {"README", "*.TXT", "README.TXT"},     {"CONFIG.SYS", "*.", "CONFIG"},
        {"AB.C", "???.?X", "AB.CX"},           {"CONFIG.SYS", "x*.k?y", "XONFIG.KYY"},
    };
    for (const template_case& each : cases) {
        SCOPED_TRACE(std::string(each.name) + " -> " + each.name_template);
        EXPECT_EQ(apply_name_template(each.name, each.name_template), each.result);
    }
}

}  // namespace
