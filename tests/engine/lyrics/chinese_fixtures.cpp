#include "tests/engine/lyrics/chinese_fixtures.h"

#include "tests/support/dw_crf_model_writer.h"

namespace dwtest {

namespace {

constexpr unsigned int COLUMNS = 12;

// One unigram template that joins all twelve columns.
std::string RowTemplate() {
  std::string text = "U00:";
  for (unsigned int column = 0; column < COLUMNS; ++column) text += "%x[0," + std::to_string(column) + "]";
  return text;
}

}  // namespace

std::string SyllableRow(const std::string& letters) {
  std::string row;
  for (size_t i = 0; i < 6; ++i) row += i < letters.size() ? letters[i] : '-';
  const std::string tail = letters.size() > 6 ? letters.substr(letters.size() - 6) : letters;
  return row + std::string(6 - tail.size(), '-') + tail;
}

std::string EchoSyllableModel(const std::vector<std::string>& words) {
  CrfModelContent content;
  content.column_count = COLUMNS;
  content.templates = {RowTemplate()};
  content.labels = {"-"};
  for (const std::string& word : words) content.labels.push_back(SyllableRow(word));
  for (size_t i = 1; i < content.labels.size(); ++i) {
    std::vector<float> weights(content.labels.size(), 0.0f);
    weights[i] = 1.0f;
    content.features["U00:" + content.labels[i]] = weights;
  }
  return WriteCrfModel(content);
}

std::string ConstantSyllableModel(const std::string& label) {
  CrfModelContent content;
  content.column_count = COLUMNS;
  content.templates = {RowTemplate()};
  content.labels = {label};
  return WriteCrfModel(content);
}

}  // namespace dwtest
