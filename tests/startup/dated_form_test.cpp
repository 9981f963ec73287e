// The dated form of a disabled line, built in one pass into its buffer.
#include "startup/dated_form.h"

#include <string>
#include <vector>

#include "tests/console/machine_fixture.h"

namespace startup_test {
namespace {

class DatedForm : public console_test::machine_test {};

TEST_F(DatedForm, WritesHeadStampTailAndTheLineAsItIs) {
    struct form_case {
        pc::dos_date date;
        std::string line;
        std::string expected;
    };
    const std::string longest_with_nul = std::string(100, 'a') + '\0' + std::string(154, 'b');
    const form_case cases[] = {
        {{1996, 3, 5}, "LASTDRIVE=Z\n", "<3-05-1996>LASTDRIVE=Z\n"},
        {{1995, 10, 9}, "\tx\n", "<10-09-1995>\tx\n"},
        {{2000, 1, 1}, "", "<1-01-2000>"},
        {{1996, 12, 25}, longest_with_nul, "<12-25-1996>" + longest_with_nul},
    };
    for (const form_case& c : cases) {
        pc_host::set_clock(c.date, {8, 0, 0, 0});
        // Exactly the size the header promises, so a byte too many shows
        // under the sanitizers.
        std::vector<char> out(startup::dated_form_size(1, 1));
        const size_t length =
            startup::make_dated_form("<", ">", c.line.data(), c.line.size(), out.data());
        EXPECT_EQ(std::string(out.data(), length), c.expected) << c.expected;
        EXPECT_EQ(out[length], '\0') << c.expected;
    }
}

}  // namespace
}  // namespace startup_test
