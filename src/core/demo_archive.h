#pragma once

#include <cstdint>

#include "core/config_data.h"
#include "core/draw.h"
#include "util/datetime.h"

namespace zentrix {

// A synthetic archive for trying the program: `count` draws numbered from 1, 8 distinct numbers
// and an extra number each, one every 15 minutes from `start`. The same seed gives the same
// archive on every machine.
TDrawsArray MakeDemoDraws(int count, uint32_t seed, TDateTime start);

// An example stake cost and prize table (not a real lottery's), so that profits, ratings and
// graphs show something on a demo folder: put into the settings when they hold neither; true
// when it was put in.
bool SetDemoPrizes(TConfigData& data);

}  // namespace zentrix
