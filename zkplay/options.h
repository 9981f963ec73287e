// ZKPLAY's command line: [d:] [LIST | PLAY [n[-m]] | PAUSE | RESUME | STOP
// | STATUS | EJECT | CLOSE] [/?], words in any case.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zkplay {

enum class action : uint8_t { list, play, pause, resume, stop, status, eject, close, help };

constexpr uint16_t NO_DRIVE = 0xFFFF;

struct player_options {
    action what;
    uint16_t drive;       // 0 is A:; NO_DRIVE: the extension's first
    uint8_t first_track;  // 0: from the first audio track
    uint8_t last_track;   // 0: to the last one
};

// The command line DOS hands over (the text after the program's name),
// words separated by blanks or tabs; the text is cut into its words in
// place. False with the word that is wrong in *bad.
bool parse_options(char* text, player_options* options, const char** bad);

}  // namespace zkplay
