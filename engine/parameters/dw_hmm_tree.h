#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_hmm_question_table.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_list.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// One context-clustering decision tree: inner node n asks question questions[n] and continues with
// children[2n] when it does not hold, children[2n + 1] when it does. A child below 0 is inner node
// -child, a child of 0 or more a leaf, the 0-based number of a PDF within the tree. A single-leaf tree
// holds just that leaf.
class HmmTree : public IStreamable {
 public:
  static constexpr std::uint32_t INVALID_QUESTION = static_cast<std::uint32_t>(-1);

  // Pool and question table must outlive the tree.
  HmmTree(LabelPatternPool& pool, const HmmQuestionTable& questions) : patterns_(pool), questions_(questions) {}

  // Reads the pattern set from the header token ("{pattern,...}[state]") and the body from the text
  // (a single leaf name, or "{" node lines "}"). False for a malformed header, a node line that names
  // an undefined question or is cut short, a positive node id, or node ids beyond the tree's node count.
  // The state is set by the caller.
  bool Load(const std::string& header, IInputStream& text);
  // The header part of Load: the comma-separated patterns between the first "{" and the last "}".
  bool ParsePattern(const std::string& header);

  // True when the tree can be walked for every context and ends on a leaf below `pdf_count`: every
  // child names a defined node, no node is named twice, every question is in the table.
  bool Check(std::uint64_t pdf_count) const;
  // The leaf for the context. Throws std::logic_error on a node without a question.
  unsigned long SearchNode(const AnalyzedContext& context) const;
  // Whether the tree serves the state and context.
  bool Serves(std::uint64_t state, const AnalyzedContext& context) const {
    return state == state_ && patterns_.Match(context);
  }

  void SetState(std::uint64_t state) { state_ = state; }
  std::uint64_t GetState() const { return state_; }
  const LabelPatternList& GetPatterns() const { return patterns_; }
  const std::vector<std::int32_t>& GetChildren() const { return children_; }
  const std::vector<std::uint32_t>& GetQuestions() const { return questions_index_; }
  void Clear();

  // State, pattern set, then the children and the questions, each with its own count, so that a
  // single-leaf tree reads back. Reading refuses counts that do not describe a tree.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  bool LoadBody(IInputStream& text);

  std::uint64_t state_ = 0;
  LabelPatternList patterns_;
  std::vector<std::int32_t> children_;
  std::vector<std::uint32_t> questions_index_;  // per inner node; INVALID_QUESTION where none was defined
  const HmmQuestionTable& questions_;
};

}  // namespace dwsinger2
