#pragma once

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/score/dw_label_stream_internal.h"

namespace dwsinger2 {

// A map from byte strings to values in four flat arrays, saved and loaded as four array dumps.
// Each key byte is eight two-way decisions, most significant bit first: seven pass through hidden
// pairs that only route bits, the eighth lands on a real node, one real node per key prefix.
// Values are only added, never removed or replaced.
template <StreamScalar T>
class TrieTree : public IStreamReadable, public IStreamWritable {
 public:
  static constexpr char CHECK_NOT_EXIST = 0;
  // The bit tested at each of the eight decisions of a byte.
  static constexpr unsigned char FILTERS[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

  // Stores the value under the key; false, keeping the stored value, when the key has one already.
  bool Add(const char* key, unsigned long length, const T& value) {
    if (key == nullptr && length != 0) throw std::logic_error("TrieTree::Add() Pointer of key is nullptr.");
    if (index_list_.empty()) {
      index_list_.push_back(0);
      hidden_index_list_.push_back(0);  // placeholder, so that 0 means absent everywhere
      check_list_.push_back(CHECK_NOT_EXIST);
      value_list_.push_back(T{});
    }
    unsigned long node = 0;
    for (unsigned long i = 0; i < length; ++i) {
      node = GetOrMakeNextIndex(node, key[i]);
      if (node >= index_list_.size())
        throw std::logic_error("TrieTree::Add() Trie tree is broken. Index is over the length of index list.");
    }
    if (check_list_[node] == 1) return false;
    check_list_[node] = 1;
    value_list_[node] = value;
    return true;
  }

  // True when the key has a value, which is copied to `value` unless it is null.
  bool Get(const char* key, unsigned long length, T* value) const {
    if (key == nullptr && length != 0) throw std::logic_error("TrieTree::Get() Pointer of key is nullptr.");
    if (index_list_.empty()) return false;
    unsigned long node = 0;
    for (unsigned long i = 0; i < length; ++i) {
      if (index_list_[node] == 0) return false;
      node = GetNextIndex(node, key[i]);
      if (node == 0) return false;
      if (node >= index_list_.size())
        throw std::logic_error("TrieTree::Get() Trie tree is broken. Index is over the length of index list.");
    }
    if (check_list_[node] == CHECK_NOT_EXIST) return false;
    if (value != nullptr) *value = value_list_[node];
    return true;
  }

  // The real node reached from `node` by `byte`, creating the missing pairs on the way.
  unsigned long GetOrMakeNextIndex(unsigned long node, char byte) {
    const unsigned char bits = static_cast<unsigned char>(byte);
    if (index_list_[node] == 0) MakeHiddenChildren(node, index_list_);
    unsigned long pair = index_list_[node];
    for (int level = 0; level < 6; ++level) {
      const unsigned long entry = pair + ((bits & FILTERS[level]) != 0 ? 1 : 0);
      if (hidden_index_list_[entry] == 0) MakeHiddenChildren(entry, hidden_index_list_);
      pair = hidden_index_list_[entry];
    }
    const unsigned long entry = pair + ((bits & FILTERS[6]) != 0 ? 1 : 0);
    if (hidden_index_list_[entry] == 0) MakeChildren(entry, hidden_index_list_);
    return hidden_index_list_[entry] + ((bits & FILTERS[7]) != 0 ? 1 : 0);
  }

  // The same walk without creating anything: 0 as soon as a link is absent.
  unsigned long GetNextIndex(unsigned long node, char byte) const {
    const unsigned char bits = static_cast<unsigned char>(byte);
    unsigned long pair = index_list_[node];
    if (pair == 0) return 0;
    for (int level = 0; level < 7; ++level) {
      pair = hidden_index_list_[pair + ((bits & FILTERS[level]) != 0 ? 1 : 0)];
      if (pair == 0) return 0;
    }
    return pair + ((bits & FILTERS[7]) != 0 ? 1 : 0);
  }

  // Appends one zero pair to the hidden index list and links `list[entry]` to it.
  void MakeHiddenChildren(unsigned long entry, std::vector<unsigned int>& list) {
    const unsigned int position = NextPairPosition(hidden_index_list_.size());
    Grow(hidden_index_list_, position + 2UL);
    hidden_index_list_.resize(position + 2UL, 0);
    list[entry] = position;
  }

  // Appends one pair of real nodes without values and links `list[entry]` to the first of them.
  void MakeChildren(unsigned long entry, std::vector<unsigned int>& list) {
    const unsigned int position = NextPairPosition(index_list_.size());
    Grow(index_list_, position + 2UL);
    Grow(check_list_, position + 2UL);
    Grow(value_list_, position + 2UL);
    index_list_.resize(position + 2UL, 0);
    check_list_.resize(position + 2UL, CHECK_NOT_EXIST);
    value_list_.resize(position + 2UL, T{});
    list[entry] = position;
  }

  void Clear() {
    index_list_.clear();
    hidden_index_list_.clear();
    check_list_.clear();
    value_list_.clear();
  }

  const std::vector<unsigned int>& GetIndexList() const { return index_list_; }
  const std::vector<unsigned int>& GetHiddenIndexList() const { return hidden_index_list_; }
  const std::vector<char>& GetCheckList() const { return check_list_; }
  const std::vector<T>& GetValueList() const { return value_list_; }

  // Replaces the tree. Every link reachable from the root is checked, so that no later walk leaves
  // the lists: StreamException for a malformed tree, which leaves this one empty.
  IInputStream& FromStream(IInputStream& stream) override {
    Clear();
    unsigned int node_count = 0;
    unsigned int hidden_count = 0;
    stream >> node_count >> hidden_count;
    if (node_count == 0) {
      if (hidden_count != 0) Refuse("no nodes but " + std::to_string(hidden_count) + " hidden entries");
      return stream;
    }
    std::vector<unsigned int> index_list = detail::ReadArray<unsigned int>(stream, node_count);
    std::vector<unsigned int> hidden_index_list = detail::ReadArray<unsigned int>(stream, hidden_count);
    std::vector<char> check_list = detail::ReadArray<char>(stream, node_count);
    std::vector<T> value_list = detail::ReadArray<T>(stream, node_count);
    CheckLinks(index_list, hidden_index_list, check_list);
    index_list_ = std::move(index_list);
    hidden_index_list_ = std::move(hidden_index_list);
    check_list_ = std::move(check_list);
    value_list_ = std::move(value_list);
    return stream;
  }

  IOutputStream& ToStream(IOutputStream& stream) const override {
    constexpr size_t LIMIT = std::numeric_limits<unsigned int>::max();
    if (index_list_.size() >= LIMIT || hidden_index_list_.size() >= LIMIT)
      throw std::overflow_error("Failed to save trie tree. Trie tree is too large.");
    stream << static_cast<unsigned int>(index_list_.size()) << static_cast<unsigned int>(hidden_index_list_.size());
    if (index_list_.empty()) return stream;
    detail::WriteArray(stream, index_list_);
    detail::WriteArray(stream, hidden_index_list_);
    detail::WriteArray(stream, check_list_);
    detail::WriteArray(stream, value_list_);
    return stream;
  }

 private:
  // Positions are stored as 32-bit entries; the list must stay below the largest one.
  static unsigned int NextPairPosition(size_t size) {
    if (size + 2 >= std::numeric_limits<unsigned int>::max())
      throw std::overflow_error("TrieTree: Trie tree is too large to add a key.");
    return static_cast<unsigned int>(size);
  }

  template <typename E>
  static void Grow(std::vector<E>& list, size_t length) {
    if (length > list.capacity()) list.reserve(std::max(list.capacity() * 2, length));
  }

  [[noreturn]] static void Refuse(const std::string& problem) {
    throw StreamException("Failed to load trie tree: " + problem);
  }

  // Pairs sit at odd positions (entry 0 is the root or the placeholder), each reached by one link.
  static void CheckLinks(const std::vector<unsigned int>& index_list, const std::vector<unsigned int>& hidden_index_list,
                         const std::vector<char>& check_list) {
    if (index_list.size() % 2 == 0 || hidden_index_list.size() % 2 == 0)
      Refuse("list lengths " + std::to_string(index_list.size()) + " and " + std::to_string(hidden_index_list.size()) +
             " are not a root or placeholder plus pairs");
    for (size_t i = 0; i < check_list.size(); ++i) {
      if (check_list[i] != 0 && check_list[i] != 1)
        Refuse("check byte " + std::to_string(static_cast<int>(check_list[i])) + " of node " + std::to_string(i));
    }
    std::vector<bool> hidden_linked(hidden_index_list.size(), false);
    std::vector<bool> nodes_linked(index_list.size(), false);
    auto link = [](const char* list_name, size_t from, unsigned int to, std::vector<bool>& linked) {
      if (to % 2 == 0 || to + 1UL >= linked.size() || linked[to])
        Refuse("entry " + std::to_string(from) + " links to " + std::to_string(to) + ", which is not an unlinked pair of the " +
               list_name + " of " + std::to_string(linked.size()) + " entries");
      linked[to] = true;
    };
    // Hidden pairs waiting to be checked, with their level below their real node (1 to 7).
    std::vector<std::pair<unsigned int, int>> pending;
    auto visit_node = [&](unsigned int node) {
      const unsigned int pair = index_list[node];
      if (pair == 0) return;
      link("hidden index list", node, pair, hidden_linked);
      pending.emplace_back(pair, 1);
    };
    visit_node(0);
    while (!pending.empty()) {
      const auto [pair, level] = pending.back();
      pending.pop_back();
      for (const unsigned int entry : {pair, pair + 1}) {
        const unsigned int next = hidden_index_list[entry];
        if (next == 0) continue;
        if (level < 7) {
          link("hidden index list", entry, next, hidden_linked);
          pending.emplace_back(next, level + 1);
        } else {
          link("index list", entry, next, nodes_linked);
          visit_node(next);
          visit_node(next + 1);
        }
      }
    }
  }

  // Per real node: the hidden pair below it, or 0. Entry 0 is the root.
  std::vector<unsigned int> index_list_;
  // Pairs for the bit values 0 and 1 of one decision; entry 0 is a placeholder.
  std::vector<unsigned int> hidden_index_list_;
  // Per real node: 1 when a value is stored there.
  std::vector<char> check_list_;
  std::vector<T> value_list_;
};

}  // namespace dwsinger2
