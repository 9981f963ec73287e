// The built-in command interpreter of the virtual PC: what its commands
// share. Private to pc/host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/host/dos_path.h"

namespace pc_host::detail {

// The messages MS-DOS 6.22's COMMAND.COM prints for these commands.
constexpr const char* MESSAGE_BAD_COMMAND = "Bad command or file name";
constexpr const char* MESSAGE_FILE_NOT_FOUND = "File not found";
constexpr const char* MESSAGE_PATH_NOT_FOUND = "Path not found";
constexpr const char* MESSAGE_ACCESS_DENIED = "Access denied";
constexpr const char* MESSAGE_INVALID_DRIVE = "Invalid drive";
constexpr const char* MESSAGE_REQUIRED_PARAMETER = "Required parameter missing";
constexpr const char* MESSAGE_TOO_MANY_PARAMETERS = "Too many parameters - ";  // + the word
constexpr const char* MESSAGE_INVALID_SWITCH = "Invalid switch - ";            // + the switch
constexpr const char* MESSAGE_INVALID_PARAMETER = "Invalid parameter";
constexpr const char* MESSAGE_CANNOT_MAKE_DIRECTORY = "Unable to create directory";
constexpr const char* MESSAGE_RENAME_FAILED = "Duplicate file name or file not found";
constexpr const char* MESSAGE_COPY_ONTO_ITSELF = "File cannot be copied onto itself";
constexpr const char* MESSAGE_FILE_CREATION_ERROR = "File creation error";
constexpr const char* MESSAGE_DISK_FULL = "Insufficient disk space";
constexpr const char* MESSAGE_FILES_COPIED = " file(s) copied";  // after the count
constexpr int COPIED_COUNT_WIDTH = 9;                            // "        1 file(s) copied"
constexpr const char* MESSAGE_DELETE_ALL = "All files in directory will be deleted!";
constexpr const char* PROMPT_ARE_YOU_SURE = "Are you sure (Y/N)?";

constexpr char SWITCH_CHARACTER = '/';
constexpr char CONCATENATE_CHARACTER = '+';

// A command line taken apart: the words in order ("+" of copy is a word of
// its own) and the switches, each without its '/'.
struct command_arguments {
    std::vector<std::string> words;
    std::vector<std::string> switches;
};

// True when the command line is "cls" (any case): it changes no drive.
bool is_clear_screen(const std::string& text);

// Writes one line of the interpreter's output, ending in CR LF.
void print_line(const std::string& text);

// The line, as "COMMAND /C text" would run it.
void run_builtin_command(const std::string& text);

// Runs program /c command_line with its output on standard output. False
// when the program could not be started.
bool run_external_interpreter(const std::string& program, const std::string& command_line);

void command_cls(const command_arguments& arguments);
void command_md(const command_arguments& arguments);
void command_del(const command_arguments& arguments);
void command_ren(const command_arguments& arguments);
void command_copy(const command_arguments& arguments);

// The plain files a source argument names: "C:\DIR\*.TXT", "FILE.EXT", or
// a folder, which stands for all its files when folder_means_all is set.
struct file_set {
    lookup_status status = lookup_status::bad_folder;  // found: the folder exists
    uint8_t drive = 0;
    std::vector<std::string> folder_components;
    std::filesystem::path folder;
    std::string pattern;      // upper-case name or pattern
    bool names_many = false;  // a wildcard, or a whole folder
    std::vector<folder_entry> files;
};
file_set find_files(const std::string& argument, bool folder_means_all);

// True when the set holds files; otherwise prints why not: the drive is
// unknown, a folder on the way is missing (path_message) or no file
// matches (file_message).
bool set_has_files(const file_set& set, const std::string& path_message,
                   const std::string& file_message);

// The full DOS name of one file of the set, "C:\DIR\FILE.EXT".
std::string dos_name_in_set(const file_set& set, const std::string& name);

// Prints the usual refusal for too few or too many words; true when the
// count lies in [minimum, maximum].
bool check_word_count(const command_arguments& arguments, size_t minimum, size_t maximum);
// Prints "Invalid switch" for the first switch not in `accepted` (upper
// case, no '/'); true when all are accepted.
bool check_switches(const command_arguments& arguments, const std::vector<std::string>& accepted);

}  // namespace pc_host::detail
