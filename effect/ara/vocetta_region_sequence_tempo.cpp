#include <vector>

#include "effect/ara/vocetta_region_sequence.h"
#include "plugin/ara/tempo_map.h"

void VocettaRegionSequence::didAddMusicalContextToDocument(dwara::ARADocument*, dwara::ARAMusicalContext* context) {
  if (musical_context_ == nullptr) SelectMusicalContext(context);
}

void VocettaRegionSequence::willRemoveMusicalContextFromDocument(dwara::ARADocument*, dwara::ARAMusicalContext*) {
  SelectMusicalContext(nullptr);
}

void VocettaRegionSequence::doUpdateMusicalContextContent(dwara::ARAMusicalContext* context,
                                                          dwara::ARAContentUpdateScopes) {
  if (context == musical_context_ && tempo_sync_) UpdateTempo();
}

void VocettaRegionSequence::willDestroyMusicalContext(dwara::ARAMusicalContext* context) {
  if (context == musical_context_) SelectMusicalContext(nullptr);
}

void VocettaRegionSequence::willDestroyDocument(dwara::ARADocument* document) {
  if (document != nullptr) document->removeListener(this);
}

void VocettaRegionSequence::SelectMusicalContext(dwara::ARAMusicalContext* context) {
  dwara::ARAMusicalContext* const previous = musical_context_;
  musical_context_ = context;
  if (previous == context) return;
  if (previous != nullptr) previous->removeListener(this);
  if (context != nullptr && !context->hasListener(this)) context->addListener(this);
  // Losing the context is announced too: an open editor would otherwise keep the tempo lane locked to a host
  // tempo that no longer exists.
  PostCommandMessageToEditor(ProcessorCommandIDs::MUSICAL_CONTEXT_CHANGED);
  if (tempo_sync_) UpdateTempo();
}

void VocettaRegionSequence::UpdateTempo() {
  if (musical_context_ == nullptr) return;
  std::vector<juce::ValueTree> marks;
  for (const dwara::TempoMapMark& mark : dwara::ReadTempoMarks(*musical_context_)) {
    marks.push_back(TempoTrack::CreateTempoMark(mark.clock, mark.tempo));
  }
  singer_->FollowTempoMarks(marks);
}
