#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/english_data/dw_english_alignment.h"

namespace dwtools {

// What the onset, vowel and coda trees answer for one syllable: its consonants before the first vowel, its
// vowels and its consonants after the last vowel, each joined by "/", or "-" for none.
struct SyllableAnswers {
  std::string onset;
  std::string vowel;
  std::string coda;
};
SyllableAnswers AnswersOf(const PhonemeSyllable& syllable);

// The training set of one tree for wagon: one row a line, the answer first, then the features.
class WagonTable {
 public:
  // `numeric_columns` of the features come first and are numbers.
  WagonTable(std::string answer_name, std::vector<std::string> feature_names, size_t numeric_columns);

  // Throws std::invalid_argument when the row has another number of features than names, or a value that
  // wagon cannot read as one token.
  void Add(const std::string& answer, const std::vector<std::string>& features);

  const std::string& Data() const { return data_; }
  // The description wagon reads: the answer with its values, the numeric columns as "float" and every other
  // column with the values it took.
  std::string WagonDescription() const;
  // The description the engine reads: one list a column, named only.
  std::string Description() const;

 private:
  std::string answer_name_;
  std::vector<std::string> feature_names_;
  size_t numeric_columns_;
  std::set<std::string> answers_;
  std::vector<std::set<std::string>> values_;
  std::string data_;
};

// The column names of the onset, vowel and coda trees, in feature order.
const std::vector<std::string>& OnsetFeatureNames();
const std::vector<std::string>& VowelFeatureNames();
const std::vector<std::string>& CodaFeatureNames();

// A tree wagon wrote, with every leaf's distribution dropped so that it keeps only its answer, one question
// a line. Throws std::runtime_error when the text is not a tree.
std::string CompactWagonTree(const std::string& wagon_tree);

}  // namespace dwtools
