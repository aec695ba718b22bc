#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/foundation/dw_crf_classifier.h"
#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Guesses the phonemes of a pinyin syllable from its letters with CRF models: the initial model
// names the initial consonant, the final model the final, an optional third model one more part.
class MandarinSyllableToPhoneme {
 public:
  // The letter columns of the feature row: the first six letters and, right-aligned, the last six.
  static constexpr size_t LETTER_COLUMNS = 6;
  inline static const std::string NO_LETTER = "-";

  virtual ~MandarinSyllableToPhoneme() = default;

  void Clear();
  // Each load clears all three models first; on any failure all three are cleared again.
  bool Load(const std::string& initial_path, const std::string& final_path);
  bool Load(const std::string& initial_path, const std::string& final_path, const std::string& third_path);
  bool LoadFromStream(IInputStream& initial_stream, IInputStream& final_stream);
  bool LoadFromStream(IInputStream& initial_stream, IInputStream& final_stream, IInputStream& third_stream);

  // `out` receives the labels other than NO_LETTER that the initial, the final and (when loaded) the
  // third model give the syllable's leading ASCII letters. False when the syllable starts with no
  // letter, a model fails, or no label remains. Throws std::logic_error when the two models are not loaded.
  bool Estimate(const std::string& syllable, std::vector<std::string>& out) const;

 private:
  CrfClassifier initial_;
  CrfClassifier final_;
  CrfClassifier third_;
};

}  // namespace dwsinger2
