#pragma once

#include <string>
#include <vector>

#include "engine/lyrics/dw_lyric_converter_manager.h"

namespace dwsinger2 {

// A converter for tests: a note's syllables are its preset pronunciation, or else its lyric split
// at "|" into syllables and at "," into phonemes; "a", "i", "u", "e" and "o" are vowels, every
// other name a consonant. Each syllable carries `info` and the note's language. It takes Japanese
// notes and notes without a language, and answers flag texts for Japanese only: "#" and the number.
// A lyric "!" makes Convert throw std::runtime_error.
class SplitLyricConverter : public ILyricConverter {
 public:
  explicit SplitLyricConverter(std::string info) : info_(std::move(info)) {}
  bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const override;
  std::string GetSilStr() const override { return "sil"; }
  bool IsSameLanguage(AnalysisLanguage language) const override { return language == AnalysisLanguage::JAPANESE; }
  bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language, std::string& out) const override;

 private:
  std::string info_;
};

// The Japanese row of a manager that sets up one SplitLyricConverter with `info`. It loads no
// file; a configuration key "FAIL" makes the load fail, "THROW" makes it throw.
LanguageRow SplitLyricRow(const std::string& info = "");

// The Japanese row with the Japanese lyric analyser alone, loaded from the data as the engine does.
LanguageRow JapaneseAnalyzerRow();

}  // namespace dwsinger2
