// The recording metasprite set lives in the test kit.
#pragma once

#include "kit/draw_probe.h"
