#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// A text-analysis pipeline: turns the words of a sentence into words with syllables of phonemes and
// phrase ends. `phonemes` is null, or the sentence's phoneme symbols in spoken order, pauses included,
// which the result must follow.
class IStructuredTextAnalyzer {
 public:
  virtual ~IStructuredTextAnalyzer() = default;
  virtual bool Analyze(StructuredText& text, const std::vector<std::string>* phonemes) = 0;
  // The character range of the texts the analyser reads; valid as long as the analyser.
  virtual const ICharRange* GetCharRange() const = 0;
};

// Turns an analyser's source files into its compiled dictionary.
class IDictCompiler {
 public:
  virtual ~IDictCompiler() = default;
  virtual bool LoadNotCompiledDict(const std::string& path) = 0;
  virtual bool SaveCompiledDict(const std::string& path) const = 0;
};

class IStructuredTextAnalyzerAndDictCompiler : public IStructuredTextAnalyzer, public IDictCompiler {};

// Cuts one written word into its syllables.
class ISyllableSeparator {
 public:
  virtual ~ISyllableSeparator() = default;
  // One entry per byte of `word`: the number of syllables that end right after that byte; the last entry
  // is at least 1. False when the word cannot be separated.
  virtual bool GetSyllableBoundaries(const std::string& word, std::vector<size_t>& boundaries) const = 0;
};

}  // namespace dwsinger2
