/*
 * Keeps the document's contexts, audio sources and region sequences, and turns the host's edits
 * into calls to listeners. Each kind has an owning vector and a vector of plain pointers that the
 * getters hand out; an add appends to both, and a removal takes the object out of both. The
 * destructors of contexts, sources and sequences send no notice about themselves, so an object has
 * to leave through its document for its listeners to hear of it.
 */
#include "app/ara/ara_model_objects.h"

#include <algorithm>
#include <utility>

#include "app/ara/ara_region_objects.h"

namespace dwara {

void ARAMusicalContext::notifyContentChanged(ARAContentUpdateScopes scopes) {
  listeners_.call([this, scopes](ARAMusicalContextListener& l) { l.doUpdateMusicalContextContent(this, scopes); });
}

void ARAMusicalContext::notifyWillDestroy() {
  listeners_.call([this](ARAMusicalContextListener& l) { l.willDestroyMusicalContext(this); });
}

ARADocument::ARADocument(ARADocumentControllerSpecialisation* controller) : controller_(controller) {}

ARADocument::~ARADocument() {
  // Listeners hear this first, while every object is still listed.
  listeners_.call([this](ARADocumentListener& l) { l.willDestroyDocument(this); });
  // Regions refer to their sequences: the sources go first, taking their regions with them.
  while (!source_order_.empty()) removeAudioSource(*source_order_.back());
  while (!sequence_order_.empty()) removeRegionSequence(*sequence_order_.back());
  // Each context leaves order_ before its notice but stays alive in contexts_, which frees the
  // contexts only after this body has run.
  while (!order_.empty()) {
    ARAMusicalContext* last = order_.back();
    order_.pop_back();
    last->notifyWillDestroy();
  }
}

ARAMusicalContext& ARADocument::addMusicalContext(std::unique_ptr<ARAMusicalContext> context) {
  // The reference is taken before the move, which leaves `context` null; the pointer passed in
  // must not be null.
  ARAMusicalContext& added = *context;
  contexts_.push_back(std::move(context));
  order_.push_back(&added);
  listeners_.call([this, &added](ARADocumentListener& l) { l.didAddMusicalContextToDocument(this, &added); });
  return added;
}

void ARADocument::removeMusicalContext(ARAMusicalContext& context) {
  const auto owned =
      std::find_if(contexts_.begin(), contexts_.end(), [&](const auto& c) { return c.get() == &context; });
  if (owned == contexts_.end()) return;
  listeners_.call([this, &context](ARADocumentListener& l) { l.willRemoveMusicalContextFromDocument(this, &context); });
  // Document listeners were told with the context still listed; its own listeners are told once it
  // is off the list but not yet destroyed.
  order_.erase(std::find(order_.begin(), order_.end(), &context));
  context.notifyWillDestroy();
  contexts_.erase(owned);
}

namespace {

// Takes `object` out of `owned` and `order`; the caller announced it. Null when the document does not hold it.
template <typename T>
std::unique_ptr<T> TakeOut(std::vector<std::unique_ptr<T>>& owned, std::vector<T*>& order, T& object) {
  const auto found = std::find_if(owned.begin(), owned.end(), [&](const auto& o) { return o.get() == &object; });
  if (found == owned.end()) return nullptr;
  // Moving the pointer out first keeps the object alive through both erases.
  std::unique_ptr<T> taken = std::move(*found);
  owned.erase(found);
  order.erase(std::find(order.begin(), order.end(), &object));
  return taken;
}

template <typename T>
bool Holds(const std::vector<T*>& order, const T& object) {
  return std::find(order.begin(), order.end(), &object) != order.end();
}

}  // namespace

ARAAudioSource& ARADocument::addAudioSource(std::unique_ptr<ARAAudioSource> source) {
  ARAAudioSource& added = *source;
  sources_.push_back(std::move(source));
  source_order_.push_back(&added);
  listeners_.call([this, &added](ARADocumentListener& l) { l.didAddAudioSourceToDocument(this, &added); });
  return added;
}

void ARADocument::removeAudioSource(ARAAudioSource& source) {
  if (!Holds(source_order_, source)) return;
  listeners_.call([this, &source](ARADocumentListener& l) { l.willRemoveAudioSourceFromDocument(this, &source); });
  source.notifyWillDestroy();
  // The returned owner is dropped at once, so the source is destroyed here, when neither vector
  // lists it any more.
  TakeOut(sources_, source_order_, source);
}

ARARegionSequence& ARADocument::addRegionSequence(std::unique_ptr<ARARegionSequence> sequence) {
  ARARegionSequence& added = *sequence;
  sequences_.push_back(std::move(sequence));
  sequence_order_.push_back(&added);
  listeners_.call([this, &added](ARADocumentListener& l) { l.didAddRegionSequenceToDocument(this, &added); });
  return added;
}

void ARADocument::removeRegionSequence(ARARegionSequence& sequence) {
  if (!Holds(sequence_order_, sequence)) return;
  // The host removes a track's regions before the track.
  while (!sequence.getPlaybackRegions().empty()) {
    ARAPlaybackRegion& region = *sequence.getPlaybackRegions().back();
    // The modification owns the region, and its removal also takes the region off this sequence,
    // which is what ends the loop.
    region.getAudioModification()->removePlaybackRegion(region);
  }
  listeners_.call(
      [this, &sequence](ARADocumentListener& l) { l.willRemoveRegionSequenceFromDocument(this, &sequence); });
  sequence.notifyWillDestroy();
  TakeOut(sequences_, sequence_order_, sequence);
}

}  // namespace dwara
