#pragma once

#include <map>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

// The one clip every editing lane shares: the content last cut or copied, tagged with the id of the lane that
// made it so a paste can tell which lane may take it. Share it with juce::SharedResourcePointer<Clipboard>.
// Message thread only.
class Clipboard {
 public:
  static inline const juce::Identifier CLIPPED_SOURCE_NAME{"ClippedSource"};
  static inline const juce::Identifier DURATION_INDEX_NAME{"DurationIndex"};

  // Replaces the whole clip by a deep copy of `tree` (none when it is invalid) and `curves` under `sourceId`.
  void Set(int sourceId, const juce::ValueTree& tree, const std::map<int, std::vector<double>>& curves);
  // Copies of the clip; leaves every output untouched while nothing was ever set.
  void Get(int& sourceId, juce::ValueTree& tree, std::map<int, std::vector<double>>& curves) const;
  bool IsClipped(int sourceId) const;
  // Whether one of the four mark lanes (tempo, key, time signature, dynamics) made the clip.
  bool IsMarkClipped() const;

 private:
  int ClippedSource() const;

  juce::ValueTree clip_;
  std::map<int, std::vector<double>> curves_;
};
