#include "app/wrapper/singer.h"

void Singer::ReplaceTempoMarks(const std::vector<juce::ValueTree>& marks) {
  if (before_change_) before_change_();
  is_end_time_valid_ = false;
  {
    const juce::ScopedLock lock(synthesis_lock_);
    const juce::String failure = "Failed to update tempo marks";
    undo_manager_->beginNewTransaction("Change Mark");
    PerformAroundScoreChange(failure, false, [&] {
      TempoTrack& tempo = *score_.tempo_track_;
      for (int i = tempo.events_.getNumChildren() - 1; i >= 0; --i) tempo.RemoveEvent(i, undo_manager_);
      for (const juce::ValueTree& mark : marks) {
        if (!tempo.AddEvent(mark, undo_manager_)) AddBreadcrumb(true, failure);
      }
    });
  }
  // Processing resumes whatever was refused.
  if (after_change_) after_change_();
}
