// Chief header of the Tarnwick runtime: the machine state, the bus, the
// cycle counting with the vertical blank, the dispatcher and the hardware
// models. Each part lives in its own header; this one gathers them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/apu/apu.h"
#include "runtime/dispatch.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/pads.h"
#include "runtime/ppu/ppu.h"
#include "runtime/ppu/zapper.h"
#include "runtime/recomp_stack.h"
#include "runtime/snapshot.h"
#include "runtime/timing.h"
