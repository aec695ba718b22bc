/*
 * Hands the host's musical context notices and explicit selections to the context following, which
 * decides which context counts, while rewriting the tempo marks is left to the follower.
 */
#include "effect/ara/vocetta_region_sequence.h"

void VocettaRegionSequence::didAddMusicalContextToDocument(dwara::ARADocument*, dwara::ARAMusicalContext* context) {
  context_.ContextAdded(context);
}

void VocettaRegionSequence::willRemoveMusicalContextFromDocument(dwara::ARADocument*, dwara::ARAMusicalContext*) {
  context_.ContextRemoved();
}

void VocettaRegionSequence::doUpdateMusicalContextContent(dwara::ARAMusicalContext* context,
                                                          dwara::ARAContentUpdateScopes) {
  context_.ContentChanged(context);
}

void VocettaRegionSequence::willDestroyMusicalContext(dwara::ARAMusicalContext* context) {
  context_.ContextDestroyed(context);
}

void VocettaRegionSequence::willDestroyDocument(dwara::ARADocument* document) {
  // Stops listening while the document still exists; the contexts have their own destruction
  // notice above.
  if (document != nullptr) document->removeListener(this);
}

void VocettaRegionSequence::SelectMusicalContext(dwara::ARAMusicalContext* context) { context_.Select(context); }

void VocettaRegionSequence::UpdateTempo() { follower_.UpdateTempo(); }
