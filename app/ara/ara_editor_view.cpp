/*
 * Holds the host's selection and hidden tracks for one plug-in instance and passes each change to
 * the listeners. Every object in these lists is also watched for its destruction, so that its
 * pointer can be dropped in time. Each notice therefore follows one order: stop watching the old
 * objects, replace the list, watch the new ones, then tell the listeners a copy.
 */
#include "app/ara/ara_editor_view.h"

#include <algorithm>

#include "app/ara/ara_instance_roles.h"

namespace dwara {
namespace {

template <typename T>
std::vector<T*> WithoutNulls(std::vector<T*> list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  return list;
}

// Removes every occurrence, since the lists are not checked for duplicates and one leftover
// pointer would dangle after the object's destruction.
template <typename T>
void EraseAll(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

ARAEditorView::ARAEditorView(ARADocumentController& controller) : controller_(controller) {
  controller_.editor_views_.push_back(this);
}

ARAEditorView::~ARAEditorView() {
  // Must run while the lists are still filled, or the watched objects would keep a pointer to a
  // destroyed view.
  unwatch();
  EraseAll(controller_.editor_views_, this);
}

ARAHostPlaybackController* ARAEditorView::getHostPlaybackController() const {
  return controller_.getHostPlaybackController();
}

void ARAEditorView::notifySelection(const ViewSelection& selection) {
  // unwatch() walks the current lists, so it has to come before the selection is replaced;
  // afterwards the old objects could no longer be found.
  unwatch();
  selection_ = ViewSelection(WithoutNulls(selection.getPlaybackRegions()), WithoutNulls(selection.getRegionSequences()));
  watch();
  // A listener may change the selection while it is told: each one hears of the selection this notice set.
  const ViewSelection told = selection_;
  listeners_.call([&told](Listener& l) { l.onNewSelection(told); });
}

void ARAEditorView::notifyHideRegionSequences(const std::vector<ARARegionSequence*>& sequences) {
  // This also stops watching selected objects, and watch() adds them back. A track that is both
  // selected and hidden thus stays watched when the host shows it again.
  unwatch();
  hidden_ = WithoutNulls(sequences);
  watch();
  const std::vector<ARARegionSequence*> told = hidden_;
  listeners_.call([&told](Listener& l) { l.onHideRegionSequences(told); });
}

void ARAEditorView::willDestroyPlaybackRegion(ARAPlaybackRegion* region) {
  region->removeListener(this);
  EraseAll(selection_.playback_regions_, region);
}

void ARAEditorView::willDestroyRegionSequence(ARARegionSequence* sequence) {
  sequence->removeListener(this);
  EraseAll(selection_.region_sequences_, sequence);
  // A sequence can be in both lists, so both are cleared; otherwise a later unwatch() would call
  // into a destroyed object.
  EraseAll(hidden_, sequence);
}

void ARAEditorView::watch() {
  // Adding a listener twice keeps one entry, so an object both selected and hidden is heard once.
  for (ARAPlaybackRegion* region : selection_.playback_regions_) region->addListener(this);
  for (ARARegionSequence* sequence : selection_.region_sequences_) sequence->addListener(this);
  for (ARARegionSequence* sequence : hidden_) sequence->addListener(this);
}

void ARAEditorView::unwatch() {
  for (ARAPlaybackRegion* region : selection_.playback_regions_) region->removeListener(this);
  for (ARARegionSequence* sequence : selection_.region_sequences_) sequence->removeListener(this);
  for (ARARegionSequence* sequence : hidden_) sequence->removeListener(this);
}

}  // namespace dwara
