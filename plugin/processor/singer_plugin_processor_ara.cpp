#include <vector>

#include "plugin/ara/tempo_map.h"
#include "plugin/processor/singer_plugin_processor.h"

void SingerPluginProcessor::doUpdateMusicalContextContent(dwara::ARAMusicalContext*, dwara::ARAContentUpdateScopes) {
  if (tempo_sync_) UpdateTempo();
}

void SingerPluginProcessor::UpdateTempo() {
  dwara::ARAMusicalContext* const context = musical_context_;
  if (context == nullptr || singer_ == nullptr) return;
  std::vector<juce::ValueTree> marks;
  for (const dwara::TempoMapMark& mark : dwara::ReadTempoMarks(*context)) {
    marks.push_back(TempoTrack::CreateTempoMark(mark.clock, mark.tempo));
  }
  // An unchanged tempo map makes no undo step.
  const juce::ValueTree& current = singer_->score_.tempo_track_->events_;
  if (current.getNumChildren() == static_cast<int>(marks.size())) {
    bool same = true;
    for (int i = 0; same && i < current.getNumChildren(); ++i) {
      const juce::ValueTree mark = current.getChild(i);
      same = mark == marks[static_cast<size_t>(i)] || mark.isEquivalentTo(marks[static_cast<size_t>(i)]);
    }
    if (same) return;
  }
  singer_->ReplaceTempoMarks(marks);
}
