#pragma once

#include <string>
#include <vector>

#include "engine/lyrics/dw_lyric_converter.h"

namespace dwsinger2 {

// A converter made of other converters, tried one after the other over the stretches of notes whose
// language each takes. It does not own its members.
class LyricConverterGroup : public ILyricConverter {
 public:
  // Throws std::runtime_error for a null converter.
  void Add(const ILyricConverter* converter);
  void Clear() { converters_.clear(); }

  // Each member in turn receives, one piece at a time, the unconverted stretches of the range whose
  // notes name no language or one the member takes. Always true.
  bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const override;
  // The first member's; "sil" for an empty group.
  std::string GetSilStr() const override;
  bool IsSameLanguage(AnalysisLanguage language) const override;
  // The answer of the first member that answers true.
  bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language, std::string& out) const override;

 private:
  void ConvertWith(const ILyricConverter& converter, const std::string& encoding, ConvertableIterator first,
                   ConvertableIterator last) const;

  std::vector<const ILyricConverter*> converters_;
};

}  // namespace dwsinger2
