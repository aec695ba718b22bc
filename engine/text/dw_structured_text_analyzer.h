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

}  // namespace dwsinger2
