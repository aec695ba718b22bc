/*
 * Prepares the input of wagon and shrinks its output. Syllables are split into three answers, and
 * a table gathers rows of answer and features while noting the distinct values, from which the
 * description for wagon is built once the rows are in. In the other direction, a finished tree is
 * parsed as nested lists and written again recursively, with its questions kept and its leaves cut
 * down to their answers.
 */
#include "tools/english_g2p/dw_g2p_training.h"

#include <memory>
#include <stdexcept>

#include "engine/foundation/dw_lisp_reader.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "tools/english_data/dw_cmu_lexicon.h"

namespace dwtools {

namespace {

// The "-" stands in for an empty part because a row is split at blanks: an empty answer would
// vanish and shift the columns, and Add rejects it.
std::string JoinOrNone(const std::vector<std::string>& phonemes) {
  if (phonemes.empty()) return "-";
  std::string joined;
  for (const std::string& phoneme : phonemes) joined += (joined.empty() ? "" : "/") + phoneme;
  return joined;
}

// One token of a wagon row or description: no blanks, parentheses, quotes or semicolons.
bool IsPlainToken(const std::string& value) {
  return !value.empty() && value.find_first_of(" \t\r\n()\";") == std::string::npos;
}

std::string ValueList(const std::string& name, const std::set<std::string>& values) {
  std::string list = "(" + name;
  for (const std::string& value : values) list += " " + value;
  return list + ")";
}

// Steps to a sibling that has to exist, so a question cut short ends in an exception instead of a
// null dereference further on.
const dwsinger2::LispData* Next(const dwsinger2::LispData* node) {
  if (node == nullptr || node->GetNext() == nullptr) throw std::runtime_error("a question without both answers");
  return node->GetNext();
}

// The node whose elements start at `first`: a leaf (one list whose last element is the answer) or a question
// (name, operator and operand) with its "yes" and "no" subtrees.
void AppendNode(const dwsinger2::LispData* first, std::string& text) {
  if (first == nullptr || !first->IsList()) throw std::runtime_error("a node that is no list");
  // A node with a single element is a leaf: (((a 0.25) (b 0.75) b)) is written as ((b)).
  if (first->GetNext() == nullptr) {
    const dwsinger2::LispData* last = first->GetList();
    while (last->GetNext() != nullptr) last = last->GetNext();
    if (last->IsList()) throw std::runtime_error("a leaf without its answer");
    text += "((" + last->GetText() + "))";
    return;
  }
  const dwsinger2::LispData* name = first->GetList();
  const dwsinger2::LispData* op = Next(name);
  const dwsinger2::LispData* operand = Next(op);
  if (name->IsList() || op->IsList() || operand->IsList()) throw std::runtime_error("a question that is no triple");
  text += "((" + name->GetText() + " " + op->GetText() + " " + operand->GetText() + ")\n";
  const dwsinger2::LispData* yes = first->GetNext();
  // The order of the subtrees carries the meaning, as nothing in the text marks which one is
  // "yes"; it must be kept on output.
  const dwsinger2::LispData* no = Next(yes);
  AppendNode(yes->GetList(), text);
  text += "\n";
  AppendNode(no->GetList(), text);
  text += ")";
}

}  // namespace

// Finds the span from the first vowel to just past the last one. The phonemes s t r ih ng, with ih
// the only vowel, give first 3 and last 4, hence "s/t/r", "ih" and "ng". A consonant between two
// vowels stays in the vowel answer.
SyllableAnswers AnswersOf(const PhonemeSyllable& syllable) {
  size_t first = syllable.phonemes.size();
  size_t last = 0;
  for (size_t p = 0; p < syllable.phonemes.size(); ++p) {
    if (!IsCmuVowel(syllable.phonemes[p])) continue;
    if (first == syllable.phonemes.size()) first = p;
    last = p + 1;
  }
  // Still at its starting value, first says that no vowel was found; all the phonemes then count
  // as onset.
  if (first == syllable.phonemes.size()) return {JoinOrNone(syllable.phonemes), "-", "-"};
  const auto part = [&](size_t begin, size_t end) {
    return JoinOrNone(std::vector<std::string>(syllable.phonemes.begin() + static_cast<long>(begin),
                                               syllable.phonemes.begin() + static_cast<long>(end)));
  };
  return {part(0, first), part(first, last), part(last, syllable.phonemes.size())};
}

// The size of values_ is taken from the member, not from the moved-from parameter, which relies on
// feature_names_ being declared before values_.
WagonTable::WagonTable(std::string answer_name, std::vector<std::string> feature_names, size_t numeric_columns)
    : answer_name_(std::move(answer_name)),
      feature_names_(std::move(feature_names)),
      numeric_columns_(numeric_columns),
      values_(feature_names_.size()) {}

void WagonTable::Add(const std::string& answer, const std::vector<std::string>& features) {
  if (features.size() != feature_names_.size()) {
    throw std::invalid_argument("a row of " + std::to_string(features.size()) + " features for " +
                                std::to_string(feature_names_.size()) + " columns");
  }
  // All checks come before the first change, so a rejected row leaves the table as it was.
  if (!IsPlainToken(answer)) throw std::invalid_argument("the answer '" + answer + "' is not one token");
  for (const std::string& value : features) {
    if (!IsPlainToken(value)) throw std::invalid_argument("the feature '" + value + "' is not one token");
  }
  answers_.insert(answer);
  data_ += answer;
  for (size_t c = 0; c < features.size(); ++c) {
    // Values of numeric columns are gathered too, though the description for wagon lists them as
    // float and does not use them.
    values_[c].insert(features[c]);
    data_ += " " + features[c];
  }
  data_ += "\n";
}

// Lists only values seen so far, so it has to be called after the last Add to cover the whole of
// Data. Sets keep each value once and in sorted order.
std::string WagonTable::WagonDescription() const {
  std::string description = "(" + ValueList(answer_name_, answers_) + "\n";
  for (size_t c = 0; c < feature_names_.size(); ++c) {
    description +=
        c < numeric_columns_ ? "(" + feature_names_[c] + " float)" : ValueList(feature_names_[c], values_[c]);
    description += "\n";
  }
  return description + ")\n";
}

std::string WagonTable::Description() const {
  std::string description = "((" + answer_name_ + ")\n";
  for (const std::string& name : feature_names_) description += "(" + name + ")\n";
  return description + ")\n";
}

// The order must match the features the engine makes for the onset: Add compares only the number
// of values, so two swapped names would go unnoticed.
const std::vector<std::string>& OnsetFeatureNames() {
  static const std::vector<std::string> names = {"letters", "position", "after",  "first1", "first2", "first3",
                                                 "onset1",  "onset2",   "onset3", "vrun1",  "vrun2"};
  return names;
}

const std::vector<std::string>& VowelFeatureNames() {
  static const std::vector<std::string> names = {
      "letters", "position", "after", "head1", "head2", "head3",  "tail1",  "tail2", "tail3",
      "vrun1",   "vrun2",    "vend1", "vend2", "onset1", "onset2", "coda1", "coda2"};
  return names;
}

const std::vector<std::string>& CodaFeatureNames() {
  static const std::vector<std::string> names = {"letters", "position", "after", "last1", "last2", "last3",
                                                 "coda1",   "coda2",    "coda3", "vend1", "vend2"};
  return names;
}

// The root pointer owns the parsed tree while AppendNode walks it through plain pointers. Text is
// returned only after the whole walk succeeds, so a malformed branch yields an exception and no
// partial tree.
std::string CompactWagonTree(const std::string& wagon_tree) {
  dwsinger2::ConverterFromStringToInputStream stream(wagon_tree);
  const std::unique_ptr<dwsinger2::LispData> root = dwsinger2::LispReader().Read(stream);
  if (root == nullptr) throw std::runtime_error("the tree is not one list");
  std::string text;
  AppendNode(root.get(), text);
  return text + "\n";
}

}  // namespace dwtools
