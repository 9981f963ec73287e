// MEMCHAIN.COM: walks DOS's chain of memory blocks and prints one line per
// block, so the benchmarks measure what a resident program really keeps:
//
//   block SSSS owner OOOO bytes N name NAME
//
// SSSS is the block's header segment, OOOO the owner (0000 free, 0008 DOS,
// else the owning program's PSP segment), N the bytes the block takes with
// its 16-byte header, NAME the owner's name from the header (DOS 4 and
// later; blank when none). Then "self SSSS": our own PSP segment, the first
// memory past everything loaded before us.
//
// With "MEMCHAIN NAME OFFSET LENGTH PAINT" (hex numbers) it also prints
// "untouched N": how many bytes from OFFSET on in the program NAME's
// segment (its PSP's) still hold the byte PAINT, at most LENGTH. The
// benchmarks point it at the bottom of a resident stack painted at
// installation, so LENGTH - N is the deepest the stack has been.
//
// Exit code 0, or 1 when the chain is broken (a header whose type is
// neither 'M' nor 'Z') or the program NAME is not in it.
#include "console/output.h"
#include "pc/dos/command_tail.h"
#include "pc/dos/real_mode.h"
#include "pc/pc.h"
#include "pc/program.h"

namespace {

constexpr uint16_t DOS_LIST_OF_LISTS = 0x5200;
// The word just before the list of lists: the first header's segment.
constexpr uint16_t FIRST_BLOCK_BEFORE_LIST = 2;

// A memory block's header, 16 bytes at the start of its paragraph.
constexpr uint16_t HEADER_TYPE = 0x00;        // 'M', or 'Z' for the last
constexpr uint16_t HEADER_OWNER = 0x01;       // PSP segment, 0 free
constexpr uint16_t HEADER_PARAGRAPHS = 0x03;  // the block's size after its header
constexpr uint16_t HEADER_NAME = 0x08;        // 8 characters, NUL-padded
constexpr uint16_t NAME_LENGTH = 8;
constexpr uint8_t TYPE_MORE = 'M';
constexpr uint8_t TYPE_LAST = 'Z';
constexpr uint32_t PARAGRAPH_BYTES = 16;
// Printable characters of a name; others end it.
constexpr char FIRST_PRINTABLE = ' ';
constexpr char LAST_PRINTABLE = '~';

constexpr int EXIT_WALKED = 0;
constexpr int EXIT_BROKEN = 1;
// A chain longer than this is taken as broken (it would loop).
constexpr uint16_t MOST_BLOCKS = 1000;

void owner_name(uint16_t header, char* name) {
    uint16_t length = 0;
    for (; length < NAME_LENGTH; ++length) {
        const char c = static_cast<char>(pc_dos::far_read8(header, HEADER_NAME + length));
        if (c < FIRST_PRINTABLE || c > LAST_PRINTABLE) {
            break;
        }
        name[length] = c;
    }
    name[length] = 0;
}

// The stack question of the command tail, when there is one.
struct stack_question {
    char name[NAME_LENGTH + 1];
    uint16_t offset;
    uint16_t length;
    uint16_t paint;
    uint16_t segment;  // the program's PSP, once found; 0 until then
};
stack_question question;
bool asked = false;

constexpr uint16_t TAIL_SIZE = 64;
constexpr unsigned HEX_DIGIT_BITS = 4;
constexpr uint8_t HEX_LETTER_VALUE = 10;

const char* take_word(const char* text, char* word, uint16_t size) {
    while (*text == ' ') {
        ++text;
    }
    uint16_t length = 0;
    while (*text != 0 && *text != ' ') {
        if (length + 1 < size) {
            word[length++] = *text;
        }
        ++text;
    }
    word[length] = 0;
    return text;
}

bool parse_hex(const char* text, uint16_t* value) {
    uint32_t number = 0;
    if (*text == 0) {
        return false;
    }
    for (; *text != 0; ++text) {
        const char c = static_cast<char>(*text >= 'a' ? *text - ('a' - 'A') : *text);
        uint8_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint8_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint8_t>(c - 'A' + HEX_LETTER_VALUE);
        } else {
            return false;
        }
        number = number << HEX_DIGIT_BITS | digit;
        if (number > 0xFFFF) {
            return false;
        }
    }
    *value = static_cast<uint16_t>(number);
    return true;
}

bool read_question() {
    char tail[TAIL_SIZE];
    char word[TAIL_SIZE];
    pc_dos::command_tail(tail, sizeof tail);
    const char* rest = take_word(tail, question.name, sizeof question.name);
    if (question.name[0] == 0) {
        return true;
    }
    asked = true;
    rest = take_word(rest, word, sizeof word);
    if (!parse_hex(word, &question.offset)) {
        return false;
    }
    rest = take_word(rest, word, sizeof word);
    if (!parse_hex(word, &question.length)) {
        return false;
    }
    take_word(rest, word, sizeof word);
    return parse_hex(word, &question.paint) && question.paint <= 0xFF;
}

bool same_name(const char* a, const char* b) {
    for (; *a != 0 || *b != 0; ++a, ++b) {
        if (*a != *b) {
            return false;
        }
    }
    return true;
}

void answer_question() {
    uint16_t untouched = 0;
    while (
        untouched < question.length &&
        pc_dos::far_read8(question.segment, static_cast<uint16_t>(question.offset + untouched)) ==
            question.paint) {
        ++untouched;
    }
    console::print_format("untouched %u\n", untouched);
}

int walk() {
    const uint32_t list = pc_dos::call_dos_for_es_bx(DOS_LIST_OF_LISTS);
    uint16_t header = pc_dos::far_read16(static_cast<uint16_t>(list >> 16),
                                         static_cast<uint16_t>(list - FIRST_BLOCK_BEFORE_LIST));
    for (uint16_t blocks = 0; blocks < MOST_BLOCKS; ++blocks) {
        const uint8_t type = pc_dos::far_read8(header, HEADER_TYPE);
        if (type != TYPE_MORE && type != TYPE_LAST) {
            console::print_format("broken chain at %04X\n", header);
            return EXIT_BROKEN;
        }
        const uint16_t owner = pc_dos::far_read16(header, HEADER_OWNER);
        const uint16_t paragraphs = pc_dos::far_read16(header, HEADER_PARAGRAPHS);
        char name[NAME_LENGTH + 1];
        owner_name(header, name);
        if (asked && owner == header + 1 && same_name(name, question.name)) {
            question.segment = owner;
        }
        console::print_format("block %04X owner %04X bytes %u name %s\n", header, owner,
                              (static_cast<uint32_t>(paragraphs) + 1) * PARAGRAPH_BYTES, name);
        if (type == TYPE_LAST) {
            console::print_format("self %04X\n", pc_dos::program_segment());
            if (!asked) {
                return EXIT_WALKED;
            }
            if (question.segment == 0) {
                console::print_format("no program %s in the chain\n", question.name);
                return EXIT_BROKEN;
            }
            answer_question();
            return EXIT_WALKED;
        }
        header = static_cast<uint16_t>(header + paragraphs + 1);
    }
    console::print("broken chain: no last block\n");
    return EXIT_BROKEN;
}

int memory_chain_main(int, char**) {
    if (!read_question()) {
        console::print("usage: MEMCHAIN [NAME OFFSET LENGTH PAINT]\n");
        return EXIT_BROKEN;
    }
    return walk();
}

}  // namespace

int main(int argc, char** argv) {
    return pc::run_program(memory_chain_main, argc, argv);
}
