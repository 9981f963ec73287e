// What the driver's DOS entry (sys_entry.cpp: the strategy and interrupt
// entries, their stacks and the processor check) and the driver's own
// file that binds its core to them (driver/zkcd_drv_entry.cpp: the device
// header and the two request handlers) give each other. The entry knows no
// driver: it calls the handler it is given, by these names.
#pragma once

#include <cstdint>

#include "pc/pc.h"

// The strategy entry's bytes (two moves and a return): the interrupt entry
// follows it this much later.
#define ZK_STRATEGY_BYTES 11

extern "C" {
// The end of the resident part and the top of the resident stack (the
// link script's).
extern uint8_t zk_resident_end[];
extern uint8_t zk_stack_top[];
// The stack top and the handler the interrupt entry takes for a request:
// INIT's own at first, which hands over the resident ones.
extern uint32_t zk_entry_stack;
extern void (*zk_request_handler)(pc::far_address request);
// The first request (INIT) and every later one, defined by the driver.
void zk_init_request(pc::far_address request);
void zk_handle_request(pc::far_address request);
}
