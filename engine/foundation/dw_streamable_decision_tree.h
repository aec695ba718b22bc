#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/dw_lisp_data.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_string_id_map.h"

namespace dwsinger2 {

// A binary classification tree over a row of text features, kept in flat arrays indexed by node
// number (node 0 is the root). An inner node asks one question of one feature column; its "yes"
// child is at its first-child index and its "no" child right after. A leaf holds an answer text.
class StreamableDecisionTree : public IStreamable {
 public:
  static constexpr std::uint8_t TYPE_NONE = 0;
  static constexpr std::uint8_t TYPE_ANSWER = 1;
  static constexpr std::uint8_t TYPE_IS = 2;
  static constexpr std::uint8_t TYPE_EQUAL = 3;
  static constexpr std::uint8_t TYPE_LOWER = 4;
  static constexpr std::uint8_t TYPE_HIGHER = 5;

  // Reads the description file (the question names, whose positions are the feature columns) and the
  // tree file, both parenthesised text. On failure the tree is empty.
  bool Load(const std::string& tree_path, const std::string& description_path);
  // Walks the tree for one row of features; true with the leaf's answer when a leaf is reached.
  bool Estimate(const std::vector<std::string>& features, std::string& answer) const;
  void Clear();
  bool IsLeaf(unsigned long node) const;
  // The node's question applied to one feature text.
  bool Judge(unsigned long node, const std::string& feature) const;

  // Refuses unknown node types, children that do not come after their parent or lie beyond the
  // tree, and operands beyond the answers, conditions or values; the tree is left empty after any
  // failure.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

  // Building steps of Load.
  bool ConstructTree(const LispData* description, const LispData* tree);
  bool SetQuestionTable(const LispData* description, std::map<std::string, unsigned long>& columns);
  // Builds the subtree whose elements start at `node` into the node at `index`; throws
  // std::runtime_error on malformed input.
  void CreateNode(const LispData* node, unsigned long index, std::map<std::string, unsigned long>& columns);
  void MakeChildren(unsigned long node);
  bool SetCondition(const LispData* op, unsigned long node);
  bool SetAnswer(const LispData* leaf, unsigned long node);
  // Throw std::invalid_argument for a text holding a NUL byte, which the stream form cannot carry.
  unsigned long AddCondition(const std::string& condition);
  unsigned long AddAnswer(const std::string& answer);
  unsigned long AddValue(const std::string& value);

 private:
  void Validate() const;

  StringIdMap answers_;
  StringIdMap conditions_;
  std::vector<std::uint32_t> first_children_;
  std::vector<std::uint8_t> types_;
  std::vector<std::uint32_t> columns_;
  std::vector<std::uint32_t> operands_;
  std::vector<float> values_;
};

}  // namespace dwsinger2
