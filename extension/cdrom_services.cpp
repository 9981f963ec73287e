// INT 2Fh function 15h: what programs ask an MSCDEX, answered for every
// served drive letter. Every answer sets or clears the carry; nothing of
// AH = 15h is handed on with the caller's registers.
#include "extension/cdrom_services.h"

#include "dosabi/far_fields.h"
#include "extension/file_requests.h"

namespace cdx {

namespace {

// Where a service takes its drive number from.
enum class names_drive : uint8_t {
    none,
    in_cx,  // CX, 0 = A:
    in_cl,  // CL alone (150Fh keeps a flag in CH)
};

using service_handler = uint16_t (*)(cd_drive* cd, pc::interrupt_frame& frame);

struct service_entry {
    uint8_t function;
    names_drive how;
    service_handler handler;
};

uint16_t installation_check(cd_drive*, pc::interrupt_frame& frame) {
    frame.bx = served.count;
    frame.cx = served.count == 0 ? 0 : served.drives[0].drive;
    return dosabi::DOS_OK;
}

uint16_t drive_device_list(cd_drive*, pc::interrupt_frame& frame) {
    pc::far_address to = pc::make_far_address(frame.es, frame.bx);
    for (uint8_t at = 0; at < served.count; ++at) {
        dosabi::far_write8(to, served.drives[at].subunit);
        dosabi::far_write32(pc::far_advance(to, 1), served.drives[at].driver_header);
        to = pc::far_advance(to, DEVICE_LIST_ENTRY_SIZE);
    }
    return dosabi::DOS_OK;
}

// 1506h and 1507h: the debugging version's switches; this one has none.
uint16_t no_effect(cd_drive*, pc::interrupt_frame&) {
    return dosabi::DOS_OK;
}

uint16_t refuse(cd_drive*, pc::interrupt_frame&) {
    return dosabi::DOS_ERROR_INVALID_FUNCTION;
}

// The disc is read only: a write is refused as on a write-protected disk.
uint16_t absolute_write(cd_drive*, pc::interrupt_frame&) {
    return dosabi::DOS_ERROR_WRITE_PROTECTED;
}

uint16_t drive_check(cd_drive*, pc::interrupt_frame& frame) {
    frame.ax = served_drive_number(frame.cx) != nullptr ? 1 : 0;
    frame.bx = DRIVE_CHECK_SIGNATURE;
    return dosabi::DOS_OK;
}

uint16_t version(cd_drive*, pc::interrupt_frame& frame) {
    frame.bx = VERSION_2_23;
    return dosabi::DOS_OK;
}

uint16_t drive_letters(cd_drive*, pc::interrupt_frame& frame) {
    const pc::far_address to = pc::make_far_address(frame.es, frame.bx);
    for (uint8_t at = 0; at < served.count; ++at) {
        dosabi::far_write8(pc::far_advance(to, at), served.drives[at].drive);
    }
    return dosabi::DOS_OK;
}

// Only the primary volume descriptor is read: that is the one preference
// there is to get, and the only one a set may ask for.
uint16_t descriptor_preference(cd_drive*, pc::interrupt_frame& frame) {
    if (frame.bx == PREFERENCE_GET) {
        frame.dx = PREFERENCE_PRIMARY;
        return dosabi::DOS_OK;
    }
    if (frame.bx == PREFERENCE_SET && frame.dx == PREFERENCE_PRIMARY) {
        return dosabi::DOS_OK;
    }
    return dosabi::DOS_ERROR_INVALID_FUNCTION;
}

// The driver is called with the request as the caller laid it out, the
// subunit set to the drive's unit; its status word tells the rest.
uint16_t device_request(cd_drive* cd, pc::interrupt_frame& frame) {
    send_to_driver(*cd, pc::make_far_address(frame.es, frame.bx));
    return dosabi::DOS_OK;
}

constexpr service_entry SERVICES[] = {
    {SERVICE_INSTALLATION_CHECK, names_drive::none, installation_check},
    {SERVICE_DRIVE_DEVICE_LIST, names_drive::none, drive_device_list},
    {SERVICE_COPYRIGHT_NAME, names_drive::in_cx, descriptor_name},
    {SERVICE_ABSTRACT_NAME, names_drive::in_cx, descriptor_name},
    {SERVICE_BIBLIOGRAPHIC_NAME, names_drive::in_cx, descriptor_name},
    {SERVICE_READ_DESCRIPTOR, names_drive::in_cx, read_descriptor},
    {SERVICE_DEBUGGING_ON, names_drive::none, no_effect},
    {SERVICE_DEBUGGING_OFF, names_drive::none, no_effect},
    {SERVICE_ABSOLUTE_READ, names_drive::in_cx, absolute_read},
    {SERVICE_ABSOLUTE_WRITE, names_drive::in_cx, absolute_write},
    {SERVICE_RESERVED, names_drive::none, refuse},
    {SERVICE_DRIVE_CHECK, names_drive::none, drive_check},
    {SERVICE_VERSION, names_drive::none, version},
    {SERVICE_DRIVE_LETTERS, names_drive::none, drive_letters},
    {SERVICE_DESCRIPTOR_PREFERENCE, names_drive::in_cx, descriptor_preference},
    {SERVICE_DIRECTORY_ENTRY, names_drive::in_cl, directory_entry},
    {SERVICE_DEVICE_REQUEST, names_drive::in_cx, device_request},
};

constexpr uint16_t LOW_BYTE = 0x00FF;

// The service's answer as the caller gets it: carry clear, or carry set
// with the error in AX.
void answer(pc::interrupt_frame& frame, uint16_t result) {
    if (result == dosabi::DOS_OK) {
        frame.flags &= static_cast<uint16_t>(~pc::FLAG_CARRY);
    } else {
        frame.ax = result;
        frame.flags |= pc::FLAG_CARRY;
    }
}

}  // namespace

bool handle_cdrom_service(pc::interrupt_frame& frame) {
    const uint8_t function = static_cast<uint8_t>(frame.ax);
    for (const service_entry& entry : SERVICES) {
        if (entry.function != function) {
            continue;
        }
        cd_drive* cd = nullptr;
        if (entry.how != names_drive::none) {
            cd = served_drive_number(entry.how == names_drive::in_cl ? frame.cx & LOW_BYTE
                                                                     : frame.cx);
            if (cd == nullptr) {
                answer(frame, dosabi::DOS_ERROR_INVALID_DRIVE);
                return true;
            }
        }
        answer(frame, entry.handler(cd, frame));
        return true;
    }
    answer(frame, dosabi::DOS_ERROR_INVALID_FUNCTION);
    return true;
}

bool serve_multiplex(pc::interrupt_frame& frame) {
    switch (static_cast<uint8_t>(frame.ax >> 8)) {
        case REDIRECTOR_FUNCTION:
            for (uint8_t at = 0; at < served.count; ++at) {
                if (handle_file_request(served.drives[at], frame)) {
                    return true;
                }
            }
            return false;
        case CDROM_FUNCTION:
            return handle_cdrom_service(frame);
    }
    return false;
}

}  // namespace cdx
