#include "app/track/musical_context_follower.h"

#include "app/document/tempo_track.h"

void MusicalContextFollower::Follow(const HostMusicalContext* context) {
  context_ = context;
  notices_.PostCommandMessageToEditor(ProcessorCommandIDs::MUSICAL_CONTEXT_CHANGED);
  if (tempo_sync_) UpdateTempo();
}

void MusicalContextFollower::UpdateTempo() {
  const HostMusicalContext* const context = context_.load();
  Singer* const singer = runtime_.GetSinger();
  if (context == nullptr || singer == nullptr) return;
  std::vector<juce::ValueTree> marks;
  for (const HostMusicalContext::TempoMark& mark : context->ReadTempoMarks()) {
    marks.push_back(TempoTrack::CreateTempoMark(mark.clock, mark.tempo));
  }
  singer->FollowTempoMarks(marks);
}
