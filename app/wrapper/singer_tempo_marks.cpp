/*
 * Swaps the song's whole tempo map for a given list of marks as one undoable change.
 * FollowTempoMarks compares first and calls ReplaceTempoMarks only when the lists differ; its
 * result tells whether a replacement was made.
 */
#include "app/wrapper/singer.h"

void Singer::ReplaceTempoMarks(const std::vector<juce::ValueTree>& marks) {
  const TrackChange tracked(GetTrackListener());
  is_end_time_valid_ = false;
  {
    const juce::ScopedLock lock(synthesis_lock_);
    const juce::String failure = "Failed to update tempo marks";
    undo_manager_->beginNewTransaction("Change Mark");
    PerformAroundScoreChange(failure, false, [&] {
      TempoTrack& tempo = *score_.tempo_track_;
      // Runs from the last mark to the first, so a removal does not shift the indices still to be
      // visited.
      for (int i = tempo.events_.getNumChildren() - 1; i >= 0; --i) tempo.RemoveEvent(i, undo_manager_);
      for (const juce::ValueTree& mark : marks) {
        // A refused mark is logged and the remaining ones are still added.
        if (!tempo.AddEvent(mark, undo_manager_)) AddBreadcrumb(true, failure);
      }
      return true;
    });
  }
}

bool Singer::FollowTempoMarks(const std::vector<juce::ValueTree>& marks) {
  // An unchanged tempo map makes no undo step.
  const juce::ValueTree& current = score_.tempo_track_->events_;
  // Marks are compared pairwise in order, so the same marks in another order count as a change.
  if (current.getNumChildren() == static_cast<int>(marks.size())) {
    bool same = true;
    for (int i = 0; same && i < current.getNumChildren(); ++i) {
      const juce::ValueTree mark = current.getChild(i);
      same = mark == marks[static_cast<size_t>(i)] || mark.isEquivalentTo(marks[static_cast<size_t>(i)]);
    }
    if (same) return false;
  }
  ReplaceTempoMarks(marks);
  return true;
}
