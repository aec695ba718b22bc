#pragma once

#include <memory>
#include <string>

namespace dwsinger2 {

// One node of a parenthesised text tree: an atom, or a nested list (the chain of its elements).
// A node owns its nested list and the rest of the chain after it; deletion is iterative, so deep or
// long trees cannot exhaust the stack.
class LispData {
 public:
  LispData() = default;
  explicit LispData(std::string text) : text_(std::move(text)) {}
  LispData(const LispData&) = delete;
  LispData& operator=(const LispData&) = delete;
  virtual ~LispData();

  // Deletes everything after and below this node and empties its text.
  void Clear();

  // Empty for a node that stands for a nested list.
  const std::string& GetText() const { return text_; }
  // First element of the nested list; null for an atom.
  const LispData* GetList() const { return list_.get(); }
  // Next element of the list that holds this node; null at the end.
  const LispData* GetNext() const { return next_.get(); }
  bool IsList() const { return list_ != nullptr; }

  void SetList(std::unique_ptr<LispData> list) { list_ = std::move(list); }
  void SetNext(std::unique_ptr<LispData> next) { next_ = std::move(next); }

 private:
  std::string text_;
  std::unique_ptr<LispData> list_;
  std::unique_ptr<LispData> next_;
};

}  // namespace dwsinger2
