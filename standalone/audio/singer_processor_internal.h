#pragma once

// Helpers of the singer track's state restore that tests reach; callers use SingerProcessor.

#include <vector>

#include <juce_data_structures/juce_data_structures.h>

namespace singer_state_detail {

// The values a saved "Timing" list stores, by position: "Length" entries, each -2e10 unless a "Data" child
// with a double "Value" sets it. A child's int "Index" moves the running position; indices outside the list
// set nothing. Empty for a list without an int "Length" or with one out of range.
std::vector<double> StoredTimingValues(const juce::ValueTree& timing);

// Whether a "Timing" list's int "Length" is negative or beyond the curve cap: such a list sets no timing.
bool IsTimingLengthOutOfRange(const juce::ValueTree& timing);

}  // namespace singer_state_detail
