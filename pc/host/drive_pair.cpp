// Which of the two emulated drives is in place, and the swap of their
// states.
#include "pc/host/drive_pair.h"

#include "pc/host/audio_model.h"
#include "pc/host/ide_model.h"

namespace pc_host {

namespace {

int selected = 0;
int current = 0;

}  // namespace

void select_cdrom(int index) {
    selected = index == 1 ? 1 : 0;
    detail::make_current(selected);
}

int selected_cdrom() {
    return selected;
}

namespace detail {

int current_drive() {
    return current;
}

void make_current(int index) {
    if (index == current) {
        return;
    }
    swap_drive_model();
    swap_drive_settings();
    swap_audio_disc();
    current = index;
}

cdrom_position drive_position(int index) {
    return index == current ? current_cdrom_position() : parked_cdrom_position();
}

void reset_drive_pair() {
    select_cdrom(0);
}

}  // namespace detail

}  // namespace pc_host
