// The command interpreter of the virtual PC: COMSPEC or the built-in one,
// the log of command lines, and the dispatch of the built-in commands.
#include "pc/host/interpreter.h"

#include <cctype>
#include <cstring>
#include <fstream>

#include "pc/host/dos_name.h"
#include "pc/host/drives.h"
#include "pc/host/internal.h"
#include "pc/host/machine.h"
#include "pc/host/power_cut.h"
#include "pc/host/settings.h"
#include "pc/pc.h"

namespace pc_host::detail {

namespace {

constexpr const char* LINE_END = "\r\n";
constexpr const char* LINE_ENDS = "\r\n";  // either ends a command line
constexpr const char* WORD_DELIMITERS = " \t,;=";
// What ends the command's name: a delimiter, a switch, a path or a '+'
// ("copy\a.txt" is COPY with the argument "\a.txt").
constexpr const char* COMMAND_NAME_ENDS = " \t,;=/\\+";
constexpr char DRIVE_COLON = ':';

struct interpreter_state {
    std::string comspec;
    std::vector<std::string> log;
    std::filesystem::path log_file;
};

interpreter_state& interpreter() {
    static interpreter_state state;
    return state;
}

void record_command(const std::string& command_line) {
    interpreter().log.push_back(command_line);
    if (interpreter().log_file.empty()) {
        return;
    }
    std::ofstream file(interpreter().log_file, std::ios::app | std::ios::binary);
    file << command_line << '\n';
}

bool is_delimiter(char c) {
    return std::strchr(WORD_DELIMITERS, c) != nullptr && c != '\0';
}

// Splits the arguments: delimiters separate words, '/' starts a switch
// (also inside a word, as COMMAND.COM reads "a.txt/b"), '+' is a word.
command_arguments parse_arguments(const std::string& text) {
    command_arguments arguments;
    size_t i = 0;
    while (i < text.size()) {
        if (is_delimiter(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == CONCATENATE_CHARACTER) {
            arguments.words.emplace_back(1, CONCATENATE_CHARACTER);
            ++i;
            continue;
        }
        bool is_switch = text[i] == SWITCH_CHARACTER;
        size_t start = is_switch ? i + 1 : i;
        size_t end = start;
        while (end < text.size() && !is_delimiter(text[end]) && text[end] != SWITCH_CHARACTER &&
               text[end] != CONCATENATE_CHARACTER) {
            ++end;
        }
        std::string word = text.substr(start, end - start);
        if (is_switch) {
            arguments.switches.push_back(word);
        } else {
            arguments.words.push_back(word);
        }
        i = end;
    }
    return arguments;
}

// "C:" alone selects the drive. DOS keeps one current drive for the whole
// machine, so the program that ran the interpreter finds it changed.
void command_change_drive(const std::string& word) {
    uint8_t drive = drive_of_letter(word[0]);
    if (!drive_exists(drive)) {
        print_line(MESSAGE_INVALID_DRIVE);
        return;
    }
    pc::select_drive(drive);
}

struct builtin_command {
    const char* name;
    void (*run)(const command_arguments&);
};

constexpr builtin_command BUILTIN_COMMANDS[] = {
    {"CLS", command_cls},   {"MD", command_md},   {"MKDIR", command_md},   {"DEL", command_del},
    {"ERASE", command_del}, {"REN", command_ren}, {"RENAME", command_ren}, {"COPY", command_copy},
};

}  // namespace

// "cls" changes no drive, so a cut never falls on it.
bool is_clear_screen(const std::string& text) {
    const command_arguments arguments = parse_arguments(text);
    if (arguments.words.empty()) {
        return false;
    }
    std::string word = arguments.words[0];
    for (char& c : word) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return word == "CLS";
}

void print_line(const std::string& text) {
    std::string line = text + LINE_END;
    pc::write_stdout(line.data(), line.size());
}

void run_builtin_command(const std::string& text) {
    // DOS hands the interpreter a command tail that ends at the first CR.
    const std::string command_line = text.substr(0, text.find_first_of(LINE_ENDS));
    size_t start = command_line.find_first_not_of(WORD_DELIMITERS);
    if (start == std::string::npos) {
        return;  // an empty line does nothing
    }
    size_t end = command_line.find_first_of(COMMAND_NAME_ENDS, start);
    std::string word = command_line.substr(start, end == std::string::npos ? end : end - start);
    std::string rest = end == std::string::npos ? std::string() : command_line.substr(end);
    if (word.size() == 2 && word[1] == DRIVE_COLON && drive_of_letter(word[0]) != 0 &&
        rest.find_first_not_of(WORD_DELIMITERS) == std::string::npos) {
        command_change_drive(word);
        return;
    }
    std::string name = upper_ascii(word);
    for (const builtin_command& command : BUILTIN_COMMANDS) {
        if (name == command.name) {
            command.run(parse_arguments(rest));
            return;
        }
    }
    print_line(MESSAGE_BAD_COMMAND);
}

bool check_word_count(const command_arguments& arguments, size_t minimum, size_t maximum) {
    if (arguments.words.size() < minimum) {
        print_line(MESSAGE_REQUIRED_PARAMETER);
        return false;
    }
    if (arguments.words.size() > maximum) {
        print_line(MESSAGE_TOO_MANY_PARAMETERS + arguments.words[maximum]);
        return false;
    }
    return true;
}

bool check_switches(const command_arguments& arguments, const std::vector<std::string>& accepted) {
    for (const std::string& given : arguments.switches) {
        bool known = false;
        for (const std::string& name : accepted) {
            known = known || upper_ascii(given) == name;
        }
        if (!known) {
            print_line(std::string(MESSAGE_INVALID_SWITCH) + SWITCH_CHARACTER + given);
            return false;
        }
    }
    return true;
}

void command_cls(const command_arguments&) {
    // Redirected output is a file: clearing the screen means nothing there.
    if (stdout_is_screen()) {
        clear_screen();
    }
}

void reset_interpreter() {
    interpreter() = interpreter_state{};
}

// COMSPEC is taken as it is: one that does not start leaves the built-in
// interpreter in charge, as DOS falls back to command.com. The log file
// must be writable from the start, so that no command line is lost unseen.
bool configure_interpreter_from_environment(std::string* error) {
    std::string comspec = setting_value("COMSPEC");
    if (!comspec.empty()) {
        interpreter().comspec = comspec;
    }
    std::string log_file = setting_value("PC_COMMAND_LOG");
    if (log_file.empty()) {
        return true;
    }
    std::ofstream probe(log_file, std::ios::app | std::ios::binary);
    if (!probe) {
        *error = bad_setting_message("PC_COMMAND_LOG", log_file, "a file that can be written");
        return false;
    }
    interpreter().log_file = log_file;
    return true;
}

}  // namespace pc_host::detail

namespace pc_host {

void set_comspec(const std::string& host_program) {
    detail::interpreter().comspec = host_program;
}

const std::vector<std::string>& command_log() {
    return detail::interpreter().log;
}

void set_command_log_file(const std::filesystem::path& file) {
    detail::interpreter().log_file = file;
}

}  // namespace pc_host

namespace pc {

// COMSPEC when it names a program that starts, else the built-in
// interpreter (it plays command.com along the PATH).
void run_interpreter(const char* command_line) {
    using namespace pc_host::detail;
    std::string text = command_line == nullptr ? std::string() : command_line;
    if (!is_clear_screen(text)) {
        before_change();
    }
    record_command(text);
    const std::string& comspec = interpreter().comspec;
    if (!comspec.empty() && run_external_interpreter(comspec, text)) {
        return;
    }
    run_builtin_command(text);
}

}  // namespace pc
