/*
 * Reads a decision tree from voice text or a binary stream, verifies it, and walks it from a
 * context to a leaf number. Text loading has two stages: the header fills the pattern set, then
 * the body fills two parallel tables, one question and two children per inner node. SearchNode
 * follows those tables from node 0 until it meets a child of 0 or more. Loading does not look at
 * where the children point; Check does, so it belongs between loading and the first search.
 */
#include "engine/parameters/dw_hmm_tree.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

namespace {

// The limit is used with both signs, so negating an accepted child or node id stays within 32
// bits.
constexpr std::int64_t LARGEST_CHILD = std::numeric_limits<std::int32_t>::max();

// A leaf name's trailing digits give its PDF number counted from 1; the leaf is stored counted from 0.
// A name without trailing digits, or of digits only, gives PDF number 0 (leaf -1). False when the
// number does not fit a child.
bool LeafFromName(std::string name, std::int32_t& leaf) {
  CutBlanksAndQuotations(name);
  // Walking back from the end leaves first_digit on the first trailing digit: for "dur_s2_12" it
  // stops at the 1 of 12, number becomes 12 and the leaf 11.
  size_t first_digit = name.size();
  while (first_digit > 0 && IsNumber(name[first_digit - 1])) --first_digit;
  std::int64_t number = 0;
  if (first_digit > 0) {
    for (size_t i = first_digit; i < name.size(); ++i) {
      number = number * 10 + (name[i] - '0');
      // Tested after each digit, so number cannot overflow 64 bits however long the digit run is.
      // The bound is one above LARGEST_CHILD because 1 is subtracted below: 2147483648 still gives
      // a leaf that fits.
      if (number > LARGEST_CHILD + 1) return false;
    }
  }
  leaf = static_cast<std::int32_t>(number - 1);
  return true;
}

// An integer child is used as it stands, anything else is a leaf name.
bool ParseChild(const std::string& token, std::int32_t& child) {
  if (!IsInteger(token)) return LeafFromName(token, child);
  const auto value = FromStr<long long>(token);
  if (value < -LARGEST_CHILD || value > LARGEST_CHILD) return false;
  child = static_cast<std::int32_t>(value);
  return true;
}

// One parsed node line, held back until the whole body is read, because the tables can be sized
// only once the highest node id is known.
struct NodeLine {
  std::uint64_t node = 0;
  std::uint32_t question = 0;
  std::int32_t no = 0;
  std::int32_t yes = 0;
};

}  // namespace

void HmmTree::Clear() {
  state_ = 0;
  patterns_.Clear();
  children_.clear();
  questions_index_.clear();
}

// Clear also resets the state to 0, so SetState has to follow Load. After a false answer the
// patterns may be filled while both node tables are empty.
bool HmmTree::Load(const std::string& header, IInputStream& text) {
  Clear();
  return ParsePattern(header) && LoadBody(text);
}

bool HmmTree::ParsePattern(const std::string& header) {
  patterns_.Clear();
  const size_t open = header.find('{');
  // A header without a brace is valid and leaves the pattern set empty.
  if (open == std::string::npos) return true;
  const size_t close = header.rfind('}');
  if (close == std::string::npos || close < open) return false;
  std::string inner = header.substr(open + 1, close - open - 1);
  // One enclosing pair of parentheses is dropped: "{(a,b)}[2]" yields the patterns a and b.
  if (inner.size() >= 2 && inner.front() == '(' && inner.back() == ')') inner = inner.substr(1, inner.size() - 2);
  StringTokenizer items(inner, ",", true);
  for (const std::string& item : items.GetTokens()) {
    if (!item.empty() && !patterns_.AddPattern(item)) return false;
  }
  return true;
}

bool HmmTree::LoadBody(IInputStream& text) {
  StreamTokenizer tokenizer(text);
  tokenizer.SetDelimiters(std::string(StreamTokenizer::BLANK_CHARS) + ",");
  // Empty text is accepted and leaves the tree without children, for which SearchNode answers 0.
  if (!tokenizer.NextToken()) return true;
  if (tokenizer.GetToken() != "{") {
    std::int32_t leaf = 0;
    if (!LeafFromName(tokenizer.GetToken(), leaf)) return false;
    children_.push_back(leaf);
    return true;
  }
  std::vector<NodeLine> lines;
  std::uint64_t node_count = 0;
  while (tokenizer.NextToken() && tokenizer.GetToken() != "}") {
    const std::string id = tokenizer.GetToken();
    // Node ids count down from 0; a positive id would name no node.
    const long long value = IsInteger(id) ? FromStr<long long>(id) : 1;
    if (value > 0 || value < -LARGEST_CHILD) return false;
    NodeLine line;
    line.node = static_cast<std::uint64_t>(-value);
    std::string fields[3];
    for (std::string& field : fields) {
      if (!tokenizer.NextToken()) return false;
      field = tokenizer.GetToken();
    }
    line.question = questions_.GetQuestionIndex(fields[0]);
    if (line.question == HmmQuestionTable::INVALID_INDEX) return false;
    if (!ParseChild(fields[1], line.no) || !ParseChild(fields[2], line.yes)) return false;
    node_count = std::max(node_count, line.node + 1);
    lines.push_back(line);
  }
  // Ids are dense in a sound tree; the tables are sized by the lines actually read.
  if (node_count > lines.size()) return false;
  // Node n owns entries 2n and 2n + 1: a line with id -1, no-child -2 and yes-child 3 puts -2 into
  // children_[2] and 3 into children_[3].
  children_.assign(2 * node_count, 0);
  // Repeated ids can leave a gap: ids 0, -2 and -2 make three lines and three nodes, so node 1
  // keeps INVALID_QUESTION. Of repeated lines the last one wins.
  questions_index_.assign(node_count, INVALID_QUESTION);
  for (const NodeLine& line : lines) {
    questions_index_[line.node] = line.question;
    children_[2 * line.node] = line.no;
    children_[2 * line.node + 1] = line.yes;
  }
  return true;
}

