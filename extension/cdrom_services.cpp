// INT 2Fh function 15h: what programs ask an MSCDEX, answered for our one
// drive letter.
#include "extension/cdrom_services.h"

#include <cstddef>
#include "extension/far_fields.h"

#include "driver/request.h"
#include "extension/file_requests.h"

namespace cdx {

constexpr uint8_t SERVED_LETTERS = 1;
constexpr uint16_t SUBUNIT_OFFSET = offsetof(driver::request_header, subunit);

bool handle_cdrom_service(cd_drive& cd, pc::interrupt_frame& frame) {
    switch (uint8_t(frame.ax)) {
        case SERVICE_INSTALLATION_CHECK:
            frame.bx = SERVED_LETTERS;
            frame.cx = cd.drive;
            return true;
        case SERVICE_DRIVE_CHECK:
            frame.ax = frame.cx == cd.drive ? 1 : 0;
            frame.bx = DRIVE_CHECK_SIGNATURE;
            return true;
        case SERVICE_VERSION:
            frame.bx = VERSION_2_21;
            return true;
        case SERVICE_DRIVE_LETTERS:
            cdx::far_write8(pc::make_far_address(frame.es, frame.bx), cd.drive);
            return true;
        case SERVICE_DEVICE_REQUEST: {
            if (frame.cx != cd.drive) {
                frame.ax = pc::DOS_ERROR_INVALID_DRIVE;
                frame.flags |= pc::FLAG_CARRY;
                return true;
            }
            pc::far_address header = pc::make_far_address(frame.es, frame.bx);
            cdx::far_write8(pc::far_advance(header, SUBUNIT_OFFSET), 0);
            send_to_driver(cd, header);
            frame.flags &= uint16_t(~pc::FLAG_CARRY);
            return true;
        }
    }
    return false;
}

bool serve_multiplex(pc::interrupt_frame& frame) {
    switch (uint8_t(frame.ax >> 8)) {
        case REDIRECTOR_FUNCTION:
            return handle_file_request(served_drive, frame);
        case CDROM_FUNCTION:
            return handle_cdrom_service(served_drive, frame);
    }
    return false;
}

}  // namespace cdx
