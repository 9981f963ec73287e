// One request: copied in from DOS memory, handed to its command, its
// status word (and results) copied back.
#include "driver/audio.h"
#include "driver/commands.h"
#include "driver/drive.h"
#include "driver/units.h"

namespace driver {

namespace {

driver_image attached;
// INIT's handler, from attach_image until the INIT request takes it. The
// resident part reaches INIT's code only through it, so the link sees no
// call from resident code into the part DOS takes back.
uint16_t (*init_handler)(request_copy&);
bool bound;

// The bytes of a request up to and including its status word.
constexpr uint8_t REQUEST_THROUGH_STATUS = 5;

uint16_t done(request_copy&) {
    return dosabi::STATUS_DONE;  // no buffers to drop, nothing kept per open
}

struct command_entry {
    uint8_t command;
    uint16_t (*handler)(request_copy&);
};

// A table is smaller than a switch in the driver's 16-bit code.
constexpr command_entry COMMANDS[] = {
    {dosabi::COMMAND_IOCTL_INPUT, handle_ioctl_input},
    {dosabi::COMMAND_IOCTL_OUTPUT, handle_ioctl_output},
    {dosabi::COMMAND_INPUT_FLUSH, done},
    {dosabi::COMMAND_OUTPUT_FLUSH, done},
    {dosabi::COMMAND_DEVICE_OPEN, done},
    {dosabi::COMMAND_DEVICE_CLOSE, done},
    {dosabi::COMMAND_READ_LONG, handle_read_long},
    {dosabi::COMMAND_READ_LONG_PREFETCH, handle_seek},
    {dosabi::COMMAND_SEEK, handle_seek},
    {dosabi::COMMAND_PLAY_AUDIO, handle_play_audio},
    {dosabi::COMMAND_STOP_AUDIO, handle_stop_audio},
    {dosabi::COMMAND_RESUME_AUDIO, handle_resume_audio},
};

uint16_t run_command(request_copy& request) {
    for (const command_entry& entry : COMMANDS) {
        if (entry.command == request.header.command) {
            return entry.handler(request);
        }
    }
    // Raw reads, writes and every other command.
    return dosabi::error_status(dosabi::ERROR_UNKNOWN_COMMAND);
}

uint16_t dispatch(request_copy& request) {
    const uint8_t command = request.header.command;
    if (command == dosabi::COMMAND_INIT) {
        // INIT's code lies in memory DOS takes back after it: it runs once.
        uint16_t (*const handler)(request_copy&) = init_handler;
        init_handler = nullptr;
        return handler != nullptr ? handler(request)
                                  : dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE);
    }
    if (!bound) {
        return dosabi::error_status(dosabi::ERROR_NOT_READY);
    }
    if (!select_unit(request.header.subunit)) {
        return dosabi::error_status(dosabi::ERROR_UNKNOWN_UNIT);
    }
    // The busy bit tells the caller that the drive plays audio.
    return static_cast<uint16_t>(run_command(request) | audio_busy());
}

}  // namespace

void attach_image(const driver_image& image) {
    attached = image;
    init_handler = init::handle_init;
    bound = false;
}

const driver_image& image() {
    return attached;
}

void init::set_drive_bound(bool is_bound) {
    bound = is_bound;
}

uint16_t status_of(uint16_t drive_outcome) {
    return drive_failed(drive_outcome) ? dosabi::error_status(drive_error_code(drive_outcome))
                                       : dosabi::STATUS_DONE;
}

void handle_request(pc::far_address request) {
    request_copy copy;  // every byte comes from the request's place
    pc::far_copy_in(request, copy.bytes, dosabi::LARGEST_REQUEST);
    copy.header.status = dispatch(copy);
    // Only the request's own bytes go back, however long the copy is.
    uint8_t length =
        copy.header.length < dosabi::LARGEST_REQUEST ? copy.header.length : dosabi::LARGEST_REQUEST;
    if (length < REQUEST_THROUGH_STATUS) {
        length = REQUEST_THROUGH_STATUS;
    }
    pc::far_copy_out(request, copy.bytes, length);
}

}  // namespace driver
