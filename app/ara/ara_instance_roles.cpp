/*
 * Creates the objects for a plug-in instance's roles when the host binds it, then passes prepare,
 * process and release calls to the renderers that exist. The controller pointer marks the instance
 * as bound and gates all three calls. A renderer may be missing even when bound, so each one is
 * checked before use.
 */
#include "app/ara/ara_instance_roles.h"

#include "app/ara/ara_document_controller.h"

namespace dwara {

std::unique_ptr<ARAPlaybackRenderer> ARADocumentController::doCreatePlaybackRenderer() {
  return std::make_unique<ARAPlaybackRenderer>();
}

// With this default, an instance can hold the editor renderer role and still have no renderer:
// isEditorRenderer() is true while getEditorRenderer() is null.
std::unique_ptr<ARAEditorRenderer> ARADocumentController::doCreateEditorRenderer() { return nullptr; }

AudioProcessorARAExtension::~AudioProcessorARAExtension() {
  // The view takes itself off the controller's list as it goes, so the controller must still be
  // alive here.
  editor_view_.reset();
  editor_renderer_.reset();
  playback_renderer_.reset();
}

void AudioProcessorARAExtension::bindToARA(ARADocumentController& controller, unsigned roles) {
  controller_ = &controller;
  if ((roles & PLAYBACK_RENDERER) != 0) playback_renderer_ = controller.doCreatePlaybackRenderer();
  if ((roles & EDITOR_RENDERER) != 0) editor_renderer_ = controller.doCreateEditorRenderer();
  if ((roles & EDITOR_VIEW) != 0) editor_view_ = std::make_unique<ARAEditorView>(controller);
  // Drops bits that are not roles: 13 (8 + 4 + 1) is stored as 5, playback renderer and editor
  // view. The store comes last, so a thread that reads a role bit from this atomic also sees the
  // pointers set before it.
  roles_ = roles & (PLAYBACK_RENDERER | EDITOR_RENDERER | EDITOR_VIEW);
}

void AudioProcessorARAExtension::prepareToPlayForARA(double sampleRate, int samplesPerBlock, int numChannels,
                                                     juce::AudioProcessor::ProcessingPrecision precision) {
  if (!isBoundToARA()) return;
  if (playback_renderer_ != nullptr) playback_renderer_->prepareToPlay(sampleRate, samplesPerBlock, numChannels, precision);
  if (editor_renderer_ != nullptr) editor_renderer_->prepareToPlay(sampleRate, samplesPerBlock, numChannels, precision);
}

void AudioProcessorARAExtension::releaseResourcesForARA() {
  if (!isBoundToARA()) return;
  if (playback_renderer_ != nullptr) playback_renderer_->releaseResources();
  if (editor_renderer_ != nullptr) editor_renderer_->releaseResources();
}

bool AudioProcessorARAExtension::processBlockForARA(juce::AudioBuffer<float>& buffer,
                                                    juce::AudioProcessor::Realtime realtime,
                                                    const juce::AudioPlayHead::PositionInfo& positionInfo) {
  if (!isBoundToARA()) return false;
  // Each renderer's result is its own business: the editor renderer runs whatever the playback renderer did.
  if (playback_renderer_ != nullptr) playback_renderer_->processBlock(buffer, realtime, positionInfo);
  // Works on the same buffer after the playback renderer, so it receives whatever that one left
  // there.
  if (editor_renderer_ != nullptr) editor_renderer_->processBlock(buffer, realtime, positionInfo);
  // True means only that the instance is bound; it holds even when there is no renderer or a
  // renderer returned false.
  return true;
}

}  // namespace dwara
