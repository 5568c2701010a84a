#pragma once

#include <vector>

#include "core/game.h"
#include "present/info_dialog.h"
#include "util/event.h"

namespace zentrix {

// What a change of the configuration affects: the statistics rebuild their method list and the
// full-set files of these groups.
struct TConfigChange {
    bool matrixCols = false;
    bool channelSize = false;
    bool segments = false;
    bool shredding = false;
};

// The information dialog asks for the statistic rows of 8 numbers: position is the draw's array
// index, or DrawsOffset for a combination; isDraw says the numbers are the draw's at that
// position (a draw's own values, such as its extra number, are then read from the draw).
struct TInfoRowsQuery {
    TComb numbers{};
    int position = 0;
    bool sorted = false;
    bool isDraw = false;
};

// What the session asks its parts: each subscriber appends its rows to the information dialog's
// properties. Changes go through the change channel (session_change.h).
struct TSessionQueries {
    TEvent<const TInfoRowsQuery&, std::vector<TInfoProperty>&> infoRows;
};

}  // namespace zentrix
