#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/lyrics/dw_korean_info.h"
#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/lyrics/dw_phoneme_table.h"

namespace dwsinger2 {

class DictBundleReader;
class StreamDictionary;

// Converts hangul lyrics (Korean, language 5) into syllables: table syllables by longest match,
// long-vowel marks, the stretching of a syllable into a following note that only continues it,
// preset pronunciations and score-flag marks. Its data is one scrambled bundle, "ko_KR/dict.bin":
// versions, a configuration and the syllable table text.
class KoreanLyricAnalyzer : public ILyricConverter {
 public:
  inline static const std::string SIL_STR = "sil";
  inline static const std::string SCORE_MARKS = "SCORE_MARKS";
  inline static const std::string MACRON = "MACRON";
  inline static const std::string DICT_FILE = "/dict.bin";
  inline static const std::string TABLE_FILE = "/korean.table";
  inline static const std::string CONF_FILE = "/korean.conf";

  KoreanLyricAnalyzer() = default;
  ~KoreanLyricAnalyzer() override = default;

  // Drops the loaded data.
  void Clear();
  // Loads the bundle "ko_KR/dict.bin" of the dictionary. False, with nothing kept, for a missing
  // entry, a version other than 1.0, a configuration the language information refuses, an empty or
  // cut-short table, a table text that does not read, or a damaged stream.
  bool LoadDict(StreamDictionary& dictionary);
  // The same with the file `directory`/ko_KR/dict.bin.
  bool LoadDict(const std::string& directory);
  // Writes the bundle `target`/ko_KR/dict.bin from `source`/ko_KR/korean.table and
  // `source`/ko_KR/korean.conf. Both are read before the bundle is opened, so a missing source
  // leaves an existing bundle as it was. Folders are not created. False on any failure.
  static bool CompileDict(const std::string& source, const std::string& target);

  // Erases the first long-vowel mark, in list order, that begins `lyric`; false when none does.
  bool EraseMacron(std::string& lyric) const;
  const ICharRange* GetCharRange() const { return &char_range_; }

  // Writes the syllables of each note once it has seen the whole range, so that a note holding
  // only a long-vowel mark can stretch the syllable before it. A note whose lyric starts with text
  // the table lacks is left unconverted. The encoding is not looked at; always true.
  bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const override;
  std::string GetSilStr() const override { return SIL_STR; }
  bool IsSameLanguage(AnalysisLanguage language) const override { return language == AnalysisLanguage::KOREAN; }
  // Korean syllables carry no flag text: `out` is emptied for Korean.
  bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language, std::string& out) const override;

 private:
  class InfoAdder;

  bool LoadBundle(DictBundleReader& bundle);
  // Takes the first long-vowel mark, in list order, off the start of `lyric`; false when none begins it.
  bool SkipMacron(std::string_view& lyric) const;
  // Reads the hangul of one note; `previous` is the record of the note before it in the call, if any.
  void ConvertLyric(std::string_view lyric, InfoAdder* previous, InfoAdder& record, bool& valid) const;
  // Gives the note its preset syllables when its lyric reads as hangul throughout.
  void ConvertPreset(std::string_view lyric, const std::vector<std::vector<std::string>>& preset, InfoAdder& record,
                     bool& valid) const;

  KoreanInfo info_;
  Utf8CharRange char_range_;
  PhonemeTable phoneme_table_;
  std::vector<std::vector<std::string>> score_marks_;  // row k spells score-flag index k
  std::vector<std::string> macrons_;                   // long-vowel marks, never empty texts
};

}  // namespace dwsinger2
