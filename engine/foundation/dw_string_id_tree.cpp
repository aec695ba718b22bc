#include "engine/foundation/dw_string_id_tree.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>


namespace dwsinger2 {

namespace {

constexpr std::size_t ROOT = 1;
constexpr std::size_t NODE_ENTRIES = 3;
constexpr std::size_t MAX_ENTRIES = std::numeric_limits<std::int32_t>::max();

bool BitOf(unsigned char byte, unsigned bit) { return ((byte >> (7 - bit)) & 1) != 0; }

// Entry of the child for a key bit: k + 1 for bit 1, k + 2 for bit 0.
std::size_t ChildEntry(std::size_t node, unsigned char byte, unsigned bit) { return node + (BitOf(byte, bit) ? 1 : 2); }

// Byte i of a stored string, or NUL when the string ends before it.
unsigned char ByteAt(const char* s, std::size_t i) {
  for (std::size_t j = 0; j < i; ++j) {
    if (s[j] == '\0') return '\0';
  }
  return static_cast<unsigned char>(s[i]);
}

void NextBit(std::size_t& byte, unsigned& bit) {
  if (++bit == 8) {
    bit = 0;
    ++byte;
  }
}

const char* const UNKNOWN_ERROR = "StringIdTree::Add() Unknown error.";

}  // namespace

StringIdTree::StringIdTree() { Clear(); }

bool StringIdTree::Empty() const { return nodes_.empty(); }

const char* StringIdTree::GetString(unsigned long id) const {
  if (id >= strings_.Size()) throw std::out_of_range("StringIdTree::GetString() Id is out of range.");
  return strings_.GetString(id);
}

unsigned long StringIdTree::GetId(const std::string& s) const {
  unsigned int id = 0;
  return Get(s.c_str(), &id) ? id : INVALID_ID;
}

unsigned long StringIdTree::Add(const std::string& s) {
  // Keys are NUL-terminated: a string that starts with NUL is the empty key.
  if (s.empty() || s[0] == '\0') return INVALID_ID;
  unsigned int found = 0;
  if (Get(s.c_str(), &found)) return found;
  const unsigned long id = strings_.Size();
  if (id >= MAX_ENTRIES) throw std::overflow_error("StringIdTree::Add() String ID tree is too large.");
  Insert(s.c_str(), static_cast<std::int32_t>(id));
  strings_.PushBack(s);
  return id;
}

unsigned long StringIdTree::GetMaxId() const { return strings_.Size() - 1; }

void StringIdTree::Clear() {
  nodes_.clear();
  strings_.Clear();
  strings_.PushBack("");
}

const char* StringIdTree::StoredString(std::int32_t id) const {
  if (id <= 0 || static_cast<std::size_t>(id) >= strings_.Size()) return nullptr;
  return strings_.GetString(static_cast<std::size_t>(id));
}

bool StringIdTree::Get(const char* key, unsigned int* id) const {
  if (key == nullptr) throw std::logic_error("StringIdTree::Get() Pointer of key is nullptr.");
  if (nodes_.empty()) return false;
  std::size_t node = ROOT;
  std::size_t byte = 0;
  unsigned bit = 0;
  // Children always lie after their parent (checked on load), so the walk ends.
  for (;;) {
    const unsigned char c = static_cast<unsigned char>(key[byte]);
    const bool key_ends = bit == 0 && c == '\0';
    const bool has_child = nodes_[node + 1] != 0 || nodes_[node + 2] != 0;
    if (key_ends || !has_child) {
      // The stored string agrees with the key on the path, so one comparison of the whole
      // text decides; it never reads past either NUL.
      const char* stored = StoredString(nodes_[node]);
      if (stored == nullptr || std::strcmp(stored, key) != 0) return false;
      if (id != nullptr) *id = static_cast<unsigned int>(nodes_[node]);
      return true;
    }
    node = static_cast<std::size_t>(nodes_[ChildEntry(node, c, bit)]);
    if (node == 0) return false;
    NextBit(byte, bit);
  }
}

bool StringIdTree::Add(const char* key, unsigned int id) {
  if (key == nullptr) throw std::logic_error("StringIdTree::Add() Pointer of key is nullptr.");
  if (id > MAX_ENTRIES) throw std::overflow_error("StringIdTree::Add() String ID tree is too large.");
  Insert(key, static_cast<std::int32_t>(id));
  return true;
}

std::size_t StringIdTree::ChildFor(std::size_t node, unsigned char byte, unsigned bit) {
  const std::size_t entry = ChildEntry(node, byte, bit);
  if (nodes_[entry] == 0) {
    if (nodes_.size() + NODE_ENTRIES > MAX_ENTRIES) {
      throw std::overflow_error("StringIdTree::Add() String ID tree is too large.");
    }
    nodes_[entry] = static_cast<std::int32_t>(nodes_.size());
    nodes_.resize(nodes_.size() + NODE_ENTRIES, 0);
  }
  return static_cast<std::size_t>(nodes_[entry]);
}

void StringIdTree::MoveDown(std::int32_t id, std::size_t node, unsigned char byte, unsigned bit) {
  // A node holding a string that goes on is a leaf, so the string always moves into a new node.
  if (nodes_[ChildEntry(node, byte, bit)] != 0) throw std::logic_error(UNKNOWN_ERROR);
  nodes_[ChildFor(node, byte, bit)] = id;
}

void StringIdTree::Insert(const char* key, std::int32_t id) {
  if (nodes_.empty()) nodes_.assign(ROOT + NODE_ENTRIES, 0);
  std::size_t node = ROOT;
  std::size_t byte = 0;
  unsigned bit = 0;
  for (;;) {
    const unsigned char c = static_cast<unsigned char>(key[byte]);
    const std::int32_t held = nodes_[node];
    const char* held_string = nullptr;
    if (held != 0) {
      held_string = StoredString(held);
      if (held_string == nullptr) throw std::logic_error(UNKNOWN_ERROR);
    }
    if (bit == 0 && c == '\0') {
      // The key ends here; a string that goes on moves one step down, to bit 0 of its byte.
      if (held_string != nullptr) {
        const unsigned char held_byte = ByteAt(held_string, byte);
        if (held_byte == '\0') throw std::logic_error(UNKNOWN_ERROR);
        MoveDown(held, node, held_byte, 0);
      }
      nodes_[node] = id;
      return;
    }
    bool descend = nodes_[node + 1] != 0 || nodes_[node + 2] != 0;
    if (held_string != nullptr) {
      const unsigned char held_byte = ByteAt(held_string, byte);
      if (held_byte != '\0') {
        // The held string goes on: it moves down and the key follows it below this node.
        MoveDown(held, node, held_byte, bit);
        nodes_[node] = 0;
      }
      // A held string that ends here stays, and the key passes below it.
      descend = true;
    }
    if (!descend) {
      nodes_[node] = id;
      return;
    }
    node = ChildFor(node, c, bit);
    NextBit(byte, bit);
  }
}

bool StringIdTree::ForEach(IStringReceiver& receiver) const {
  for (std::size_t id = 0; id < strings_.Size(); ++id) {
    if (!receiver.Receive(strings_.GetString(id))) return false;
  }
  return true;
}

void StringIdTree::Validate() const {
  if (strings_.Size() == 0 || strings_.GetString(0)[0] != '\0') {
    throw StreamException("StringIdTree::FromStream() Invalid format. The list does not start with the empty string.");
  }
  if (nodes_.empty()) return;
  const std::size_t n = nodes_.size();
  if (n % NODE_ENTRIES != ROOT || nodes_[0] != 0) {
    throw StreamException("StringIdTree::FromStream() Invalid format. " + std::to_string(n) +
                          " entries do not form a placeholder and whole nodes.");
  }
  // Every look-up starts at the root, so a non-empty array holds it.
  if (n < ROOT + NODE_ENTRIES) {
    throw StreamException("StringIdTree::FromStream() Invalid format. The placeholder has no root node after it.");
  }
  for (std::size_t node = ROOT; node < n; node += NODE_ENTRIES) {
    const std::int32_t id = nodes_[node];
    if (id < 0 || static_cast<std::size_t>(id) >= strings_.Size()) {
      throw StreamException("StringIdTree::FromStream() Invalid format. Node " + std::to_string(node) + " holds id " +
                            std::to_string(id) + " beyond the " + std::to_string(strings_.Size()) + " strings.");
    }
    for (std::size_t entry = node + 1; entry <= node + 2; ++entry) {
      const std::int32_t child = nodes_[entry];
      const bool valid = child == 0 || (static_cast<std::size_t>(child) > node && static_cast<std::size_t>(child) < n &&
                                        child % NODE_ENTRIES == ROOT);
      if (!valid) {
        throw StreamException("StringIdTree::FromStream() Invalid format. Node " + std::to_string(node) +
                              " has child " + std::to_string(child) + ", not a node after it among " +
                              std::to_string(n) + " entries.");
      }
    }
  }
  ValidateShape();
}

void StringIdTree::ValidateShape() const {
  // Walks the trie from the root with the key bits of the path so far: every node has one parent, every string
  // lies on its own path, and a string that goes on below its node sits in a leaf, as Insert leaves them.
  struct Step {
    std::size_t node;
    std::size_t depth;  // key bits from the root
    bool bit;           // the key bit that led here
  };
  std::vector<bool> reached(nodes_.size(), false);
  std::vector<unsigned char> path;  // key bytes of the path to the node being checked
  std::vector<Step> pending{{ROOT, 0, false}};
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    if (reached[step.node]) {
      throw StreamException("StringIdTree::FromStream() Invalid format. Node " + std::to_string(step.node) +
                            " has more than one parent.");
    }
    reached[step.node] = true;
    if (step.depth > 0) {
      const std::size_t index = step.depth - 1;
      path.resize(index / 8 + 1, 0);
      const auto mask = static_cast<unsigned char>(0x80U >> (index % 8));
      path[index / 8] = static_cast<unsigned char>(step.bit ? (path[index / 8] | mask) : (path[index / 8] & ~mask));
    }
    const bool has_child = nodes_[step.node + 1] != 0 || nodes_[step.node + 2] != 0;
    if (const std::int32_t id = nodes_[step.node]; id != 0) {
      const std::string_view stored = strings_.GetString(static_cast<std::size_t>(id));
      const std::size_t whole = step.depth / 8;
      const unsigned part = step.depth % 8;
      const auto high = static_cast<unsigned char>(0xFF00U >> part);
      const bool on_path =
          stored.size() * 8 >= step.depth && stored.compare(0, whole, reinterpret_cast<const char*>(path.data()),
                                                            whole) == 0 &&
          (part == 0 || (static_cast<unsigned char>(stored[whole]) & high) == (path[whole] & high));
      if (!on_path || (has_child && stored.size() * 8 > step.depth)) {
        throw StreamException("StringIdTree::FromStream() Invalid format. Node " + std::to_string(step.node) +
                              " holds string " + std::to_string(id) + " off its place in the trie.");
      }
    }
    for (const bool bit : {false, true}) {
      if (const std::int32_t child = nodes_[step.node + (bit ? 1 : 2)]; child != 0) {
        pending.push_back({static_cast<std::size_t>(child), step.depth + 1, bit});
      }
    }
  }
}

IInputStream& StringIdTree::FromStream(IInputStream& stream) {
  Clear();
  try {
    stream >> strings_;
    unsigned int count = 0;
    stream >> count;
    ReadArray(stream, nodes_, count);
    Validate();
  } catch (...) {
    Clear();
    throw;
  }
  return stream;
}

IOutputStream& StringIdTree::ToStream(IOutputStream& stream) const {
  stream << strings_;
  if (nodes_.size() >= std::numeric_limits<std::uint32_t>::max()) {
    throw std::overflow_error("Failed to save string ID tree. String ID tree is too large.");
  }
  stream << static_cast<unsigned int>(nodes_.size());
  WriteArray(stream, nodes_);
  return stream;
}

}  // namespace dwsinger2
