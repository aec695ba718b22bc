#include "app/wrapper/singer_playable_state.h"

PlayableStateExchange::PlayableStateExchange() { Publish(SingerPlayableState{}); }

PlayableStateExchange::~PlayableStateExchange() { current_.store(nullptr); }

void PlayableStateExchange::Publish(const SingerPlayableState& state) {
  auto next = std::make_unique<SingerPlayableState>(state);
  const std::lock_guard<std::mutex> lock(publish_lock_);
  current_.store(next.get(), std::memory_order_seq_cst);
  if (owned_current_ != nullptr) retired_.push_back(std::move(owned_current_));
  owned_current_ = std::move(next);
  published_.fetch_add(1, std::memory_order_release);
  CollectLocked();
}

void PlayableStateExchange::Collect() {
  const std::lock_guard<std::mutex> lock(publish_lock_);
  CollectLocked();
}

std::size_t PlayableStateExchange::RetiredCount() const {
  const std::lock_guard<std::mutex> lock(publish_lock_);
  return retired_.size();
}

void PlayableStateExchange::CollectLocked() {
  // A reader that opened after this load reads current_ after it was replaced, so it holds no retired state; one
  // open before it may hold any of them.
  if (retired_.empty() || readers_.load(std::memory_order_seq_cst) != 0) return;
  retired_.clear();
}

PlayableStateExchange::Reading::Reading(const PlayableStateExchange& exchange) noexcept
    : exchange_(exchange), state_(nullptr) {
  exchange_.readers_.fetch_add(1, std::memory_order_seq_cst);
  state_ = exchange_.current_.load(std::memory_order_seq_cst);
}

PlayableStateExchange::Reading::~Reading() { exchange_.readers_.fetch_sub(1, std::memory_order_release); }
