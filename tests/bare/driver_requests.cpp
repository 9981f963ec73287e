// INIT and READ LONG requests to the driver core.
#include "tests/bare/driver_requests.h"

#include "driver/driver.h"

namespace bare_tests {

namespace {

// Where the requests and the INIT line go: free conventional memory below
// the kernel; where DOS would have loaded the driver.
constexpr pc::far_address REQUEST = pc::make_far_address(0x3000, 0x0000);
constexpr pc::far_address COMMAND_LINE = pc::make_far_address(0x3000, 0x0100);
constexpr pc::far_address HEADER_ADDRESS = pc::make_far_address(0x0C00, 0x0000);

// The unit the requests go to.
uint8_t current_unit = 0;
dosabi::device_header header = driver::file_header(0, 0);

template <typename Request>
uint16_t send(Request& request) {
    request.header.length = sizeof request;
    request.header.subunit = current_unit;
    pc::far_copy_out(REQUEST, &request, sizeof request);
    driver::handle_request(REQUEST);
    pc::far_copy_in(REQUEST, &request, sizeof request);
    return request.header.status;
}

}  // namespace

const dosabi::device_header& driver_header() {
    return header;
}

uint16_t init_driver(uint8_t position, uint8_t second_position) {
    driver::attach_image({&header, HEADER_ADDRESS, HEADER_ADDRESS});
    char line[] = "ZKCD_DRV.SYS /D:TORV_ZK0 /I:00\r\n";
    line[sizeof line - 5] = static_cast<char>('0' + position);
    line[sizeof line - 4] = second_position == 0 ? '\r' : static_cast<char>('0' + second_position);
    pc::far_copy_out(COMMAND_LINE, line, sizeof line);
    current_unit = 0;
    dosabi::init_request request{};
    request.header.command = dosabi::COMMAND_INIT;
    request.command_line = COMMAND_LINE;
    return send(request);
}

void set_driver_unit(uint8_t unit) {
    current_unit = unit;
}

uint16_t driver_read(uint32_t sector, uint16_t count) {
    dosabi::read_request request{};
    request.header.command = dosabi::COMMAND_READ_LONG;
    request.addressing_mode = dosabi::ADDRESSING_HSG;
    request.transfer_address = DRIVER_DATA;
    request.sector_count = count;
    request.start_sector = sector;
    return send(request);
}

}  // namespace bare_tests
