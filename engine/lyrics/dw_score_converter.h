#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/lyrics/dw_lyric_converter_manager.h"

namespace dwsinger2 {

// The lyric front: walks the notes of a score, hands runs of unconverted sung notes to the voice's
// converters and gives rests their silence or pause phoneme.
class ScoreConverter {
 public:
  ScoreConverter() = default;
  // A front whose manager sets languages up with `rows`.
  explicit ScoreConverter(std::vector<LanguageRow> rows) : manager_(std::move(rows)) {}
  virtual ~ScoreConverter() { manager_.Clear(); }

  ScoreConverter(const ScoreConverter&) = delete;
  ScoreConverter& operator=(const ScoreConverter&) = delete;

  void Clear() { manager_.Clear(); }
  bool SetLanguages(const std::string& languages, const std::string& directory, const Configuration& configuration) {
    return manager_.SetLanguages(languages, directory, configuration);
  }
  bool SetLanguages(const std::string& languages, StreamDictionary& dictionary, const Configuration& configuration) {
    return manager_.SetLanguages(languages, dictionary, configuration);
  }

  // Extracts preset pronunciations, converts every run of notes that were not converted before the
  // call, then gives every unconverted rest "pau" beside a sung note, else the silence phoneme.
  // Notes converted before the call are left alone. Always true.
  virtual bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const;

  const ICharRange* GetCharRange(const std::string& encoding) const { return manager_.GetCharRange(encoding); }
  bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language, std::string& out) const {
    return manager_.GetLanguageDependentFlagStr(flag, language, out);
  }

 private:
  LyricConverterManager manager_;
};

}  // namespace dwsinger2
