#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/text/dw_structured_text.h"

namespace dwtest {

// A configuration read from key = value text.
inline dwsinger2::Configuration ParseConfiguration(const std::string& text) {
  dwsinger2::Configuration configuration;
  dwsinger2::ConverterFromStringToInputStream stream(text);
  configuration.LoadFromStream(stream);
  return configuration;
}

// A text holding one unseparated word, as the lyric side hands a sentence over.
inline void SetSentence(dwsinger2::StructuredText& text, const std::string& sentence) {
  text.data_manager.Clear();
  text.data_manager.InsertWord(0, sentence, false, false);
}

// Each word as "<text>" for a mark word, else "text" followed by its parts in braces when it has more
// than one: "l'homme{l|'|homme}".
inline std::vector<std::string> DescribeWords(const dwsinger2::StructuredText& text) {
  std::vector<std::string> words;
  for (unsigned long i = 0; i < text.data_manager.GetNumWords(); ++i) {
    const dwsinger2::StructuredText::Word& word = text.data_manager.GetWord(i);
    if (word.is_mark) {
      words.push_back("<" + word.text + ">");
      continue;
    }
    std::string described = word.text;
    if (word.parts.size() > 1) {
      described += "{";
      for (std::size_t p = 0; p < word.parts.size(); ++p) described += (p == 0 ? "" : "|") + word.parts[p].text;
      described += "}";
    }
    words.push_back(described);
  }
  return words;
}

// A word's syllables as "(l,e)(z)".
inline std::string DescribeSyllables(const dwsinger2::StructuredText::Word& word) {
  std::string described;
  for (const dwsinger2::StructuredText::Syllable& syllable : word.syllables) {
    described += "(";
    for (std::size_t p = 0; p < syllable.phonemes.size(); ++p) {
      described += (p == 0 ? "" : ",") + syllable.phonemes[p].phoneme;
    }
    described += ")";
  }
  return described;
}

// The syllables of every spoken word, joined by blanks.
inline std::string DescribeSpokenSyllables(const dwsinger2::StructuredText& text) {
  std::string described;
  for (unsigned long i = 0; i < text.data_manager.GetNumWords(); ++i) {
    const dwsinger2::StructuredText::Word& word = text.data_manager.GetWord(i);
    if (word.is_mark) continue;
    described += (described.empty() ? "" : " ") + DescribeSyllables(word);
  }
  return described;
}

// The indexes of the words that end an acoustic phrase, the last word included.
inline std::vector<unsigned long> AcousticPhraseEnds(const dwsinger2::StructuredText& text) {
  std::vector<unsigned long> ends;
  for (unsigned long i = 0; i < text.data_manager.GetNumWords(); ++i) {
    if (text.data_manager.IsEndOfAcousticPhrase(&text.data_manager.GetWord(i))) ends.push_back(i);
  }
  return ends;
}

}  // namespace dwtest
