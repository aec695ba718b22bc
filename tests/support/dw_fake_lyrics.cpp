/*
 * Records what passes between notes and converters so that tests can compare it. A converter logs
 * the encoding and lyrics of each piece, then, if told to convert, hands every note one syllable
 * through AddInfo; from then on the note counts as converted, and Describe turns its syllables
 * into text.
 */
#include "tests/support/dw_fake_lyrics.h"

#include <algorithm>
#include <cstdio>

#include "engine/lyrics/dw_preset_pronunciation.h"

namespace dwtest {

using dwsinger2::AnalysisLanguage;

bool FakeNote::AnalyzePresetPronunciation(const dwsinger2::ICharRange* range) {
  ++preset_calls_;
  last_range_ = range;
  // A preset already held is kept and reported as success without parsing the lyric again, though
  // the call is still counted.
  if (!preset_.empty()) return true;
  return dwsinger2::AnalyzePronunciation(lyric_, preset_, range);
}

std::string FakeNote::Describe() const {
  std::string text;
  for (const Syllable& syllable : syllables_) {
    // Every syllable adds at least "@" and ":", so the text is empty only before the first.
    if (!text.empty()) text += " | ";
    std::string phonemes;
    for (const dwsinger2::ScorePhonemeInfo& phoneme : syllable.phonemes) {
      char flags[3];
      std::snprintf(flags, sizeof flags, "%02x", phoneme.GetScoreFlag());
      if (!phonemes.empty()) phonemes += ",";
      phonemes += phoneme.GetType() + "/" + phoneme.GetPhoneme() + "/" + flags;
    }
    text += phonemes + "@" + std::to_string(static_cast<int>(syllable.language)) + ":" + syllable.info;
  }
  return text;
}

std::vector<dwsinger2::IConvertable*> Pointers(std::vector<FakeNote>& notes) {
  std::vector<dwsinger2::IConvertable*> pointers;
  // These point into the vector's own storage, so growing `notes` afterwards can leave them
  // dangling.
  for (FakeNote& note : notes) pointers.push_back(&note);
  return pointers;
}

bool FakeConverter::Convert(const std::string& encoding, dwsinger2::ConvertableIterator first,
                            dwsinger2::ConvertableIterator last) const {
  encodings_.push_back(encoding);
  std::vector<std::string>& piece = pieces_.emplace_back();
  for (auto it = first; it != last; ++it) {
    piece.push_back((*it)->GetLyric());
    if (converts_) (*it)->AddInfo({dwsinger2::ScorePhonemeInfo("v", name_, 0)}, (*it)->GetLanguage(), "");
  }
  return true;
}

bool FakeConverter::IsSameLanguage(AnalysisLanguage language) const {
  return std::find(languages_.begin(), languages_.end(), language) != languages_.end();
}

bool FakeConverter::GetLanguageDependentFlagStr(unsigned long, AnalysisLanguage language, std::string& out) const {
  if (!IsSameLanguage(language)) return false;
  out = flag_str_;
  return true;
}

}  // namespace dwtest
