#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datalib/dw_singer_data.h"
#include "engine/foundation/dw_xml_data.h"
#include "engine/synthesis/api/dw_score.h"

namespace dwsynthesisdata::detail {

// Longest parameter lane read (about 5.8 hours of 5 ms frames), and the most lane entries one load
// decodes in all, so that a few digits in a file cannot claim gigabytes.
inline constexpr unsigned long MAX_LANE_LENGTH = 1ul << 22;
inline constexpr unsigned long MAX_LANE_ENTRIES_PER_LOAD = 1ul << 25;

// Lane entries a load may still decode.
struct LaneBudget {
  unsigned long remaining = MAX_LANE_ENTRIES_PER_LOAD;
};

// The first element named `name` in document order, depth first from `start` itself; null when none.
const dwsinger2::XmlData* FindXml(const dwsinger2::XmlData* start, const std::string& name);

// "h:m:s" to seconds; without a colon 0, without a second colon the hours alone. Never throws.
double TimeStringToSec(const std::string& text);

// Fills an empty score from a song unit: marks at their clocks, rests in the gaps, notes split at
// every mark inside them, then a closing rest to one measure past the current one. 5 without
// Tempo, Beat or Score.
unsigned long ExtractScore(const dwsinger2::XmlData* unit, dwsinger2::DWScore& score);

// Replaces `values` with the decoded lane: Length entries of UNSET_VALUE overwritten by its Data and
// NoData runs. 5 for a Length beyond MAX_LANE_LENGTH or the budget.
unsigned long ExtractParametersFromXml(const dwsinger2::XmlData* lane, std::vector<double>& values,
                                       LaneBudget& budget);

// Reads a song unit's score, globals and lanes into a new record; 0 or the code of ExtractScore or
// of a lane.
unsigned long ReadSongUnit(const dwsinger2::XmlData* unit, LaneBudget& budget, std::unique_ptr<DWSingerData>& data);

}  // namespace dwsynthesisdata::detail
