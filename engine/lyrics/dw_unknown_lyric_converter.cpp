/*
 * Gives unconverted notes phonemes without analysing any language: their preset syllables as
 * written, or UNKNOWN_PHONEME when there are none.
 */
#include "engine/lyrics/dw_unknown_lyric_converter.h"

#include "engine/lyrics/dw_score_flags.h"

namespace dwsinger2 {

bool UnknownLyricConverter::Convert(const std::string&, ConvertableIterator first, ConvertableIterator last) const {
  for (ConvertableIterator it = first; it != last; ++it) {
    IConvertable& note = **it;
    if (note.IsConverted()) continue;
    std::string lyric = note.GetLyric();
    // Only the flags are wanted; the stripped lyric is a local copy, and the note keeps its own
    // text.
    const unsigned char flags = AnalyzeScoreFlags(lyric, nullptr);
    // A copy, since writing syllables into the note may change what it holds.
    const std::vector<std::vector<std::string>> preset = note.GetPresetPronunciation();
    if (preset.empty()) {
      note.AddInfo({ScorePhonemeInfo("", UNKNOWN_PHONEME, flags)}, AnalysisLanguage::UNKNOWN, "");
      continue;
    }
    for (const std::vector<std::string>& syllable : preset) {
      std::vector<ScorePhonemeInfo> phonemes;
      phonemes.reserve(syllable.size());
      for (const std::string& name : syllable) phonemes.emplace_back("", name, flags);
      // One call per syllable, so a note with two preset syllables receives two, both carrying the
      // same score flags.
      note.AddInfo(phonemes, AnalysisLanguage::UNKNOWN, "");
    }
  }
  return true;
}

// Reports success with an empty string for every flag and language, clearing whatever the caller
// left in the output.
bool UnknownLyricConverter::GetLanguageDependentFlagStr(unsigned long, AnalysisLanguage, std::string& out) const {
  out.clear();
  return true;
}

}  // namespace dwsinger2
