// Reading the command tail from the PSP.
#include "pc/dos/command_tail.h"

#include "pc/dos/real_mode.h"

namespace pc_dos {

uint16_t command_tail(char* text, uint16_t size) {
    uint16_t segment = program_segment();
    uint8_t length = far_read8(segment, PSP_COMMAND_TAIL);
    uint16_t used = 0;
    for (uint16_t at = 0; at < length && used + 1 < size; ++at) {
        char c = char(far_read8(segment, uint16_t(PSP_COMMAND_TAIL + 1 + at)));
        if (c == COMMAND_TAIL_END) {
            break;
        }
        text[used++] = c;
    }
    text[used] = 0;
    return used;
}

uint16_t command_tail_word(char* word, uint16_t size) {
    char tail[COMMAND_TAIL_TEXT_LIMIT + 1];
    command_tail(tail, sizeof tail);
    const char* start = tail;
    while (*start == ' ') {
        ++start;
    }
    uint16_t used = 0;
    for (; start[used] != 0 && start[used] != ' ' && used + 1 < size; ++used) {
        word[used] = start[used];
    }
    word[used] = 0;
    return used;
}

}  // namespace pc_dos
