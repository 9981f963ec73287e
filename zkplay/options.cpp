// The words of ZKPLAY's command line.
#include "zkplay/options.h"

#include "console/text.h"

namespace zkplay {

namespace {

struct action_word {
    const char* word;
    action what;
};

constexpr action_word ACTIONS[] = {
    {"LIST", action::list},     {"PLAY", action::play},   {"PAUSE", action::pause},
    {"RESUME", action::resume}, {"STOP", action::stop},   {"STATUS", action::status},
    {"EJECT", action::eject},   {"CLOSE", action::close}, {"/?", action::help},
};

constexpr uint8_t LAST_TRACK_NUMBER = 99;

using console::is_blank;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_word(const char* given, const char* word) {
    size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        if (upper(given[i]) != word[i]) {
            return false;
        }
    }
    return given[i] == '\0';
}

// A track number 1-99 from text; the text after it in *rest.
bool take_number(const char* text, uint8_t* number, const char** rest) {
    uint32_t value = 0;
    size_t i = 0;
    while (text[i] >= '0' && text[i] <= '9' && i < 3) {
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
        ++i;
    }
    if (i == 0 || value == 0 || value > LAST_TRACK_NUMBER) {
        return false;
    }
    *number = static_cast<uint8_t>(value);
    *rest = text + i;
    return true;
}

// "n" or "n-m" with n at most m.
bool take_tracks(const char* text, player_options* options) {
    const char* rest = nullptr;
    if (!take_number(text, &options->first_track, &rest)) {
        return false;
    }
    if (*rest == '\0') {
        options->last_track = options->first_track;
        return true;
    }
    if (*rest != '-' || !take_number(rest + 1, &options->last_track, &rest) || *rest != '\0') {
        return false;
    }
    return options->first_track <= options->last_track;
}

bool take_word(const char* word, player_options* options, bool* action_given) {
    if (upper(word[0]) >= 'A' && upper(word[0]) <= 'Z' && word[1] == ':' && word[2] == '\0') {
        options->drive = static_cast<uint16_t>(upper(word[0]) - 'A');
        return true;
    }
    for (const action_word& known : ACTIONS) {
        if (same_word(word, known.word)) {
            if (*action_given && known.what != action::help) {
                return false;  // one thing at a time
            }
            *action_given = *action_given || known.what != action::help;
            if (known.what == action::help || options->what != action::help) {
                options->what = known.what;
            }
            return true;
        }
    }
    return options->what == action::play && options->first_track == 0 && take_tracks(word, options);
}

}  // namespace

bool parse_options(char* text, player_options* options, const char** bad) {
    *options = player_options{action::list, NO_DRIVE, 0, 0};
    bool action_given = false;
    size_t at = 0;
    for (;;) {
        while (is_blank(text[at])) {
            ++at;
        }
        if (text[at] == '\0') {
            return true;
        }
        char* word = text + at;
        while (text[at] != '\0' && !is_blank(text[at])) {
            ++at;
        }
        const bool last = text[at] == '\0';
        text[at] = '\0';
        if (!take_word(word, options, &action_given)) {
            *bad = word;
            return false;
        }
        if (last) {
            return true;
        }
        ++at;
    }
}

}  // namespace zkplay
