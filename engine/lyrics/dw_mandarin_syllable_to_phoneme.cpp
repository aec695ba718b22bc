/*
 * Predicts a syllable's phonemes from its letters by running two or three classifiers over one
 * shared feature row and joining their labels in model order. Each loader clears the models first
 * and again on failure, so a failed load leaves none behind.
 */
#include "engine/lyrics/dw_mandarin_syllable_to_phoneme.h"

#include <algorithm>

#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

void MandarinSyllableToPhoneme::Clear() {
  initial_.Clear();
  final_.Clear();
  third_.Clear();
}

bool MandarinSyllableToPhoneme::Load(const std::string& initial_path, const std::string& final_path) {
  Clear();
  if (initial_.Load(initial_path) && final_.Load(final_path)) return true;
  Clear();
  return false;
}

bool MandarinSyllableToPhoneme::Load(const std::string& initial_path, const std::string& final_path,
                                     const std::string& third_path) {
  // The two-model Load clears third_ too, so the third model has to be loaded after it.
  if (Load(initial_path, final_path) && third_.Load(third_path)) return true;
  Clear();
  return false;
}

bool MandarinSyllableToPhoneme::LoadFromStream(IInputStream& initial_stream, IInputStream& final_stream) {
  Clear();
  if (initial_.LoadFromStream(initial_stream) && final_.LoadFromStream(final_stream)) return true;
  Clear();
  return false;
}

bool MandarinSyllableToPhoneme::LoadFromStream(IInputStream& initial_stream, IInputStream& final_stream,
                                               IInputStream& third_stream) {
  if (LoadFromStream(initial_stream, final_stream) && third_.LoadFromStream(third_stream)) return true;
  Clear();
  return false;
}

bool MandarinSyllableToPhoneme::Estimate(const std::string& syllable, std::vector<std::string>& out) const {
  out.clear();
  size_t count = 0;
  while (count < syllable.size() && IsAlphabet(syllable[count])) ++count;
  if (count == 0) return false;
  // Only the leading letters count: "ma3" is estimated as "ma", and text that starts with a digit
  // is refused above.
  const std::string letters = syllable.substr(0, count);

  // The row holds the first letters left-aligned, then the last letters right-aligned. If
  // LETTER_COLUMNS were 4, "ma" would fill m, a, none, none, none, none, m, a, and "zhuang" would
  // fill z, h, u, a, u, a, n, g.
  std::vector<std::string> row;
  for (size_t i = 0; i < LETTER_COLUMNS; ++i) row.push_back(i < count ? letters.substr(i, 1) : NO_LETTER);
  // The last letters, right-aligned: the columns before a shorter word stay empty.
  const size_t tail = std::min(count, LETTER_COLUMNS);
  const size_t missing = LETTER_COLUMNS - tail;
  for (size_t i = 0; i < LETTER_COLUMNS; ++i) {
    row.push_back(i < missing ? NO_LETTER : letters.substr(count - tail + (i - missing), 1));
  }
  const std::vector<std::vector<std::string>> rows{row};

  std::vector<std::string> labels;
  for (const CrfClassifier* model : {&initial_, &final_, &third_}) {
    if (model == &third_ && !third_.IsLoaded()) break;
    // A later model's failure leaves the labels of earlier ones in `out`, so its content counts
    // only when the answer is true.
    if (!model->Estimate(rows, labels)) return false;
    for (const std::string& label : labels) {
      // NO_LETTER as a label adds no phoneme; if the models give nothing else, the answer is
      // false.
      if (label != NO_LETTER) out.push_back(label);
    }
  }
  return !out.empty();
}

}  // namespace dwsinger2
