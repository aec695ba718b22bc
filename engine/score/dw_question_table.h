#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

class QuestionTable;

// A handle on one question of a table; valid while the table lives.
class Question {
 public:
  Question(const QuestionTable* table, unsigned int number) : table_(table), number_(number) {}
  virtual ~Question() = default;

  bool Match(const AnalyzedContext& context) const;
  unsigned int GetNumber() const { return number_; }

 private:
  const QuestionTable* table_;
  unsigned int number_;
};

// Questions about a label, each a list of pooled patterns that holds when any of them matches.
class QuestionTable : public IStreamable {
 public:
  static constexpr unsigned int INVALID_QUESTION = static_cast<unsigned int>(-1);

  // The pool must outlive the table.
  explicit QuestionTable(LabelPatternPool& pool) : pool_(pool) {}

  // Reads one question's pattern list, the text after the opening brace of a question line:
  // patterns between commas, optionally quoted, up to the closing brace. Returns the new question's
  // number; INVALID_QUESTION after emptying the whole table when a pattern does not fit the format.
  unsigned int AddQuestion(const std::string& text);
  // Appends the pattern's pool index without counting it into any question; false when the text
  // does not fit the format.
  bool AddPattern(const std::string& pattern);
  Question GetQuestion(unsigned int number) const { return Question(this, number); }
  // False for INVALID_QUESTION; std::overflow_error for a number the table does not hold.
  bool Match(unsigned int number, const AnalyzedContext& context) const;
  size_t GetQuestionCount() const { return first_positions_.size(); }
  void Clear();

  // Both counts, then the pattern indexes, first positions and pattern counts. Reading refuses
  // pattern indexes the pool does not hold and questions that reach beyond the pattern indexes, so
  // load the pool first.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  LabelPatternPool& pool_;
  std::vector<unsigned int> pattern_indexes_;  // every question's indexes, one question after the other
  std::vector<unsigned int> first_positions_;  // per question: its first entry in pattern_indexes_
  std::vector<unsigned int> pattern_counts_;   // per question: its number of patterns
};

}  // namespace dwsinger2
