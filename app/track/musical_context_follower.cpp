/*
 * Hands the tempo map of a host's musical context to the singer as tempo marks. A context change
 * and the import of a file with sync on both end in UpdateTempo, which reads the context afresh.
 */
#include "app/track/musical_context_follower.h"

#include "app/document/singer_tags.h"
#include "app/document/tempo_track.h"

void MusicalContextFollower::Follow(const HostMusicalContext* context) {
  context_ = context;
  // The new context is stored before this call, so a listener that asks IsFollowing gets the new
  // answer.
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

void MusicalContextFollower::LoadSavedTempoSync(const juce::ValueTree& state) {
  if (state.getNumChildren() > 0) SetTempoSync(static_cast<bool>(state.getProperty(ATTRIBUTE_TEMPO_SYNC, false)));
}

void MusicalContextFollower::ImportTempoSync(bool on) {
  if (!IsFollowing()) return;
  SetTempoSync(on);
  if (on) UpdateTempo();
  notices_.PostCommandMessageToEditor(ProcessorCommandIDs::TEMPO_SYNC_CHANGED);
}
