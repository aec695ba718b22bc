#pragma once

// Tempo marks from a host tempo map.

#include <vector>

#include "app/ara/ara_model_objects.h"

namespace dwara {

// One tempo mark of a song: from `clock` (ticks, 960 a quarter note) on, `tempo` quarter notes a minute.
struct TempoMapMark {
  int clock = 0;
  double tempo = 0.0;
};

// One mark per pair of neighbouring entries: at the first entry's quarter position, with the pair's tempo. A
// pair that does not move forward in time and in quarters, whose tempo is not finite or whose clock lies
// beyond the int range gives none; the last entry gives none.
std::vector<TempoMapMark> TempoMarksOf(const std::vector<ARAContentTempoEntry>& entries);

// The marks of a context's tempo map; none while the host cannot give its entries.
std::vector<TempoMapMark> ReadTempoMarks(const ARAMusicalContext& context);

}  // namespace dwara
