/*
 * Keeps the voice and the changes a singer was given as a list that can be replayed on another
 * singer. Starting or clearing replaces the whole record, and changes are dropped while it has no
 * creator. A snapshot is copied under the mutex, but replayed without it.
 */
#include "engine/synthesis/api/dw_singer_record.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/dw_status_code.h"
#include "engine/synthesis/api/dw_singer_internal.h"

namespace dwsinger2 {
namespace {

constexpr const char* SCORE_KEY = "score";

}  // namespace

void SingerRecord::Start(const ISynthesizerCreator& creator, bool given_excitation) {
  const std::lock_guard lock(mutex_);
  record_ = Snapshot();
  record_.creator = &creator;
  record_.given_excitation = given_excitation;
}

void SingerRecord::Clear() {
  const std::lock_guard lock(mutex_);
  record_ = Snapshot();
}

void SingerRecord::Keep(const std::string& key, Replay replay, std::shared_ptr<const std::vector<double>> values,
                        bool clears) {
  Change change{key, std::move(replay), std::move(values), clears};
  const std::lock_guard lock(mutex_);
  KeepLocked(std::move(change));
}

void SingerRecord::KeepScore(std::shared_ptr<const Score> score) {
  // The closure shares ownership of the score, so its label lives as long as any snapshot can
  // replay it.
  Replay replay = [score](DWSinger& singer) { return DWSingerInternals::SetLabel(singer, score->label); };
  const std::lock_guard lock(mutex_);
  // KeepLocked's own check would not stop the assignment of the score below.
  if (record_.creator == nullptr) return;
  KeepLocked(Change{SCORE_KEY, std::move(replay), nullptr, false});
  record_.score = std::move(score);
}

void SingerRecord::KeepLocked(Change change) {
  if (record_.creator == nullptr) return;
  // Erasing before appending moves a repeated key to the end: keeping a, b, a leaves b, a.
  std::erase_if(record_.changes, [&](const auto& kept) { return kept->key == change.key; });
  record_.changes.push_back(std::make_shared<const Change>(std::move(change)));
}

SingerRecord::Snapshot SingerRecord::Take() const {
  const std::lock_guard lock(mutex_);
  return record_;
}

unsigned long SingerRecord::SetUp(DWSinger& singer, const Snapshot& snapshot) {
  if (snapshot.creator == nullptr) return StatusCode::CODE_LOGIC_ERROR;
  unsigned long status = DWSingerInternals::Initialize(singer, *snapshot.creator, snapshot.given_excitation);
  // The first failure ends the replay, with the earlier changes already made on the singer.
  for (std::size_t i = 0; status == 0 && i < snapshot.changes.size(); ++i) status = snapshot.changes[i]->replay(singer);
  return status;
}

}  // namespace dwsinger2
