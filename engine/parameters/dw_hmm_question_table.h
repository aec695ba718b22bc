#pragma once

#include <string>

#include "engine/foundation/dw_stream.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_pool.h"
#include "engine/score/dw_question_table.h"
#include "engine/score/dw_trie_tree.h"

namespace dwsinger2 {

// The named questions that the decision trees of one model ask, each a list of pooled label patterns.
class HmmQuestionTable : public IStreamable {
 public:
  static constexpr unsigned int INVALID_INDEX = static_cast<unsigned int>(-1);

  // The pool must outlive the table.
  explicit HmmQuestionTable(LabelPatternPool& pool) : questions_(pool) {}

  void Clear();
  // Reads one question definition behind a "QS" token: the name up to the next "{" (trimmed of blanks,
  // quotes kept), then the pattern list on the rest of that line. False when the text ends before "{",
  // the name is empty or already defined, or a pattern does not fit the label format.
  bool LoadQuestion(IInputStream& text, std::string& name);
  // The question's index, or INVALID_INDEX when the name is not defined.
  unsigned int GetQuestionIndex(const std::string& name) const;
  Question GetQuestion(const std::string& name) const { return questions_.GetQuestion(GetQuestionIndex(name)); }
  // Whether question `index` holds for the context; false for INVALID_INDEX.
  bool Match(unsigned int index, const AnalyzedContext& context) const { return questions_.Match(index, context); }
  size_t GetQuestionCount() const { return questions_.GetQuestionCount(); }

  // The name index, then the questions. Reading refuses a name that points past the questions.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  TrieTree<unsigned int> names_;
  QuestionTable questions_;
};

}  // namespace dwsinger2
