/*
 * Builds a binary decision tree from parsed text or from a binary stream and walks it for a row of
 * text features. Load parses two files and passes them to ConstructTree, which numbers the
 * question names as columns and lets CreateNode fill the parallel node arrays. A node's operand is
 * an index whose target depends on the node's type: the answers, the conditions or the values.
 * Estimate starts at node 0 and follows Judge down to a leaf. FromStream replaces the same arrays
 * and has Validate check them before it returns.
 */
#include "engine/foundation/dw_streamable_decision_tree.h"

#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "engine/foundation/dw_buffered_input_stream.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_lisp_reader.h"

namespace dwsinger2 {

namespace {

// Node numbers and operands are stored in 32 bits, so anything larger would be cut by the casts
// below.
constexpr unsigned long MAX_ID = std::numeric_limits<std::uint32_t>::max();

const char* const INVALID_FILE =
    "StreamableDecisionTree::CreateNode() Failed to construct decision tree. Invalid file format.";

std::unique_ptr<LispData> ReadLispFile(const std::string& path) {
  InputFile file(path, InputFile::TYPE_NONE);
  if (!file.IsValid()) return nullptr;
  BufferedInputStream buffered(file);
  return LispReader().Read(buffered);
}

// The leading number of a text, 0 when it does not start with one.
float ReadFloat(const std::string& text) {
  float value = 0;
  std::istringstream in(text);
  in >> value;
  return value;
}

}  // namespace

// Clearing comes first, so a file that cannot be opened leaves an empty tree and not the previous
// one. The parsed lists are needed only until ConstructTree returns, because the tree keeps its
// own copies of the texts and numbers.
bool StreamableDecisionTree::Load(const std::string& tree_path, const std::string& description_path) {
  Clear();
  const std::unique_ptr<LispData> description = ReadLispFile(description_path);
  if (!description) return false;
  const std::unique_ptr<LispData> tree = ReadLispFile(tree_path);
  if (!tree) return false;
  return ConstructTree(description.get(), tree.get());
}

bool StreamableDecisionTree::Estimate(const std::vector<std::string>& features, std::string& answer) const {
  if (types_.empty()) return false;
  std::size_t node = 0;
  // Children always lie after their parent (built so, checked on load), so the walk ends.
  for (;;) {
    // This test comes before the type test, so it applies to leaves too. A leaf built from text
    // has column 0, which means an empty feature row gives false even when the root is an answer.
    if (columns_[node] >= features.size()) return false;
    if (types_[node] == TYPE_ANSWER) {
      answer = answers_.GetString(operands_[node]);
      return true;
    }
    // With first child 3, a "yes" goes to node 3 and a "no" to node 4.
    const std::size_t next = std::size_t{first_children_[node]} + (Judge(node, features[columns_[node]]) ? 0 : 1);
    if (next >= types_.size()) return false;
    node = next;
  }
}

void StreamableDecisionTree::Clear() {
  answers_.Clear();
  conditions_.Clear();
  first_children_.clear();
  types_.clear();
  columns_.clear();
  operands_.clear();
  values_.clear();
}

bool StreamableDecisionTree::IsLeaf(unsigned long node) const {
  return node < types_.size() && types_[node] == TYPE_ANSWER;
}

bool StreamableDecisionTree::Judge(unsigned long node, const std::string& feature) const {
  // A node number beyond the tree is treated as TYPE_NONE and ends in the default case, as does a
  // leaf, which has no question to apply.
  const std::uint8_t type = node < types_.size() ? types_[node] : TYPE_NONE;
  switch (type) {
    case TYPE_IS: {
      const unsigned long id = conditions_.GetId(feature);
      // A feature that is empty or not among the conditions gets INVALID_ID, which is 0. Validate
      // accepts 0 as an operand, so without the first test such a feature would match a loaded
      // node holding it.
      return id != IStringIdMapper::INVALID_ID && id == operands_[node];
    }
    // Both sides went through ReadFloat, so "2" equals "2.0", and a feature that does not start
    // with a number is compared as 0.
    case TYPE_EQUAL:
      return ReadFloat(feature) == values_[operands_[node]];
    case TYPE_LOWER:
      return ReadFloat(feature) < values_[operands_[node]];
    case TYPE_HIGHER:
      return ReadFloat(feature) > values_[operands_[node]];
    default:
      throw std::logic_error("StreamableDecisionTree::Judge() Unknown type.");
  }
}

bool StreamableDecisionTree::ConstructTree(const LispData* description, const LispData* tree) {
  Clear();
  std::map<std::string, unsigned long> columns;
  if (description == nullptr || !SetQuestionTable(description, columns)) return false;
  // The root must exist before CreateNode runs, which writes into the node at the given index and
  // does not add it. MakeChildren numbers from the current size, so the root's children become 1
  // and 2.
  first_children_.push_back(0);
  types_.push_back(TYPE_NONE);
  columns_.push_back(0);
  operands_.push_back(0);
  try {
    CreateNode(tree, 0, columns);
  } catch (const std::exception&) {
    Clear();
    return false;
  }
  return true;
}

// The loop starts at the second element, so the first one gets no column. After it, each element
// must be a list whose first text is the question name: names a and b give columns 0 and 1. A
// repeated name is refused, since it would stand for two columns.
bool StreamableDecisionTree::SetQuestionTable(const LispData* description,
                                              std::map<std::string, unsigned long>& columns) {
  columns.clear();
  unsigned long column = 0;
  for (const LispData* element = description->GetNext(); element != nullptr; element = element->GetNext()) {
    if (!element->IsList()) return false;
    if (!columns.emplace(element->GetList()->GetText(), column++).second) return false;
  }
  return true;
}

// A node with one element is a leaf. Otherwise its elements are the question list, the "yes" list
// and the "no" list, in that order. The node at `index` must already exist in the arrays.
void StreamableDecisionTree::CreateNode(const LispData* node, unsigned long index,
                                        std::map<std::string, unsigned long>& columns) {
  // "No" subtrees wait here while the "yes" subtree above them is built, so a yes subtree is
  // numbered completely before anything below its "no" sibling, and depth costs no stack.
  std::vector<std::pair<const LispData*, unsigned long>> pending{{node, index}};
  while (!pending.empty()) {
    const LispData* elements = pending.back().first;
    unsigned long at = pending.back().second;
    pending.pop_back();
    for (;;) {
      if (elements == nullptr) throw std::runtime_error(INVALID_FILE);
      const LispData* yes = elements->GetNext();
      if (yes == nullptr) {
        if (!SetAnswer(elements, at)) throw std::runtime_error("Failed to set answer to node.");
        break;
      }
      const LispData* no = yes->GetNext();
      if (no == nullptr) throw std::runtime_error("Invalid lisp data format. Only yes or no child node is set.");
      if (!elements->IsList()) throw std::runtime_error("Invalid lisp data format.");
      const LispData* name = elements->GetList();
      const auto column = columns.find(name->GetText());
      if (column == columns.end()) throw std::runtime_error("Unknown question name in tree.");
      columns_[at] = static_cast<std::uint32_t>(column->second);
      if (!SetCondition(name->GetNext(), at)) {
        throw std::runtime_error("StreamableDecisionTreeCreateNode() Invalid lisp data format.");
      }
      if (!yes->IsList() || !no->IsList()) throw std::runtime_error(INVALID_FILE);
      // If the root and its "yes" child both ask questions, the root gets children 1 and 2, and
      // node 1 gets 3 and 4. Node 4 is then taken from `pending` before node 2, whose own children
      // would start at 5 or later.
      MakeChildren(at);
      const unsigned long yes_index = first_children_[at];
      pending.emplace_back(no->GetList(), yes_index + 1);
      elements = yes->GetList();
      at = yes_index;
    }
  }
}

void StreamableDecisionTree::MakeChildren(unsigned long node) {
  // The two new nodes bring the size to MAX_ID at most, so the node count written by ToStream
  // still fits in 32 bits.
  if (types_.size() > MAX_ID - 2)
    throw std::overflow_error("StreamableDecisionTree::MakeChildren() Tree is too large.");
  // The order matters, because types_.size() is the old node count up to the resize of types_ and
  // the new one after it. With 3 nodes, the first child is 3 and first_children_ grows to 3 + 2;
  // the last two lines then use 5 directly.
  first_children_[node] = static_cast<std::uint32_t>(types_.size());
  first_children_.resize(types_.size() + 2, 0);
  types_.resize(types_.size() + 2, TYPE_NONE);
  columns_.resize(types_.size(), 0);
  operands_.resize(types_.size(), 0);
}

// `op` is the operator and the element after it the operand. The node is changed only once the
// operator is known to be valid.
bool StreamableDecisionTree::SetCondition(const LispData* op, unsigned long node) {
  if (op == nullptr || op->GetNext() == nullptr) return false;
  const std::string& name = op->GetText();
  const std::string& operand = op->GetNext()->GetText();
  if (name == "is") {
    // An empty text would get INVALID_ID as its operand, which Judge never accepts as a match.
    if (operand.empty()) return false;
    types_[node] = TYPE_IS;
    operands_[node] = static_cast<std::uint32_t>(AddCondition(operand));
    return true;
  }
  std::uint8_t type = TYPE_NONE;
  if (name == "=") {
    type = TYPE_EQUAL;
  } else if (name == "<") {
    type = TYPE_LOWER;
  } else if (name == ">") {
    type = TYPE_HIGHER;
  } else {
    return false;
  }
  types_[node] = type;
  operands_[node] = static_cast<std::uint32_t>(AddValue(operand));
  return true;
}

// The answer is the last element of the leaf's list, so (a b c) answers c. An empty text is stored
// as id 0 and reads back as the empty string.
bool StreamableDecisionTree::SetAnswer(const LispData* leaf, unsigned long node) {
  if (!leaf->IsList()) return false;
  const LispData* last = leaf->GetList();
  while (last->GetNext() != nullptr) last = last->GetNext();
  types_[node] = TYPE_ANSWER;
  operands_[node] = static_cast<std::uint32_t>(AddAnswer(last->GetText()));
  return true;
}

namespace {

// The stream form ends a text at a NUL byte, so texts differing after one would read back as one.
void RefuseNul(const std::string& text, const char* what) {
  if (text.find('\0') != std::string::npos) throw std::invalid_argument(std::string(what) + " holds a NUL byte.");
}

}  // namespace

// Equal conditions share one id, which lets Judge compare ids instead of texts.
unsigned long StreamableDecisionTree::AddCondition(const std::string& condition) {
  RefuseNul(condition, "StreamableDecisionTree::AddCondition() Condition");
  const unsigned long id = conditions_.Add(condition);
  if (id > MAX_ID) throw std::overflow_error("StreamableDecisionTree::AddCondition() Condition ID is too large.");
  return id;
}

unsigned long StreamableDecisionTree::AddAnswer(const std::string& answer) {
  RefuseNul(answer, "StreamableDecisionTree::AddAnswer() Answer");
  const unsigned long id = answers_.Add(answer);
  if (id > MAX_ID) throw std::overflow_error("StreamableDecisionTree::AddAnswer() Answer ID is too large.");
  return id;
}

// Unlike conditions and answers, equal values are not merged; each call appends an entry and
// returns its index.
unsigned long StreamableDecisionTree::AddValue(const std::string& value) {
  if (values_.size() >= MAX_ID)
    throw std::overflow_error("StreamableDecisionTree::AddValue() Value list is too large.");
  values_.push_back(ReadFloat(value));
  return values_.size() - 1;
}

// Columns are not checked here, because Estimate compares them with the length of the row it is
// given.
void StreamableDecisionTree::Validate() const {
  const std::size_t count = types_.size();
  for (std::size_t node = 0; node < count; ++node) {
    const std::string where = "StreamableDecisionTree::FromStream() Invalid format. Node " + std::to_string(node);
    const std::uint32_t operand = operands_[node];
    switch (types_[node]) {
      case TYPE_ANSWER:
        // GetMaxId is the last usable id, hence ">", while the values are checked against their
        // size with ">=".
        if (operand > answers_.GetMaxId())
          throw StreamException(where + " names answer " + std::to_string(operand) + " beyond the answers.");
        // A leaf skips the child check, which its first child of 0 would fail.
        continue;
      case TYPE_IS:
        if (operand > conditions_.GetMaxId())
          throw StreamException(where + " names condition " + std::to_string(operand) + " beyond the conditions.");
        break;
      case TYPE_EQUAL:
      case TYPE_LOWER:
      case TYPE_HIGHER:
        if (operand >= values_.size())
          throw StreamException(where + " names value " + std::to_string(operand) + " beyond the values.");
        break;
      default:
        throw StreamException(where + " has unknown type " + std::to_string(types_[node]) + ".");
    }
    const std::size_t yes = first_children_[node];
    // Requiring children after their parent makes each step of Estimate raise the node number, so
    // no cycle is possible. Among 3 nodes the root can only have first child 1; with 2, its "no"
    // child would be node 3, beyond the end.
    if (yes <= node || yes + 1 >= count) {
      throw StreamException(where + " has children " + std::to_string(yes) + " and " + std::to_string(yes + 1) +
                            ", not after it among " + std::to_string(count) + " nodes.");
    }
  }
}

IInputStream& StreamableDecisionTree::FromStream(IInputStream& stream) {
  Clear();
  try {
    unsigned int count = 0;
    stream >> count;
    // An empty tree is the count alone, matching the early return in ToStream, so nothing more may
    // be read from the stream.
    if (count == 0) return stream;
    unsigned int value_count = 0;
    stream >> value_count >> answers_ >> conditions_;
    ReadArray(stream, first_children_, count);
    ReadArray(stream, types_, count);
    ReadArray(stream, columns_, count);
    ReadArray(stream, operands_, count);
    ReadArray(stream, values_, value_count);
    Validate();
  } catch (...) {
    Clear();
    throw;
  }
  return stream;
}

// The order of the fields must match FromStream. The single node count serves four arrays, which
// therefore have to be equally long; the values have their own count.
IOutputStream& StreamableDecisionTree::ToStream(IOutputStream& stream) const {
  const auto count = static_cast<unsigned int>(types_.size());
  stream << count;
  if (count == 0) return stream;
  stream << static_cast<unsigned int>(values_.size()) << answers_ << conditions_;
  WriteArray(stream, first_children_);
  WriteArray(stream, types_);
  WriteArray(stream, columns_);
  WriteArray(stream, operands_);
  WriteArray(stream, values_);
  return stream;
}

}  // namespace dwsinger2
