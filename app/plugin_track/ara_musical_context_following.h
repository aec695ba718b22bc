#pragma once

// The host's side of following an ARA document's musical context, shared by the instrument's processor and
// the effect's tracks: which context is followed and listened to, and its tempo map read for the track's
// follower as plain marks.

#include <atomic>
#include <vector>

#include "app/ara/ara_model_objects.h"
#include "app/track/musical_context_follower.h"

// Owned by the track class, which is the context listener: its overrides of the context notices hand them on
// here. Everything but Get runs on the message thread.
class AraMusicalContextFollowing : private HostMusicalContext {
 public:
  AraMusicalContextFollowing(dwara::ARAMusicalContextListener& listener, MusicalContextFollower& follower)
      : listener_(listener), follower_(follower) {}
  AraMusicalContextFollowing(const AraMusicalContextFollowing&) = delete;
  AraMusicalContextFollowing& operator=(const AraMusicalContextFollowing&) = delete;

  // Follows `context` (null: none), listening to it alone; the follower hears of every change.
  void Select(dwara::ARAMusicalContext* context);
  // Any thread.
  dwara::ARAMusicalContext* Get() const { return context_.load(); }
  // `documentListener` (the track class) listens to `document`, and its first context, if any, is followed.
  void Join(dwara::ARADocument& document, dwara::ARADocumentListener& documentListener);
  // No context is followed any more and `documentListener` leaves `document` (null: none).
  void Leave(dwara::ARADocument* document, dwara::ARADocumentListener& documentListener);

  // The document's notices: the first context added while none is followed becomes followed; removing any
  // context stops following until the host adds one; the followed context's new content and destruction.
  void ContextAdded(dwara::ARAMusicalContext* context) {
    if (Get() == nullptr) Select(context);
  }
  void ContextRemoved() { Select(nullptr); }
  void ContentChanged(const dwara::ARAMusicalContext* context) {
    if (context != nullptr && context == Get()) follower_.ContentChanged();
  }
  void ContextDestroyed(const dwara::ARAMusicalContext* context) {
    if (context != nullptr && context == Get()) Select(nullptr);
  }

 private:
  std::vector<TempoMark> ReadTempoMarks() const override;

  dwara::ARAMusicalContextListener& listener_;
  MusicalContextFollower& follower_;
  std::atomic<dwara::ARAMusicalContext*> context_{nullptr};  // changed on the message thread
};
