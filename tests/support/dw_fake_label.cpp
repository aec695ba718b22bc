/*
 * Parses the text of each line into the context at the same index, so lines and contexts stay
 * parallel; the phoneme-list factory only composes lines and goes through the same constructor.
 */
#include "tests/support/dw_fake_label.h"

#include <stdexcept>

namespace dwtest {

FakeLabel::FakeLabel(const std::vector<Line>& lines) : lines_(lines) {
  for (const Line& line : lines_) {
    dwsinger2::AnalyzedContext& context = contexts_.emplace_back();
    if (!analyzer_.Analyze(line.text, context))
      throw std::invalid_argument("FakeLabel: \"" + line.text + "\" does not fit " + FORMAT);
  }
}

FakeLabel FakeLabel::FromPhonemes(const std::vector<std::string>& phonemes, const std::vector<double>& ends,
                                  dwsinger2::AnalysisLanguage language) {
  if (ends.size() != phonemes.size()) throw std::invalid_argument("FakeLabel: one end time per phoneme");
  std::vector<Line> lines;
  for (std::size_t i = 0; i < phonemes.size(); ++i) {
    const std::string previous = i == 0 ? "xx" : phonemes[i - 1];
    const std::string next = i + 1 == phonemes.size() ? "xx" : phonemes[i + 1];
    // Phonemes "a", "k" with ends 5, 9 give "xx-a+k" from 0 to 5 and "a-k+xx" from 5 to 9.
    lines.push_back({previous + "-" + phonemes[i] + "+" + next, i == 0 ? 0.0 : ends[i - 1], ends[i], language});
  }
  return FakeLabel(lines);
}

}  // namespace dwtest
