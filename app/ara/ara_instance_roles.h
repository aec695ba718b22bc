#pragma once

// How a plug-in instance takes part in a host's ARA document: the document controller it is bound to, the roles
// it plays (playback renderer, editor renderer, editor view) and, for an editor view, the host's transport.

#include <atomic>
#include <memory>
#include <vector>

#include "app/ara/ara_document_controller.h"
#include "app/ara/ara_editor_view.h"
#include "app/ara/ara_model_objects.h"
#include "app/ara/ara_renderers.h"

namespace dwara {

// The host's transport as an ARA editor view may drive it.
class ARAHostPlaybackController {
 public:
  virtual ~ARAHostPlaybackController() = default;
  virtual void requestStartPlayback() = 0;
  virtual void requestStopPlayback() = 0;
  virtual void requestSetPlaybackPosition(double timePosition) = 0;
};

// The plug-in's side of one ARA document. The document may come later than the controller.
class ARADocumentController {
 public:
  virtual ~ARADocumentController() = default;
  // The host's document; null until the host has made it.
  virtual ARADocument* getDocument() const = 0;
  // The host's transport; null when the host offers none.
  virtual ARAHostPlaybackController* getHostPlaybackController() const = 0;

  // The renderer of each renderer role of an instance bound to this controller: a playback renderer that plays
  // nothing by default.
  virtual std::unique_ptr<ARAPlaybackRenderer> doCreatePlaybackRenderer();
  // None by default: only a plug-in's document controller makes editor renderers.
  virtual std::unique_ptr<ARAEditorRenderer> doCreateEditorRenderer();

  // The live editor views of the instances bound to this controller, in the order they were made.
  const std::vector<ARAEditorView*>& getEditorViews() const { return editor_views_; }

 private:
  friend class ARAEditorView;
  std::vector<ARAEditorView*> editor_views_;
};

// The roles of a plug-in instance. Unbound after construction; the host binds an instance at most once, on the
// message thread, before it prepares it. The instance owns the renderers its controller made for its roles.
class AudioProcessorARAExtension {
 public:
  enum Role : unsigned { PLAYBACK_RENDERER = 1u, EDITOR_RENDERER = 2u, EDITOR_VIEW = 4u };

  AudioProcessorARAExtension() = default;
  // Lets go of the editor view, then the editor renderer, then the playback renderer.
  virtual ~AudioProcessorARAExtension();
  AudioProcessorARAExtension(const AudioProcessorARAExtension&) = delete;
  AudioProcessorARAExtension& operator=(const AudioProcessorARAExtension&) = delete;

  // `roles` is a combination of Role values; the controller makes the renderer of each renderer role.
  void bindToARA(ARADocumentController& controller, unsigned roles);

  bool isBoundToARA() const noexcept { return controller_ != nullptr; }
  bool isPlaybackRenderer() const noexcept { return (roles_ & PLAYBACK_RENDERER) != 0; }
  bool isEditorRenderer() const noexcept { return (roles_ & EDITOR_RENDERER) != 0; }
  bool isEditorView() const noexcept { return editor_view_ != nullptr; }
  // A playback renderer without the editor renderer role: the host renders the document's audio through it, so
  // it neither sings the track nor keeps its state.
  bool isPlaybackRendererOnly() const noexcept { return isPlaybackRenderer() && !isEditorRenderer(); }

  ARADocumentController* getDocumentController() const noexcept { return controller_; }
  ARAEditorView* getEditorView() const noexcept { return editor_view_.get(); }
  ARAPlaybackRenderer* getPlaybackRenderer() const noexcept { return playback_renderer_.get(); }
  ARAEditorRenderer* getEditorRenderer() const noexcept { return editor_renderer_.get(); }

 protected:
  // A bound instance hands these on to its playback renderer, then to its editor renderer; an unbound one does
  // nothing. processBlockForARA is false when unbound, so the caller knows the block was not given on.
  void prepareToPlayForARA(double sampleRate, int samplesPerBlock, int numChannels,
                           juce::AudioProcessor::ProcessingPrecision precision);
  void releaseResourcesForARA();
  bool processBlockForARA(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                          const juce::AudioPlayHead::PositionInfo& positionInfo);

 private:
  ARADocumentController* controller_ = nullptr;
  std::atomic<unsigned> roles_{0};
  std::unique_ptr<ARAPlaybackRenderer> playback_renderer_;
  std::unique_ptr<ARAEditorRenderer> editor_renderer_;
  std::unique_ptr<ARAEditorView> editor_view_;
};

}  // namespace dwara
