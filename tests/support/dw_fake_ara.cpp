/*
 * Carries out the scripted host's larger steps: making the document on demand, adding contexts to
 * it, and passing selections and hidden tracks to the editor views. Both notices go through
 * TellEditorViews, which takes its views from the controller's own list.
 */
#include "tests/support/dw_fake_ara.h"

#include <algorithm>
#include <utility>

namespace dwtest {

dwara::ARADocument& FakeDocumentController::MakeDocument() {
  // The document takes specialisation_ as it stands now; setting that member later affects only a
  // document made after this one is destroyed.
  if (document_ == nullptr) document_ = std::make_unique<dwara::ARADocument>(specialisation_);
  return *document_;
}

FakeMusicalContext& FakeDocumentController::AddContext(std::vector<dwara::ARAContentTempoEntry> entries) {
  dwara::ARADocument& document = MakeDocument();
  auto context = std::make_unique<FakeMusicalContext>(document, std::move(entries));
  // Taken before the move, which leaves `context` null; from then on the document owns the object.
  FakeMusicalContext& added = *context;
  document.addMusicalContext(std::move(context));
  return added;
}

namespace {

// Tells each editor view of `controller` that is still alive when its turn comes: a listener may end a view.
template <typename Notice>
void TellEditorViews(const dwara::ARADocumentController& controller, Notice notice) {
  // Works on a copy, because a notice may change the controller's list. Each pointer is only
  // compared with the current list until it is found there, so an ended view is never
  // dereferenced; a view added meanwhile is not told.
  const std::vector<dwara::ARAEditorView*> views = controller.getEditorViews();
  for (dwara::ARAEditorView* view : views) {
    const auto& live = controller.getEditorViews();
    if (std::find(live.begin(), live.end(), view) != live.end()) notice(*view);
  }
}

}  // namespace

void FakeDocumentController::Select(std::vector<dwara::ARAPlaybackRegion*> regions,
                                    std::vector<dwara::ARARegionSequence*> tracks) {
  const dwara::ViewSelection selection(std::move(regions), std::move(tracks));
  TellEditorViews(*this, [&selection](dwara::ARAEditorView& view) { view.notifySelection(selection); });
}

void FakeDocumentController::HideTracks(std::vector<dwara::ARARegionSequence*> tracks) {
  TellEditorViews(*this, [&tracks](dwara::ARAEditorView& view) { view.notifyHideRegionSequences(tracks); });
}

}  // namespace dwtest
