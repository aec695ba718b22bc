#pragma once

#include <string>
#include <vector>

#include "engine/text/dw_structured_text.h"
#include "engine/text/dw_text_attribute.h"

namespace dwtest {

using Syllables = std::vector<std::vector<std::string>>;

// Appends a word with one syllable per inner list, its phonemes in order.
inline dwsinger2::StructuredText::Word& AppendWord(dwsinger2::StructuredText& text, const std::string& name,
                                                   const Syllables& syllables, bool is_mark = false) {
  dwsinger2::StructuredText::Word& word =
      text.data_manager.InsertWord(text.data_manager.GetNumWords(), name, is_mark, false);
  for (const std::vector<std::string>& phonemes : syllables) {
    word.syllables.emplace_back();
    for (const std::string& phoneme : phonemes) word.syllables.back().phonemes.emplace_back(phoneme, "v");
  }
  return word;
}

// The number of words of each acoustic phrase, in order.
inline std::vector<unsigned long> AcousticPhraseSizes(const dwsinger2::StructuredText& text) {
  std::vector<unsigned long> sizes;
  for (unsigned long i = 0; i < text.data_manager.GetNumAcousticPhrases(); ++i) {
    sizes.push_back(text.data_manager.GetAcousticPhrase(i).num_words);
  }
  return sizes;
}

// Splits the acoustic phrases so that they hold the given numbers of words.
inline void SetAcousticPhraseSizes(dwsinger2::StructuredText& text, const std::vector<unsigned long>& sizes) {
  using DataManager = dwsinger2::StructuredText::DataManager;
  unsigned long end = 0;
  for (unsigned long size : sizes) {
    end += size;
    text.data_manager.SetEndOfPhrase(end - 1, true, DataManager::ACOUSTIC_PHRASES);
  }
}

// The syllables of a word as "s,t,ae1|d" (symbols only).
inline std::string SyllableText(const dwsinger2::StructuredText::Word& word) {
  std::string text;
  for (size_t s = 0; s < word.syllables.size(); ++s) {
    if (s > 0) text += '|';
    for (size_t p = 0; p < word.syllables[s].phonemes.size(); ++p) {
      if (p > 0) text += ',';
      text += word.syllables[s].phonemes[p].phoneme;
    }
  }
  return text;
}

// An analysed English text: each word as "text/pos/word class/syllables ", then each acoustic phrase's
// ToBI label in brackets.
inline std::string EnglishAnalysis(const dwsinger2::StructuredText& text) {
  using dwsinger2::Attribute;
  using dwsinger2::StructuredText;
  std::string out;
  for (unsigned long i = 0; i < text.data_manager.GetNumWords(); ++i) {
    const StructuredText::Word& word = text.data_manager.GetWord(i);
    out += word.text + "/" + StructuredText::GetAttribute(word, Attribute::POS) + "/" +
           StructuredText::GetAttribute(word, Attribute::WORD_CLASS) + "/" + SyllableText(word) + " ";
  }
  for (unsigned long h = 0; h < text.data_manager.GetNumAcousticPhrases(); ++h) {
    const auto& phrase = text.data_manager.GetAcousticPhrase(h);
    out += "[" + StructuredText::GetAttribute(phrase, dwsinger2::Attribute_en_US::TOBI) + "]";
  }
  return out;
}

}  // namespace dwtest
