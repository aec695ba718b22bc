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
  singer_->FollowTempoMarks(marks);
}
