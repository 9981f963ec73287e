// The drives the driver serves, one unit each, in the order INIT found
// them: each with its IDE position, its media-change mark, its door, its
// head location and its audio play. A request's subunit picks one; the
// atapi library is then bound to that drive's channel.
#pragma once

#include <cstdint>

namespace driver {

// Every position of the library's built-in table can hold one.
constexpr uint8_t MOST_UNITS = 6;

// What the driver remembers of the unit's audio play, as HSG sectors.
// Packed, as the unit's state: the table stays in memory.
struct [[gnu::packed]] audio_play {
    uint32_t start;  // of the latest play or resume, or where a stop paused it
    uint32_t end;    // the sector after the play's last
    bool paused;     // a STOP AUDIO paused it; RESUME AUDIO goes on
    bool active;     // a play was started and not seen ending yet
};

struct [[gnu::packed]] unit_state {
    uint8_t selector;  // the drive's position (atapi::open_channel)
    bool media_changed;
    bool door_open;
    bool door_locked;
    uint32_t head;  // where the last read or seek left it
    audio_play play;
};

// INIT's side of the table: it runs once (namespace init, see commands.h).
namespace init {
// Forgets every unit.
void clear_units();
// Adds a unit for the drive at this position; false when all are taken.
bool add_unit(uint8_t selector);
uint8_t unit_count();
const unit_state& unit_at(uint8_t index);
}  // namespace init

// Makes the subunit current and binds the library to its drive; false when
// there is no such unit.
bool select_unit(uint8_t subunit);
// The unit of the request being answered.
unit_state& current_unit();

}  // namespace driver
