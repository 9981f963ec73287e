// A screen dump built in the test: blank cells in attribute 07h, a few
// cells set, and the cursor line.
#pragma once

#include <cstdint>
#include <string>

#include "pc/host/hex_text.h"
#include "pc/host/machine.h"

namespace screenshot_test {

struct dump_fixture {
    uint8_t characters[pc_host::SCREEN_ROWS][pc_host::SCREEN_COLUMNS];
    uint8_t attributes[pc_host::SCREEN_ROWS][pc_host::SCREEN_COLUMNS];
    std::string cursor_line = "cursor 24 79 hidden\n";

    dump_fixture() {
        for (int row = 0; row < pc_host::SCREEN_ROWS; ++row) {
            for (int column = 0; column < pc_host::SCREEN_COLUMNS; ++column) {
                characters[row][column] = ' ';
                attributes[row][column] = 0x07;
            }
        }
    }

    void put(int row, int column, uint8_t character, uint8_t attribute) {
        characters[row][column] = character;
        attributes[row][column] = attribute;
    }

    std::string text() const {
        std::string dump;
        for (const auto& row : characters) {
            dump.append(reinterpret_cast<const char*>(row), pc_host::SCREEN_COLUMNS);
            dump += '\n';
        }
        for (const auto& row : attributes) {
            for (uint8_t attribute : row) {
                pc_host::detail::append_hex_byte(&dump, attribute);
            }
            dump += '\n';
        }
        return dump + cursor_line;
    }
};

}  // namespace screenshot_test
