// Chief header of the Tarnwick runtime: the machine state, the bus, the
// cycle counting with the vertical blank, the dispatcher and the hardware
// models. Each part lives in its own header; this one gathers them.
#pragma once

#include <cstddef>
#include <cstdint>

#if __has_include("runtime/machine.h")
#include "runtime/machine.h"
#endif
#if __has_include("runtime/timing.h")
#include "runtime/timing.h"
#endif
#if __has_include("runtime/dispatch.h")
#include "runtime/dispatch.h"
#endif
#if __has_include("runtime/recomp_stack.h")
#include "runtime/recomp_stack.h"
#endif
#if __has_include("runtime/mapper/mapper.h")
#include "runtime/mapper/mapper.h"
#endif
#if __has_include("runtime/ppu/ppu.h")
#include "runtime/ppu/ppu.h"
#endif
#if __has_include("runtime/ppu/zapper.h")
#include "runtime/ppu/zapper.h"
#endif
#if __has_include("runtime/apu/apu.h")
#include "runtime/apu/apu.h"
#endif
#if __has_include("runtime/snapshot.h")
#include "runtime/snapshot.h"
#endif
