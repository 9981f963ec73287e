// What ZKPLAY does with each command, and every line it prints.
#include "zkplay/player.h"

#include "console/output.h"
#include "dosabi/device_request.h"
#include "pc/byte_order.h"
#include "pc/pc.h"
#include "pc/resident.h"
#include "zkplay/disc.h"
#include "zkplay/options.h"
#include "zkplay/requests.h"

namespace zkplay {

namespace {

constexpr char HELP[] =
    "ZKPLAY plays audio CDs through the CD-ROM extension (MSCDEX, SHSUCDX, CORELCDX).\n"
    "\n"
    "ZKPLAY [d:] [LIST | PLAY [n[-m]] | PAUSE | RESUME | STOP | STATUS | EJECT | CLOSE]\n"
    "\n"
    "  d:      the CD-ROM drive (default: the extension's first)\n"
    "  LIST    the tracks with their start and length (the default)\n"
    "  PLAY    every audio track, track n, or tracks n to m\n"
    "  PAUSE   pauses the play; RESUME goes on\n"
    "  STOP    ends the play\n"
    "  STATUS  where the drive plays\n"
    "  EJECT   opens the tray; CLOSE closes it\n";

// DOS's command tail holds at most 126 characters.
constexpr uint16_t COMMAND_LINE_SIZE = 128;

constexpr char NO_EXTENSION[] =
    "ZKPLAY: no CD-ROM extension is loaded (MSCDEX, SHSUCDX or CORELCDX)\n";

// IOCTL control blocks.
constexpr uint16_t Q_BLOCK = 11;
constexpr size_t Q_TRACK = 2, Q_RELATIVE = 4, Q_ABSOLUTE = 8;
constexpr uint16_t STATUS_BLOCK = 11;
constexpr size_t STATUS_WORD = 1;
constexpr uint8_t EJECT_BLOCK[] = {dosabi::IOCTL_OUT_EJECT};
constexpr uint8_t CLOSE_BLOCK[] = {dosabi::IOCTL_OUT_CLOSE_TRAY};

constexpr uint32_t SECTORS_PER_SECOND = dosabi::FRAMES_PER_SECOND;
constexpr uint8_t NIBBLE_BITS = 4;
constexpr uint8_t NIBBLE = 0x0F;

// The driver's error codes, for the lines that name them.
constexpr const char* ERROR_NAMES[] = {
    "write protect",        "unknown unit",  "not ready",
    "unknown command",      "CRC error",     "bad request",
    "seek error",           "unknown media", "sector not found",
    "printer out of paper", "write fault",   "read fault",
    "general failure",      "reserved",      "reserved",
    "invalid disk change",
};
constexpr uint8_t ERROR_NAME_COUNT = sizeof ERROR_NAMES / sizeof ERROR_NAMES[0];

char letter_of(uint16_t drive) {
    return static_cast<char>('A' + drive);
}

const char* error_name(uint8_t code) {
    return code < ERROR_NAME_COUNT ? ERROR_NAMES[code] : "unknown error";
}

// The one line for a request that failed; what it says depends on what
// was asked only for a play.
int fail(uint16_t drive, uint16_t status, const char* what) {
    const char letter = letter_of(drive);
    if (status == REQUEST_REFUSED) {
        console::print_format("ZKPLAY: drive %c: is not a CD-ROM drive\n", letter);
    } else if (request_error(status) == dosabi::ERROR_NOT_READY) {
        console::print_format("ZKPLAY: no disc in drive %c: (or the drive is not ready)\n", letter);
    } else {
        const uint8_t code = request_error(status);
        console::print_format("ZKPLAY: drive %c: %s (error %2.2Xh: %s)\n", letter, what, code,
                              error_name(code));
    }
    return EXIT_FAILED;
}

void print_minutes(uint32_t sectors) {
    const uint32_t seconds = sectors / SECTORS_PER_SECOND;
    console::print_format("%2.2u:%2.2u", seconds / dosabi::SECONDS_PER_MINUTE,
                          seconds % dosabi::SECONDS_PER_MINUTE);
}

uint8_t from_bcd(uint8_t value) {
    return static_cast<uint8_t>((value >> NIBBLE_BITS) * 10 + (value & NIBBLE));
}

int list(uint16_t drive, const disc_info& disc) {
    console::print_format("Drive %c: tracks %u to %u, ", letter_of(drive), disc.first, disc.last);
    print_minutes(disc.lead_out - disc.tracks[disc.first].start);
    console::print(" in all\nTrack  Start     Length  Type\n");
    for (uint8_t track = disc.first; track <= disc.last; ++track) {
        const uint32_t start = dosabi::red_book_of_sector(disc.tracks[track].start);
        console::print_format("%5u  %2.2u:%2.2u.%2.2u  ", track, start >> 16 & 0xFF,
                              start >> 8 & 0xFF, start & 0xFF);
        print_minutes(track_end(disc, track) - disc.tracks[track].start);
        console::print(disc.tracks[track].audio ? "   audio\n" : "   data\n");
    }
    return EXIT_DONE;
}

// The audio tracks the options name: false when there are none.
bool pick_tracks(const disc_info& disc, const player_options& options, uint8_t* first,
                 uint8_t* last) {
    *first = options.first_track != 0 ? options.first_track : disc.first;
    *last = options.last_track != 0 ? options.last_track : disc.last;
    while (*first <= *last && !disc.tracks[*first].audio) {
        ++*first;
    }
    return *first <= *last;
}

int play(uint16_t drive, const disc_info& disc, const player_options& options) {
    const char letter = letter_of(drive);
    if (options.last_track > disc.last || options.first_track > disc.last ||
        (options.first_track != 0 && options.first_track < disc.first)) {
        console::print_format("ZKPLAY: the disc in drive %c: has tracks %u to %u only\n", letter,
                              disc.first, disc.last);
        return EXIT_FAILED;
    }
    uint8_t first = 0;
    uint8_t last = 0;
    if (!pick_tracks(disc, options, &first, &last)) {
        if (options.first_track != 0 && options.first_track == options.last_track) {
            console::print_format("ZKPLAY: track %u of drive %c: is a data track\n",
                                  options.first_track, letter);
        } else {
            console::print_format("ZKPLAY: the disc in drive %c: has no audio tracks\n", letter);
        }
        return EXIT_FAILED;
    }
    const uint32_t start = disc.tracks[first].start;
    const uint32_t end = track_end(disc, last);
    const uint16_t status = play_audio(drive, start, end - start);
    if (request_failed(status)) {
        return fail(drive, status, "cannot play audio");
    }
    if (first == last) {
        console::print_format("Drive %c: playing track %u (", letter, first);
    } else {
        console::print_format("Drive %c: playing tracks %u to %u (", letter, first, last);
    }
    print_minutes(end - start);
    console::print(")\n");
    return EXIT_DONE;
}

// The audio status word: busy (the request's status) and paused.
struct play_state {
    bool playing;
    bool paused;
};

uint16_t read_state(uint16_t drive, play_state* state) {
    uint8_t block[STATUS_BLOCK] = {dosabi::IOCTL_IN_AUDIO_STATUS};
    const uint16_t status = ioctl_input(drive, block, STATUS_BLOCK);
    state->playing = !request_failed(status) && (status & dosabi::STATUS_BUSY) != 0;
    state->paused = (pc::load_le16(block + STATUS_WORD) & dosabi::AUDIO_STATUS_PAUSED) != 0;
    return status;
}

int show_status(uint16_t drive) {
    play_state state{};
    uint16_t status = read_state(drive, &state);
    if (request_failed(status)) {
        return fail(drive, status, "gives no audio status");
    }
    const char letter = letter_of(drive);
    if (!state.playing && !state.paused) {
        console::print_format("Drive %c: stopped\n", letter);
        return EXIT_DONE;
    }
    uint8_t block[Q_BLOCK] = {dosabi::IOCTL_IN_Q_CHANNEL};
    status = ioctl_input(drive, block, Q_BLOCK);
    if (request_failed(status)) {
        return fail(drive, status, "gives no position");
    }
    console::print_format("Drive %c: %s track %u at %2.2u:%2.2u (disc %2.2u:%2.2u)\n", letter,
                          state.playing ? "playing" : "paused in", from_bcd(block[Q_TRACK]),
                          block[Q_RELATIVE], block[Q_RELATIVE + 1], block[Q_ABSOLUTE],
                          block[Q_ABSOLUTE + 1]);
    return EXIT_DONE;
}

int pause(uint16_t drive) {
    play_state state{};
    uint16_t status = read_state(drive, &state);
    if (request_failed(status)) {
        return fail(drive, status, "gives no audio status");
    }
    if (!state.playing) {
        console::print_format("ZKPLAY: drive %c: plays nothing to pause\n", letter_of(drive));
        return EXIT_FAILED;
    }
    status = stop_audio(drive);
    if (request_failed(status)) {
        return fail(drive, status, "cannot pause");
    }
    console::print_format("Drive %c: paused\n", letter_of(drive));
    return EXIT_DONE;
}

int resume(uint16_t drive) {
    const uint16_t status = resume_audio(drive);
    if (request_failed(status) && request_error(status) == dosabi::ERROR_GENERAL_FAILURE) {
        console::print_format("ZKPLAY: drive %c: has no paused play to resume\n", letter_of(drive));
        return EXIT_FAILED;
    }
    if (request_failed(status)) {
        return fail(drive, status, "cannot resume");
    }
    console::print_format("Drive %c: playing again\n", letter_of(drive));
    return EXIT_DONE;
}

// A first STOP pauses a play; a second one ends it.
int stop(uint16_t drive) {
    play_state state{};
    uint16_t status = stop_audio(drive);
    if (!request_failed(status)) {
        status = read_state(drive, &state);
    }
    if (!request_failed(status) && state.paused) {
        status = stop_audio(drive);
    }
    if (request_failed(status)) {
        return fail(drive, status, "cannot stop");
    }
    console::print_format("Drive %c: stopped\n", letter_of(drive));
    return EXIT_DONE;
}

int tray(uint16_t drive, const uint8_t* block, const char* done, const char* what) {
    const uint16_t status = ioctl_output(drive, block, 1);
    if (request_failed(status)) {
        return fail(drive, status, what);
    }
    console::print_format("Drive %c: %s\n", letter_of(drive), done);
    return EXIT_DONE;
}

int run(const player_options& options, uint16_t drive) {
    switch (options.what) {
        case action::pause:
            return pause(drive);
        case action::resume:
            return resume(drive);
        case action::stop:
            return stop(drive);
        case action::status:
            return show_status(drive);
        case action::eject:
            return tray(drive, EJECT_BLOCK, "tray open", "cannot open its tray");
        case action::close:
            return tray(drive, CLOSE_BLOCK, "tray closed", "cannot close its tray");
        default:
            break;
    }
    disc_info disc{};
    const uint16_t status = read_disc(drive, &disc);
    if (request_failed(status)) {
        return fail(drive, status, "gives no table of contents");
    }
    return options.what == action::play ? play(drive, disc, options) : list(drive, disc);
}

}  // namespace

int main(int, char**) {
    char line[COMMAND_LINE_SIZE];
    pc::program_options(line, sizeof line);
    player_options options{};
    const char* bad = nullptr;
    if (!parse_options(line, &options, &bad)) {
        console::print_format("ZKPLAY: unknown or misplaced \"%s\" (ZKPLAY /? for help)\n", bad);
        return EXIT_FAILED;
    }
    if (options.what == action::help) {
        console::print(HELP);
        return EXIT_DONE;
    }
    if (pc::cdrom_extension_drive_count() == 0) {
        console::print(NO_EXTENSION);
        return EXIT_FAILED;
    }
    const uint16_t drive =
        options.drive == NO_DRIVE ? pc::cdrom_extension_first_drive() : options.drive;
    return run(options, drive);
}

}  // namespace zkplay
