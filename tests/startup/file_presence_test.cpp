// The four looks at a file, which the programs rely on being different.
#include "startup/file_presence.h"

#include <filesystem>

#include "tests/console/machine_fixture.h"

namespace startup_test {
namespace {

class FilePresence : public console_test::drive_test {};

TEST_F(FilePresence, EachQuestionTellsFilesFoldersAndReadOnlyFilesApart) {
    write_host_file("PLAIN.TXT", "text\r\n");
    write_host_file("LOCKED.TXT", "locked\r\n");
    make_read_only("LOCKED.TXT");
    std::filesystem::create_directory(folder_ / "FOLDER");
    struct presence_case {
        const char* path;
        bool reads, updates, missing, taken;
    };
    const presence_case cases[] = {
        {"C:\\PLAIN.TXT", true, true, false, true},
        {"c:\\plain.txt", true, true, false, true},
        {"C:\\LOCKED.TXT", true, false, false, true},
        {"C:\\FOLDER", false, false, false, true},
        {"C:\\GONE.TXT", false, false, true, false},
        {"C:\\NOWHERE\\GONE.TXT", false, false, false, false},
        {"Q:\\GONE.TXT", false, false, false, false},
    };
    for (const presence_case& c : cases) {
        EXPECT_EQ(startup::opens_for_reading(c.path), c.reads) << c.path;
        EXPECT_EQ(startup::opens_for_update(c.path), c.updates) << c.path;
        EXPECT_EQ(startup::file_missing(c.path), c.missing) << c.path;
        EXPECT_EQ(startup::name_taken(c.path), c.taken) << c.path;
        EXPECT_EQ(pc_host::open_handle_count(), 0) << c.path;
    }
    EXPECT_EQ(read_host_file("PLAIN.TXT"), "text\r\n");
    EXPECT_EQ(read_host_file("LOCKED.TXT"), "locked\r\n");
}

}  // namespace
}  // namespace startup_test
