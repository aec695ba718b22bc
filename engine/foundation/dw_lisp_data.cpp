#include "engine/foundation/dw_lisp_data.h"

namespace dwsinger2 {

LispData::~LispData() { Clear(); }

void LispData::Clear() {
  text_.clear();
  // Gather everything after and below this node into one flat chain: the nested list first, then
  // the rest of the chain; every nested list met on the way is moved to the end of the chain.
  std::unique_ptr<LispData> chain = std::move(list_);
  std::unique_ptr<LispData> rest = std::move(next_);
  if (!chain) {
    chain = std::move(rest);
  } else if (rest) {
    LispData* last = chain.get();
    while (last->next_) last = last->next_.get();
    last->next_ = std::move(rest);
  }
  if (!chain) return;
  LispData* last = chain.get();
  while (last->next_) last = last->next_.get();
  for (LispData* node = chain.get(); node != nullptr; node = node->next_.get()) {
    if (node->list_) {
      last->next_ = std::move(node->list_);
      while (last->next_) last = last->next_.get();
    }
  }
  // Each node now owns nothing but its successor: release them one at a time.
  while (chain) chain = std::move(chain->next_);
}

}  // namespace dwsinger2
