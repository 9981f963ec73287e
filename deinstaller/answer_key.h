// Reading the answer to a question: one key, echoed on the question's mark.
#pragma once

#include <cstdint>

namespace unhook {

constexpr uint8_t ANSWER_YES = 'Y';
constexpr uint8_t ANSWER_NO = 'N';

// The question's mark, which the echoed key replaces.
constexpr const char MARK[] = "?";

// Reads one key without echo, shows it as typed at (row, column) and returns
// it in capitals (a-z only; every other code unchanged).
uint8_t read_echoed_answer(uint8_t row, uint8_t column);

}  // namespace unhook
