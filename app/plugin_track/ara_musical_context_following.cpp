/*
 * Keeps one musical context selected, with the listener attached to it, and serves its tempo marks
 * to the follower. Joining and leaving a document change the context through Select, which swaps
 * the pointer first and then moves the listener.
 */
#include "app/plugin_track/ara_musical_context_following.h"

#include "app/ara/tempo_map.h"

void AraMusicalContextFollowing::Select(dwara::ARAMusicalContext* context) {
  dwara::ARAMusicalContext* const previous = context_.exchange(context);
  if (previous == context) return;
  if (previous != nullptr) previous->removeListener(&listener_);
  if (context != nullptr && !context->hasListener(&listener_)) context->addListener(&listener_);
  // The follower comes last: a read it makes through ReadTempoMarks then finds the new context, as
  // context_ already holds it.
  follower_.Follow(context != nullptr ? this : nullptr);
}

void AraMusicalContextFollowing::Join(dwara::ARADocument& document, dwara::ARADocumentListener& documentListener) {
  if (!document.hasListener(&documentListener)) document.addListener(&documentListener);
  // A document without contexts leaves the selection as it is; ContextAdded can pick one up later.
  if (!document.getMusicalContexts().empty()) Select(document.getMusicalContexts().front());
}

void AraMusicalContextFollowing::Leave(dwara::ARADocument* document, dwara::ARADocumentListener& documentListener) {
  if (document != nullptr) document->removeListener(&documentListener);
  Select(nullptr);
}

std::vector<HostMusicalContext::TempoMark> AraMusicalContextFollowing::ReadTempoMarks() const {
  const dwara::ARAMusicalContext* const context = Get();
  if (context == nullptr) return {};
  std::vector<TempoMark> marks;
  for (const dwara::TempoMapMark& mark : dwara::ReadTempoMarks(*context)) marks.push_back({mark.clock, mark.tempo});
  return marks;
}
