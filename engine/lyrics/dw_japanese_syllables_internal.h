#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/lyrics/dw_japanese_lyric_analyzer.h"

namespace dwsinger2::detail {

// The syllables one note of a Japanese conversion collects before they are written into it.
class InfoAdder {
 public:
  using Syllable = std::vector<std::string>;

  InfoAdder(IConvertable& note, const std::string& closure, const JapaneseLyricAnalyzer::PhonemeJudge& judge,
            unsigned char flags)
      : note_(&note), closure_(closure), judge_(&judge), flags_(flags) {}
  virtual ~InfoAdder() = default;

  // Adds the phonemes of one table unit. The closure alone joins the last syllable (or starts the
  // first, which the next unit then joins); a reduced unit gives its consonant to the next unit.
  void AddSyllable(const Syllable& phonemes, bool reduced);
  // Keeps the last syllable's reduced vowel after all: a long-vowel mark followed it.
  void CancelMerge();
  void SetLongVowel() { long_vowel_ = true; }

  // `phonemes` is the closure phoneme alone.
  bool IsClosure(const Syllable& phonemes) const {
    return !closure_.empty() && phonemes.size() == 1 && phonemes.front() == closure_;
  }
  bool HasSyllables() const { return !syllables_.empty(); }
  Syllable& LastSyllable() { return syllables_.back(); }

  // Finishes a pending merge and writes one AddInfo per syllable into the note, dropping a leading
  // phoneme that repeats the vowel the syllable before ended with.
  void WriteOut();

 private:
  // Removes the phoneme at the drop index from `syllable`, when there is one.
  void DropReduced(Syllable& syllable) const;

  IConvertable* note_;  // not owned
  std::string closure_;
  const JapaneseLyricAnalyzer::PhonemeJudge* judge_;  // not owned
  bool merge_pending_ = false;
  std::optional<size_t> drop_index_;
  unsigned char flags_;
  bool long_vowel_ = false;
  std::vector<Syllable> syllables_;  // none of them empty
};

// Stretches the last syllable of `previous` into `current`, which has no syllable yet: the
// long-vowel table divides it, else a closure at its end moves on to `current`, else `current`
// sings its last phoneme. False when there is nothing to stretch.
bool Expand(InfoAdder& previous, InfoAdder& current, const MacronTable& table, const std::string& closure);

}  // namespace dwsinger2::detail
