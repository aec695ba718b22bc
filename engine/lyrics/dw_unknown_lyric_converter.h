#pragma once

#include <string>

#include "engine/lyrics/dw_lyric_converter.h"

namespace dwsinger2 {

// The converter of last resort: takes every language and gives each unconverted note its preset
// pronunciation, or the placeholder phoneme "xx" when it has none.
class UnknownLyricConverter : public ILyricConverter {
 public:
  inline static const std::string SIL_STR = "sil";
  inline static const std::string UNKNOWN_PHONEME = "xx";

  // Every phoneme it writes has an empty type and the score flags of the note's lyric. Always true.
  bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const override;
  std::string GetSilStr() const override { return SIL_STR; }
  bool IsSameLanguage(AnalysisLanguage) const override { return true; }
  // Clears `out` and answers true whatever the flag and language.
  bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language, std::string& out) const override;
};

}  // namespace dwsinger2
