#pragma once

#include <string>
#include <vector>

#include <juce_core/juce_core.h>

namespace LabFileCreator {

// Writes a track's phoneme timing as a label file: one "start end name" line per phoneme, times in units of
// 100 ns. `times` holds five values per phoneme, the fifth being the phoneme's end in seconds. Rests ("sil",
// "br") after the first phoneme become "pau", and runs of them merge into one line, except the last record.
// Too few times or no phonemes write nothing. The file is replaced only when the whole new content reached the
// disk; otherwise it is left as it was. True when the whole file was written.
bool CreateLabFile(const std::vector<double>& times, const std::vector<std::string>& phonemes, const juce::File& file);

// Seconds in 100-ns units, truncated; negative and non-finite times count as 0, times too large as the most.
juce::uint64 ToLabTime(double seconds);

}  // namespace LabFileCreator
