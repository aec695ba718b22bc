#pragma once

#include <string>

#include "engine/foundation/dw_crf_classifier.h"
#include "engine/foundation/dw_stream.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Labels every acoustic phrase of an analysed English text with a ToBI label from a CRF model. Each
// phrase is one row of 41 features: the punctuation after, the detailed POS, the POS and the word class
// of its first five and last five words (marks not counted), and its number of words.
class EnglishTobiAnalyzer {
 public:
  static constexpr unsigned long NUM_FEATURES = 41;
  static constexpr unsigned long NUM_WORDS_COLUMN = 40;
  static constexpr const char* EMPTY_FEATURE = "-";

  EnglishTobiAnalyzer() = default;
  EnglishTobiAnalyzer(const EnglishTobiAnalyzer&) = delete;
  EnglishTobiAnalyzer& operator=(const EnglishTobiAnalyzer&) = delete;
  virtual ~EnglishTobiAnalyzer() = default;

  void Clear() { model_.Clear(); }
  // Clear, then the binary CRF model.
  bool Load(const char* path);
  bool LoadFromStream(IInputStream& stream);

  // Writes the label of each phrase that has no "_tobi" yet into "_tobi" and "_lang_dependent_attr1";
  // the result of the model's estimate (which runs even when every phrase is labelled). Throws
  // std::logic_error without a model.
  bool Analyze(StructuredText& text) const;

 private:
  CrfClassifier model_;
};

}  // namespace dwsinger2
