// The object tests' fixture lives in the test kit.
#pragma once

#include "kit/objects_fixture.h"
