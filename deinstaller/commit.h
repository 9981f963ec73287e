// The closing phase of a review: back the file up and put the new copy in place.
#pragma once

#include <cstdint>

#include "deinstaller/review_profile.h"

namespace unhook {

constexpr uint8_t COMMIT_AREA_FIRST_ROW = 22;  // rows 22 and 23 are cleared for the prompt
constexpr uint8_t COMMIT_PROMPT_ROW = 23;
constexpr uint8_t COMMIT_PROMPT_COLUMN = 0;
constexpr uint16_t ANSWER_PAUSE_MS = 500;  // the echoed answer stays this long

// Runs once the file and its new copy are closed. When lines were
// disabled: chooses the backup slot, stores its name, asks whether to
// modify the file and, on Y, copies the file to the backup and, once the
// backup holds it, the new copy over the file. Always deletes the new copy
// last and leaves the cursor hidden.
void run_closing_phase(const review_profile& profile, bool lines_disabled);

}  // namespace unhook
