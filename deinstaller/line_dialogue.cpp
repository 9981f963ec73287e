// Asking Y, N or Esc about a line, with the line blinking on its row.
#include "deinstaller/line_dialogue.h"

#include "console/keyboard.h"
#include "console/screen.h"
#include "deinstaller/answer_key.h"
#include "deinstaller/disabled_form.h"
#include "deinstaller/display_text.h"

namespace unhook {

uint8_t line_display_row(uint8_t start_row, uint16_t match_count) {
    return static_cast<uint8_t>(start_row + match_count % LINE_ROW_COUNT + 1);
}

line_answer ask_about_line(uint8_t start_row, uint16_t match_count, const char* line,
                           size_t length) {
    const uint8_t row = line_display_row(start_row, match_count);
    char shown[DISPLAY_TEXT_SIZE];
    make_display_text("", line, length, shown);

    console::put_text_at(start_row, LINE_PROMPT_COLUMN, LINE_PROMPT, console::ATTR_GREY);
    for (;;) {
        console::put_text_at(start_row, LINE_MARK_COLUMN, MARK, console::ATTR_BLINK_GREY);
        console::clear_row_from(row, LINE_COLUMN);
        console::put_text_at(row, LINE_COLUMN, shown, console::ATTR_BLINK_GREY);

        const uint8_t answer = read_echoed_answer(start_row, LINE_MARK_COLUMN);
        if (answer == console::KEY_ESC) {
            return line_answer::quit;
        }
        if (answer == ANSWER_YES) {
            make_display_text(REM_PREFIX, line, length, shown);
            console::put_text_at(row, LINE_COLUMN, shown, console::ATTR_BRIGHT_WHITE);
            return line_answer::disable;
        }
        if (answer == ANSWER_NO) {
            console::put_text_at(row, LINE_COLUMN, shown, console::ATTR_GREY);
            return line_answer::keep;
        }
    }
}

}  // namespace unhook
