#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/text/dw_structured_text_analyzer.h"

namespace dwtest {

// A text analyser that replaces the words of the text it is given with scripted words, and records
// what it was given.
class ScriptedTextAnalyzer : public dwsinger2::IStructuredTextAnalyzer {
 public:
  // One analysed word: its syllables as a pronunciation string ("hh,ah|l,ow"; empty for none) and
  // one "_lang_dependent_flag" value per syllable (missing or empty: the attribute is absent).
  struct Word {
    Word(std::string word_text, std::string word_pronunciation = "", std::vector<std::string> syllable_flags = {},
         bool mark = false)
        : text(std::move(word_text)),
          pronunciation(std::move(word_pronunciation)),
          flags(std::move(syllable_flags)),
          is_mark(mark) {}

    std::string text;
    std::string pronunciation;
    std::vector<std::string> flags;
    bool is_mark;
  };
  static Word Mark(std::string text) { return {std::move(text), "", {}, true}; }

  // The words every later Analyze answers with.
  ScriptedTextAnalyzer& Answer(std::vector<Word> words) {
    words_ = std::move(words);
    return *this;
  }
  // Every later Analyze records its text and answers false, leaving the text alone.
  ScriptedTextAnalyzer& Fails() {
    fails_ = true;
    return *this;
  }

  bool Analyze(dwsinger2::StructuredText& text, const std::vector<std::string>* phonemes) override;
  const dwsinger2::ICharRange* GetCharRange() const override { return &range_; }

  // The text of every Analyze call, its no-connection mark, and whether phonemes were given.
  const std::vector<std::string>& Texts() const { return texts_; }
  const std::vector<std::string>& Marks() const { return marks_; }
  bool GotPhonemes() const { return got_phonemes_; }

 private:
  std::vector<Word> words_;
  bool fails_ = false;
  std::vector<std::string> texts_;
  std::vector<std::string> marks_;
  bool got_phonemes_ = false;
  dwsinger2::Utf8CharRange range_;
};

}  // namespace dwtest
