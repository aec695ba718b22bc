#include "engine/lyrics/dw_lyric_converter_group.h"

#include <stdexcept>

namespace dwsinger2 {

void LyricConverterGroup::Add(const ILyricConverter* converter) {
  if (converter == nullptr) throw std::runtime_error("LyricConverterGroup::AddConf() NULL pointer");
  converters_.push_back(converter);
}

bool LyricConverterGroup::Convert(const std::string& encoding, ConvertableIterator first,
                                  ConvertableIterator last) const {
  for (const ILyricConverter* converter : converters_) ConvertWith(*converter, encoding, first, last);
  return true;
}

// Hands `converter` each stretch of notes between closing notes: notes already converted (before the
// call or by an earlier piece) and notes of a language it does not take. Notes that name no language
// go to every member until one converts them.
void LyricConverterGroup::ConvertWith(const ILyricConverter& converter, const std::string& encoding,
                                      ConvertableIterator first, ConvertableIterator last) const {
  const auto closes = [&converter](const IConvertable* note) {
    if (note->IsConverted()) return true;
    const AnalysisLanguage language = note->GetLanguage();
    return language != AnalysisLanguage::UNKNOWN && !converter.IsSameLanguage(language);
  };
  ConvertableIterator start = first;
  ConvertableIterator cursor = first;
  while (true) {
    while (cursor != last && !closes(*cursor)) ++cursor;
    if (start != cursor) converter.Convert(encoding, start, cursor);
    if (cursor == last) return;
    ++cursor;
    start = cursor;
  }
}

std::string LyricConverterGroup::GetSilStr() const {
  return converters_.empty() ? DEFAULT_SIL_STR : converters_.front()->GetSilStr();
}

bool LyricConverterGroup::IsSameLanguage(AnalysisLanguage language) const {
  for (const ILyricConverter* converter : converters_) {
    if (converter->IsSameLanguage(language)) return true;
  }
  return false;
}

bool LyricConverterGroup::GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language,
                                                      std::string& out) const {
  for (const ILyricConverter* converter : converters_) {
    if (converter->GetLanguageDependentFlagStr(flag, language, out)) return true;
  }
  return false;
}

}  // namespace dwsinger2
