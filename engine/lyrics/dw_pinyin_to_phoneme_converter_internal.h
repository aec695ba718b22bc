#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/lyrics/dw_diphthong_converter.h"
#include "engine/lyrics/dw_lyric_converter.h"

namespace dwsinger2::detail {

// A note that receives phonemes; one without target receives nothing.
class NoteUnit {
 public:
  NoteUnit(IConvertable* target, AnalysisLanguage language, unsigned char flags)
      : target_(target), language_(language), flags_(flags) {}

  // One AddInfo of the phonemes, each typed vowel when in `vowels` and consonant otherwise, with the
  // unit's flags and `tone` as the syllable's information.
  void Add(const std::vector<std::string>& phonemes, const std::string& tone, const std::set<std::string>& vowels) const;

 private:
  IConvertable* target_;  // not owned; may be null
  AnalysisLanguage language_;
  unsigned char flags_;
};

// The notes a syllable is waiting to be spread over, and the language they receive it in.
class NoteAdder {
 public:
  explicit NoteAdder(AnalysisLanguage language) : language_(language) {}
  virtual ~NoteAdder() = default;

  void Add(IConvertable* target, unsigned char flags) { units_.emplace_back(target, language_, flags); }
  std::vector<NoteUnit>& Units() { return units_; }

 private:
  AnalysisLanguage language_;
  std::vector<NoteUnit> units_;
};

// Spreads one syllable over `units`: the consonants before the first vowel and the vowel's front part
// go to the first unit, the vowel is held through the middle units (split by `rules`), and the last
// unit receives the rest, staying in the list; the units before it leave the list. With one unit it
// receives everything. An empty phoneme list over two or more units is skipped.
void ReflectToNotes(std::vector<NoteUnit>& units, const std::vector<std::string>& phonemes, const std::string& tone,
                    const std::set<std::string>& vowels, const DiphthongConverter& rules);

}  // namespace dwsinger2::detail
