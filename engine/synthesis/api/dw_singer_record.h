#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

class DWSinger;
class ISynthesizerCreator;

// What a singer was given, kept so that a further singer can be set up to sing the same song: the voice it was
// built from, and each setting, the score and each curve as last given, in the order they were last given. A
// change replaces the earlier change of the same key only: a curve given before the score that follows it is
// still given before it.
class SingerRecord {
 public:
  // One change as it is made again on a further singer; its status number.
  using Replay = std::function<unsigned long(DWSinger&)>;
  struct Score {
    AnalyzedLabel label;
    // One name per phoneme of the label.
    std::vector<std::string> phonemes;
  };
  // One change kept: its key, how it is made again, and what it sets, so that a render can tell whether it sings
  // the same (a setting's value or values, a curve's values; nothing for the score, which the record keeps whole).
  struct Change {
    std::string key;
    Replay replay;
    std::shared_ptr<const std::vector<double>> values;
    // A curve cleared rather than set.
    bool clears = false;
  };
  // The record at one moment; it shares the changes, so taking one copies no curve.
  struct Snapshot {
    const ISynthesizerCreator* creator = nullptr;
    bool given_excitation = false;
    std::vector<std::shared_ptr<const Change>> changes;
    std::shared_ptr<const Score> score;
  };

  // After a successful build of the synthesizer: a new record on `creator`, which outlives the singer's synthesizer.
  void Start(const ISynthesizerCreator& creator, bool given_excitation);
  // Without a synthesizer: nothing is kept.
  void Clear();
  // Keeps `replay` as the last change of `key`, which sets `values` (or clears a curve).
  void Keep(const std::string& key, Replay replay, std::shared_ptr<const std::vector<double>> values = nullptr,
            bool clears = false);
  // Keeps the score as the last change of the score.
  void KeepScore(std::shared_ptr<const Score> score);
  Snapshot Take() const;

  // Builds `singer`'s synthesizer from the snapshot's voice and makes every change of the snapshot on it, in its
  // order; the first status that is not 0, else 0 (6 for an empty snapshot).
  static unsigned long SetUp(DWSinger& singer, const Snapshot& snapshot);

 private:
  // Keep with mutex_ held.
  void KeepLocked(Change change);

  mutable std::mutex mutex_;
  Snapshot record_;  // guarded by mutex_
};

}  // namespace dwsinger2
