#pragma once

#include <mutex>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

namespace CommonUtilities {

// The cached tempo map of a tempo list: one entry per mark, in list order. The owner reads the vectors only
// while holding mutex_, and treats an empty tempos_ as not yet built.
struct TempoInfo {
  // Rebuilds the vectors from the marks' "Clock" and "Tempo"; an invalid or empty list leaves them empty.
  // The span before the first mark counts at 120 quarter notes per minute.
  void Initialize(const juce::ValueTree& tempoList);
  // Empties the vectors.
  void Clear();

  std::mutex mutex_;
  std::vector<double> tempos_;         // guarded by mutex_; quarter notes per minute
  std::vector<int> clocks_;            // guarded by mutex_; ticks
  std::vector<double> start_seconds_;  // guarded by mutex_
};

}  // namespace CommonUtilities
