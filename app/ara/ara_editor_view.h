#pragma once

// The editor-view role of a plug-in instance: what the user has selected in the host (playback regions and
// tracks), which tracks the host hides, whether the plug-in's editor is open, and the way to the document and
// the host's transport. The host tells the view on the message thread; the view tells its listeners.

#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

#include "app/ara/ara_region_objects.h"

namespace dwara {

class ARADocumentController;
class ARAHostPlaybackController;

// The host's selection: playback regions and region sequences, each in the host's order.
class ViewSelection {
 public:
  ViewSelection() = default;
  ViewSelection(std::vector<ARAPlaybackRegion*> regions, std::vector<ARARegionSequence*> sequences)
      : playback_regions_(std::move(regions)), region_sequences_(std::move(sequences)) {}

  const std::vector<ARAPlaybackRegion*>& getPlaybackRegions() const { return playback_regions_; }
  const std::vector<ARARegionSequence*>& getRegionSequences() const { return region_sequences_; }
  bool isEmpty() const { return playback_regions_.empty() && region_sequences_.empty(); }

  friend bool operator==(const ViewSelection&, const ViewSelection&) = default;

 private:
  friend class ARAEditorView;

  std::vector<ARAPlaybackRegion*> playback_regions_;
  std::vector<ARARegionSequence*> region_sequences_;
};

// Lives between the instance's binding and its end. Listed by its document controller from construction to
// destruction; the controller must outlive it. Selected and hidden objects that the document destroys leave
// the view's lists as they go, without a notice to the listeners (the host did not change its selection).
class ARAEditorView : private ARAPlaybackRegionListener, private ARARegionSequenceListener {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // The host's new selection, and the tracks the host now hides; both on the message thread.
    virtual void onNewSelection(const ViewSelection&) {}
    virtual void onHideRegionSequences(const std::vector<ARARegionSequence*>&) {}
  };

  explicit ARAEditorView(ARADocumentController& controller);
  ~ARAEditorView() override;
  ARAEditorView(const ARAEditorView&) = delete;
  ARAEditorView& operator=(const ARAEditorView&) = delete;

  ARADocumentController& getDocumentController() const { return controller_; }
  // The host's transport through the document controller; null when the host offers none.
  ARAHostPlaybackController* getHostPlaybackController() const;

  const ViewSelection& getViewSelection() const { return selection_; }
  const std::vector<ARARegionSequence*>& getHiddenRegionSequences() const { return hidden_; }

  // Listeners may add or remove listeners (themselves included) while they are told.
  void addListener(Listener* listener) { listeners_.add(listener); }
  void removeListener(Listener* listener) { listeners_.remove(listener); }
  bool hasListener(Listener* listener) const { return listeners_.contains(listener); }

  // The host's notices: the selection, or the hidden tracks, replaced (null entries dropped) and every
  // listener told once.
  void notifySelection(const ViewSelection& selection);
  void notifyHideRegionSequences(const std::vector<ARARegionSequence*>& sequences);

  // Set by the plug-in's editor while it is open.
  bool isEditorOpen() const noexcept { return editor_open_; }
  void setEditorOpen(bool open) noexcept { editor_open_ = open; }

 private:
  void willDestroyPlaybackRegion(ARAPlaybackRegion* region) override;
  void willDestroyRegionSequence(ARARegionSequence* sequence) override;
  // Listens to every selected or hidden object, and to nothing else.
  void watch();
  void unwatch();

  ARADocumentController& controller_;
  ViewSelection selection_;
  std::vector<ARARegionSequence*> hidden_;
  juce::ListenerList<Listener> listeners_;
  bool editor_open_ = false;
};

}  // namespace dwara
