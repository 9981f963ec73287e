// The question asked about one matching line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unhook {

// The prompt on the start row; its question mark falls on column 71.
constexpr const char LINE_PROMPT[] =
    "Hit \"Y\" to disable the following command line, or \"N\" to skip.  Y/N => ?";
constexpr uint8_t LINE_PROMPT_COLUMN = 0;
constexpr uint8_t LINE_MARK_COLUMN = sizeof(LINE_PROMPT) - 2;
static_assert(LINE_MARK_COLUMN == 71);

// Asked lines are shown on the eight rows below the start row, in turn.
constexpr uint8_t LINE_ROW_COUNT = 8;
constexpr uint8_t LINE_COLUMN = 0;

enum class line_answer : uint8_t { keep, disable, quit };

// The row a line is shown on: start row + (match_count mod 8) + 1, with the
// count taken after this line's matches.
uint8_t line_display_row(uint8_t start_row, uint16_t match_count);

// Shows the line blinking under the prompt and asks until Y, N or Esc.
// Y shows "Rem " and the line in bright white, N the line in grey; Esc
// returns at once and leaves the screen as it is.
line_answer ask_about_line(uint8_t start_row, uint16_t match_count, const char* line,
                           size_t length);

}  // namespace unhook
