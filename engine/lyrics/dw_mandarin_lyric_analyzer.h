#pragma once

#include <string>

#include "engine/lyrics/dw_grapheme_to_pinyin_converter.h"
#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/lyrics/dw_pinyin_to_phoneme_converter.h"

namespace dwsinger2 {

class StreamDictionary;

// Mandarin lyrics (language 3): hanzi to pinyin, then pinyin to phonemes, with the data of the
// language folder "zh_CN".
class MandarinLyricAnalyzer : public ILyricConverter {
 public:
  MandarinLyricAnalyzer() = default;
  ~MandarinLyricAnalyzer() override { Clear(); }
  MandarinLyricAnalyzer(const MandarinLyricAnalyzer&) = delete;
  MandarinLyricAnalyzer& operator=(const MandarinLyricAnalyzer&) = delete;

  // Loads "zh_CN/dict.bin" (a hanzi table and a syllable table) and the two models of "zh_CN". False,
  // with every stage empty, when something is missing, of another version or does not load.
  bool LoadDict(StreamDictionary& dictionary);
  // The same from the files of directory/zh_CN.
  bool LoadDict(const std::string& directory);
  void Clear();

  bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const override {
    return hanzi_.Convert(encoding, first, last);
  }
  std::string GetSilStr() const override { return phoneme_.GetSilStr(); }
  bool IsSameLanguage(AnalysisLanguage language) const override { return phoneme_.IsSameLanguage(language); }
  bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language, std::string& out) const override {
    return phoneme_.GetLanguageDependentFlagStr(flag, language, out);
  }

  // Writes destination/zh_CN/dict.bin from source/zh_CN's "/kanji.table", "/chinese.table" and
  // "/chinese.conf", and copies the two models beside it.
  static bool CompileDict(const std::string& source_directory, const std::string& destination_directory);

 private:
  PinyinToPhonemeConverter phoneme_{AnalysisLanguage::MANDARIN};
  GraphemeToPinyinConverter hanzi_{phoneme_};
};

}  // namespace dwsinger2
