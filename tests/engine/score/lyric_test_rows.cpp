/*
 * Implements a converter that turns plain lyric text into phonemes, and two rows that set up a
 * manager for Japanese. A row pairs the language with a load function; that function adds a
 * converter or analyser to the manager it is given, or returns false and adds nothing.
 */
#include "tests/engine/score/lyric_test_rows.h"

#include <memory>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "engine/foundation/dw_configuration.h"
#include "engine/lyrics/dw_japanese_language_row.h"
#include "engine/lyrics/dw_japanese_lyric_analyzer.h"

namespace dwsinger2 {
namespace {

std::vector<std::string> Split(const std::string& text, char delimiter) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  // An empty text gives no parts and a trailing delimiter adds none, but a doubled one gives an
  // empty part: "a||b" becomes "a", "" and "b".
  for (std::string part; std::getline(in, part, delimiter);) parts.push_back(part);
  return parts;
}

}  // namespace

bool SplitLyricConverter::Convert(const std::string&, ConvertableIterator first, ConvertableIterator last) const {
  for (ConvertableIterator it = first; it != last; ++it) {
    IConvertable& note = **it;
    if (note.IsRest() || note.IsConverted()) continue;
    // Rests and converted notes are skipped before this check, so "!" throws only for a note still
    // to be converted. Notes earlier in the range keep what they were given.
    if (note.GetLyric() == "!") throw std::runtime_error("SplitLyricConverter: refused lyric");
    std::vector<std::vector<std::string>> syllables = note.GetPresetPronunciation();
    if (syllables.empty()) {
      // The lyric "k,a|s,a" gives the syllables {k, a} and {s, a}, hence two AddInfo calls below.
      for (const std::string& syllable : Split(note.GetLyric(), '|')) syllables.push_back(Split(syllable, ','));
    }
    for (const std::vector<std::string>& names : syllables) {
      std::vector<ScorePhonemeInfo> phonemes;
      for (const std::string& name : names) {
        // The size test is needed because `find` also matches an empty name and a run such as
        // "ai".
        const bool vowel = name.size() == 1 && std::string("aiueo").find(name) != std::string::npos;
        phonemes.emplace_back(vowel ? ScorePhonemeInfo::TYPE_VOWEL : ScorePhonemeInfo::TYPE_CONSONANT, name, 0);
      }
      note.AddInfo(phonemes, note.GetLanguage(), info_);
    }
  }
  return true;
}

bool SplitLyricConverter::GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language,
                                                      std::string& out) const {
  // For another language `out` is left untouched.
  if (!IsSameLanguage(language)) return false;
  out = "#" + std::to_string(flag);
  return true;
}

LanguageRow SplitLyricRow(const std::string& info) {
  // `info` is captured by value because the function may run after the caller's string is gone.
  return {AnalysisLanguage::JAPANESE, [info](LyricConverterManager& manager, const LanguageData& data) {
            if (!data.configuration.Get("THROW").empty()) throw std::runtime_error("SplitLyricRow: load throws");
            if (!data.configuration.Get("FAIL").empty()) return false;
            manager.AddConverter(std::make_unique<SplitLyricConverter>(info));
            return true;
          }};
}

LanguageRow JapaneseAnalyzerRow() {
  return {AnalysisLanguage::JAPANESE, [](LyricConverterManager& manager, const LanguageData& data) {
            auto analyzer = std::make_unique<JapaneseLyricAnalyzer>(UTF_8_STRS);
            const std::string* directory = std::get_if<std::string>(&data.source);
            // The source holds either a directory or a stream dictionary; `get_if` gives null for
            // the latter.
            const bool loaded = directory != nullptr ? analyzer->LoadDict(*directory)
                                                     : analyzer->LoadDict(*std::get<StreamDictionary*>(data.source));
            if (!loaded) return false;
            manager.AddJapaneseAnalyzer(std::move(analyzer));
            return true;
          }};
}

}  // namespace dwsinger2
