// For ZKPLAY on the virtual PC (not for DOS): the machine's CD-ROM extension
// hands 1510h's requests to ZKCD_DRV.SYS's core, as if DOS had loaded the
// driver at boot with /Q, every drive of the six positions a unit.
#pragma once

#include "pc/pc.h"

namespace zkplay_host {

// Makes the driver's core the machine's CD-ROM driver. Its INIT runs at the
// first request, once the machine holds its settings; a reset of the
// machine has it run again at the next request.
void serve_with_driver();

// Answers one request as that driver does (its INIT first when due): for a
// test that lets the machine's resident extension call the driver.
void answer_driver_request(pc::far_address request);

}  // namespace zkplay_host
