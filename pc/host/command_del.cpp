// DEL (ERASE): deletes the files a name or wildcard pattern names.
#include <unistd.h>

#include "pc/host/dos_name.h"
#include "pc/host/interpreter.h"
#include "pc/pc.h"

namespace pc_host::detail {

namespace {

constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_ESCAPE = 27;
constexpr uint8_t FIRST_PRINTABLE = 0x20;

// "Are you sure (Y/N)?": the answer is a line typed at the keyboard; only
// one that starts with Y goes ahead. Esc (also what used-up input gives)
// ends the line as a No.
bool confirm_delete_all() {
    print_line(MESSAGE_DELETE_ALL);
    pc::write_stdout(PROMPT_ARE_YOU_SURE, std::char_traits<char>::length(PROMPT_ARE_YOU_SURE));
    char answer = '\0';
    for (;;) {
        uint8_t key = pc::dos_read_key();
        if (key == KEY_ENTER || key == KEY_ESCAPE) {
            break;
        }
        if (key < FIRST_PRINTABLE) {
            continue;
        }
        char typed = static_cast<char>(key);
        pc::write_stdout(&typed, 1);
        if (answer == '\0' && typed != ' ') {
            answer = typed;
        }
    }
    print_line("");
    return answer == 'Y' || answer == 'y';
}

}  // namespace

void command_del(const command_arguments& arguments) {
    if (!check_switches(arguments, {}) || !check_word_count(arguments, 1, 1)) {
        return;
    }
    file_set set = find_files(arguments.words[0], true);
    if (!set_has_files(set, MESSAGE_PATH_NOT_FOUND, MESSAGE_FILE_NOT_FOUND)) {
        return;
    }
    if (matches_every_name(set.pattern) && !confirm_delete_all()) {
        return;
    }
    for (const folder_entry& file : set.files) {
        if (host_file_is_read_only(file.host) || ::unlink(file.link.c_str()) != 0) {
            print_line(MESSAGE_ACCESS_DENIED);
        }
    }
}

}  // namespace pc_host::detail
