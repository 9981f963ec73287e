// Creating missing startup files, never touching existing ones.
#include "installer/startup_files.h"

#include "console/output.h"
#include "pc/pc.h"
#include "startup/startup_names.h"

namespace zkinst {

namespace {

// Create-new fails on an existing file, so an existing startup file can
// never be truncated here.
void create_if_missing(const char* dos_path, const char* created_text) {
    const pc::file_result created = pc::file_create_new(startup::named(dos_path));
    if (created.error == pc::DOS_OK) {
        console::print(startup::named(created_text));
        console::print("\n");
        pc::file_close(created.handle);
    } else {
        console::print("\n");
    }
}

}  // namespace

void create_missing_startup_files() {
    create_if_missing("c:@b.@t", "Created @m.@t file.\n");
    create_if_missing("c:@c.@s", "Created @n.@s file.\n");
}

}  // namespace zkinst
