/*
 * Keeps yes/no questions about a label as runs of indexes into a shared pattern pool, and answers
 * one by trying its patterns until the first match. The runs lie in one flat array, with a start
 * and a length per question: questions of two and three patterns have starts 0 and 2, and the
 * second covers entries 2 to 4. Saved tables hold only pool indexes, so they make sense only
 * beside a pool with the same patterns in the same places.
 */
#include "engine/score/dw_question_table.h"

#include <stdexcept>

#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/score/dw_label_stream_internal.h"

namespace dwsinger2 {

namespace {

// A bare "x" or "xx" names the question about an unknown current phoneme.
const char* const UNKNOWN_PHONEME_PATTERN = "*-XXXX+*";
const char CLOSING_BRACE = '}';

}  // namespace

bool Question::Match(const AnalyzedContext& context) const { return table_->Match(number_, context); }

unsigned int QuestionTable::AddQuestion(const std::string& text) {
  ConverterFromStringToInputStream input(text);
  StreamTokenizer tokenizer(input);
  // The question is registered with a count of 0 before its text is read, so an empty list still
  // gets a number; such a question never matches.
  first_positions_.push_back(detail::CountOf(pattern_indexes_.size(), "question table"));
  pattern_counts_.push_back(0);
  tokenizer.SetSkipLeadingDelimiters(false);
  tokenizer.SetDelimiters("\",}");
  while (tokenizer.NextToken()) {
    std::string token = tokenizer.GetToken();
    CutBlanksAndQuotations(token);
    if (token == "x" || token == "xx") token = UNKNOWN_PHONEME_PATTERN;
    // Empty pieces are skipped, since quotes and commas are both delimiters and can stand side by
    // side.
    if (!token.empty()) {
      if (!AddPattern(token)) {
        Clear();
        return INVALID_QUESTION;
      }
      ++pattern_counts_.back();
    }
    // Tested after the piece is stored, so the pattern right before the brace still counts, and
    // for empty pieces too.
    if (tokenizer.GetLastDelimiter() == CLOSING_BRACE) break;
  }
  return static_cast<unsigned int>(first_positions_.size() - 1);
}

bool QuestionTable::AddPattern(const std::string& pattern) {
  const unsigned int index = pool_.GetPatternIndex(pattern);
  if (index == LabelPatternPool::INVALID_INDEX) return false;
  pattern_indexes_.push_back(index);
  return true;
}

bool QuestionTable::Match(unsigned int number, const AnalyzedContext& context) const {
  // Has to precede the range check, which would throw for this value; a handle on a question that
  // could not be added thus simply fails to match.
  if (number == INVALID_QUESTION) return false;
  if (number >= first_positions_.size()) throw std::overflow_error("HmmQuestionTable::Match() Invalid question index.");
  const size_t first = first_positions_[number];
  const size_t end = first + pattern_counts_[number];
  for (size_t i = first; i < end; ++i) {
    if (pool_.GetPattern(pattern_indexes_[i])->Match(context)) return true;
  }
  return false;
}

// The three arrays describe one another and are emptied together; the pool keeps its patterns.
void QuestionTable::Clear() {
  pattern_indexes_.clear();
  first_positions_.clear();
  pattern_counts_.clear();
}

IInputStream& QuestionTable::FromStream(IInputStream& stream) {
  // The old content goes first and the new arrays are moved in only after all checks, so a load
  // that throws leaves the table empty.
  Clear();
  unsigned int pattern_count = 0;
  unsigned int question_count = 0;
  stream >> pattern_count >> question_count;
  std::vector<unsigned int> pattern_indexes = detail::ReadArray<unsigned int>(stream, pattern_count);
  std::vector<unsigned int> first_positions = detail::ReadArray<unsigned int>(stream, question_count);
  std::vector<unsigned int> pattern_counts = detail::ReadArray<unsigned int>(stream, question_count);
  detail::CheckPoolIndexes(pattern_indexes, pool_.GetSize(), "question table");
  for (size_t q = 0; q < first_positions.size(); ++q) {
    // Added in 64 bits: a start of 4294967295 with a count of 2 would wrap to 1 in 32 bits and
    // pass the check.
    const uint64_t end = uint64_t{first_positions[q]} + pattern_counts[q];
    if (end > pattern_indexes.size()) {
      throw StreamException("Failed to load question table: question " + std::to_string(q) + " reaches entry " +
                            std::to_string(end) + " of " + std::to_string(pattern_indexes.size()) +
                            " pattern indexes");
    }
  }
  pattern_indexes_ = std::move(pattern_indexes);
  first_positions_ = std::move(first_positions);
  pattern_counts_ = std::move(pattern_counts);
  return stream;
}

IOutputStream& QuestionTable::ToStream(IOutputStream& stream) const {
  // The counts come first because FromStream needs them to size its arrays; the second one serves
  // both per-question arrays.
  stream << detail::CountOf(pattern_indexes_.size(), "question table")
         << detail::CountOf(first_positions_.size(), "question table");
  detail::WriteArray(stream, pattern_indexes_);
  detail::WriteArray(stream, first_positions_);
  detail::WriteArray(stream, pattern_counts_);
  return stream;
}

}  // namespace dwsinger2
