#pragma once

#include <string>

#include "engine/lyrics/dw_bopomofo_to_pinyin_converter.h"
#include "engine/lyrics/dw_grapheme_to_pinyin_converter.h"
#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/lyrics/dw_pinyin_to_phoneme_converter.h"

namespace dwsinger2 {

class StreamDictionary;

// Taiwanese lyrics (language 4): bopomofo to pinyin, hanzi to pinyin, then pinyin to phonemes, with
// the data of the language folder "zh_TW".
class TaiwaneseLyricAnalyzer : public ILyricConverter {
 public:
  TaiwaneseLyricAnalyzer() = default;
  ~TaiwaneseLyricAnalyzer() override { Clear(); }
  TaiwaneseLyricAnalyzer(const TaiwaneseLyricAnalyzer&) = delete;
  TaiwaneseLyricAnalyzer& operator=(const TaiwaneseLyricAnalyzer&) = delete;

  // Loads "zh_TW/dict.bin" (a bopomofo, a hanzi and a syllable table) and the two models of "zh_TW".
  // False, with every stage empty, when something is missing, of another version or does not load.
  bool LoadDict(StreamDictionary& dictionary);
  // The same from the files of directory/zh_TW.
  bool LoadDict(const std::string& directory);
  void Clear();

  bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const override {
    return bopomofo_.Convert(encoding, first, last);
  }
  std::string GetSilStr() const override { return phoneme_.GetSilStr(); }
  bool IsSameLanguage(AnalysisLanguage language) const override { return phoneme_.IsSameLanguage(language); }
  bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language, std::string& out) const override {
    return phoneme_.GetLanguageDependentFlagStr(flag, language, out);
  }

  // Writes destination/zh_TW/dict.bin from source/zh_TW's "/taiwanese.table", "/kanji.table",
  // "/chinese.table" and "/taiwanese.conf", and copies the two models beside it.
  static bool CompileDict(const std::string& source_directory, const std::string& destination_directory);

 private:
  PinyinToPhonemeConverter phoneme_{AnalysisLanguage::TAIWANESE};
  GraphemeToPinyinConverter hanzi_{phoneme_};
  BopomofoToPinyinConverter bopomofo_{hanzi_};
};

}  // namespace dwsinger2
