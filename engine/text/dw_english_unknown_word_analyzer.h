#pragma once

#include <string>

#include "engine/foundation/dw_crf_classifier.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_streamable_decision_tree.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Pronounces English text that no dictionary knows: a CRF model cuts the letters into syllables, then
// three decision trees give each syllable its onset consonants, its vowels and its coda consonants.
// The first vowel phoneme of a call gets the stress digit "1", every later one "0".
class EnglishUnknownWordAnalyzer : public IStreamReadable, public IStreamWritable {
 public:
  // A letter labelled with it ends a syllable.
  static constexpr const char* SYLLABLE_END_LABEL = "1";

  // The syllable model is shared with its owner, which loads it; this analyser only reads it.
  explicit EnglishUnknownWordAnalyzer(const CrfClassifier& syllable_model) : syllable_model_(&syllable_model) {}
  EnglishUnknownWordAnalyzer(const EnglishUnknownWordAnalyzer&) = delete;
  EnglishUnknownWordAnalyzer& operator=(const EnglishUnknownWordAnalyzer&) = delete;
  ~EnglishUnknownWordAnalyzer() override { Clear(); }

  void Clear();
  // Loads "/g2p_l", "/g2p_v" and "/g2p_r" (".tree" with ".desc") from `folder`; false, with all three
  // trees empty, when one fails or the folder is null.
  bool Load(const char* folder);

  // Appends the syllables of the letters of `text` to the word. True when every syllable was converted;
  // a text without letters adds nothing. False when the syllable model fails (nothing added) or a tree
  // gives no answer (the syllables before stay). Throws std::logic_error when the model's label count
  // differs from the letter count.
  bool Analyze(std::string text, StructuredText::Word& word) const;

  // The onset, vowel and coda trees.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  const CrfClassifier* syllable_model_;
  StreamableDecisionTree onset_tree_;
  StreamableDecisionTree vowel_tree_;
  StreamableDecisionTree coda_tree_;
};

}  // namespace dwsinger2