bool HmmTree::Check(std::uint64_t pdf_count) const {
  const auto leaf_fits = [pdf_count](std::int32_t child) { return child >= 0 && std::uint64_t(child) < pdf_count; };
  // SearchNode answers 0 for an empty tree, so there must be a PDF 0.
  if (children_.empty()) return questions_index_.empty() && pdf_count > 0;
  if (questions_index_.empty()) return children_.size() == 1 && leaf_fits(children_[0]);
  const size_t nodes = questions_index_.size();
  if (children_.size() != 2 * nodes || questions_index_[0] == INVALID_QUESTION) return false;
  // Marks the nodes that some child already points to. The root cannot be among them, since a
  // child of 0 means leaf 0.
  std::vector<bool> named(nodes, false);
  for (size_t n = 0; n < nodes; ++n) {
    // An undefined node is tolerated as long as no child points to it; the test on next below
    // refuses it otherwise.
    if (questions_index_[n] == INVALID_QUESTION) continue;
    if (questions_index_[n] >= questions_.GetQuestionCount()) return false;
    for (const std::int32_t child : {children_[2 * n], children_[2 * n + 1]}) {
      if (child >= 0) {
        if (!leaf_fits(child)) return false;
        continue;
      }
      // Every node has one parent at most, so that a walk from the root cannot come round again.
      const std::uint64_t next = static_cast<std::uint64_t>(-static_cast<std::int64_t>(child));
      if (next >= nodes || questions_index_[next] == INVALID_QUESTION || named[next]) return false;
      named[next] = true;
    }
  }
  return true;
}

// With children {-1, 4, 2, 7}, a context that fails question 0 moves to node 1, and if it meets
// the question there the answer is leaf 7.
unsigned long HmmTree::SearchNode(const AnalyzedContext& context) const {
  if (children_.empty()) return 0;
  if (children_.size() == 1) return static_cast<unsigned long>(children_[0]);
  std::uint64_t node = 0;
  for (;;) {
    if (node >= questions_index_.size() || questions_index_[node] == INVALID_QUESTION)
      throw std::logic_error("HmmTree::SearchNode() Question is invalid.");
    const std::int32_t child =
        questions_.Match(questions_index_[node], context) ? children_[2 * node + 1] : children_[2 * node];
    if (child >= 0) return static_cast<unsigned long>(child);
    node = static_cast<std::uint64_t>(-static_cast<std::int64_t>(child));
  }
}

IInputStream& HmmTree::FromStream(IInputStream& stream) {
  Clear();
  std::uint32_t state = 0;
  std::uint32_t child_count = 0;
  std::uint32_t question_count = 0;
  stream >> state >> patterns_ >> child_count;
  std::vector<std::int32_t> children = ReadArray<std::int32_t>(stream, child_count);
  stream >> question_count;
  std::vector<std::uint32_t> questions = ReadArray<std::uint32_t>(stream, question_count);
  // A single leaf has one child and no question, so it breaks the two-children-per-node rule and
  // needs its own case.
  const bool leaf_or_empty = question_count == 0 && child_count <= 1;
  if (!leaf_or_empty && std::uint64_t{child_count} != 2 * std::uint64_t{question_count}) {
    Clear();
    throw StreamException("Failed to load tree: " + std::to_string(child_count) + " children for " +
                          std::to_string(question_count) + " nodes");
  }
  state_ = state;
  children_ = std::move(children);
  questions_index_ = std::move(questions);
  return stream;
}

IOutputStream& HmmTree::ToStream(IOutputStream& stream) const {
  stream << static_cast<std::uint32_t>(state_) << patterns_ << static_cast<std::uint32_t>(children_.size());
  WriteArray(stream, children_);
  stream << static_cast<std::uint32_t>(questions_index_.size());
  WriteArray(stream, questions_index_);
  return stream;
}

}  // namespace dwsinger2
