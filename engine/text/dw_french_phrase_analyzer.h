#pragma once

#include "engine/foundation/dw_string_converter.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Ends acoustic phrases at punctuation marks and before a capitalised word that follows a full stop.
class FrenchPhraseAnalyzer {
 public:
  // Marks whose presence in a mark word ends the phrase there.
  static constexpr const char* PHRASE_END_MARKS = "!,.?";

  explicit FrenchPhraseAnalyzer(const StringConverter& lower) : lower_(lower) {}
  virtual ~FrenchPhraseAnalyzer() = default;

  // Leaves words in fixed acoustic phrases alone; always true.
  bool Analyze(StructuredText& text) const;

 private:
  const StringConverter& lower_;
};

}  // namespace dwsinger2
