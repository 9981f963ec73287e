// The atapi library: one IDE channel driven through its I/O ports, ATA
// task-file commands and ATAPI packet commands with status, phase and
// interrupt waits, the device operations built on them and the probe of a
// position.
#pragma once

#include "atapi/audio.h"
#include "atapi/channel.h"
#include "atapi/command.h"
#include "atapi/device.h"
#include "atapi/engine.h"
#include "atapi/probe.h"
#include "atapi/registers.h"
