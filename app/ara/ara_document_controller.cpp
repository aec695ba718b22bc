/*
 * Ties editor renderers to the document controller that lists them, and carries archive and
 * progress traffic between the host and the plug-in. Renderers enter and leave the controller's
 * list by themselves, in constructor and destructor. Storing and restoring wrap the host's archive
 * in a stream and leave the content to the plug-in's overrides. Progress goes out only while the
 * host has set a controller to receive it.
 */
#include "app/ara/ara_document_controller.h"

#include <algorithm>

namespace dwara {
namespace {

// Removes the first match only, so an object assigned twice stays listed once after one removal.
// An item that is not in the list is ignored.
template <typename T>
void Erase(std::vector<T*>& list, T* item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) list.erase(found);
}

}  // namespace

ARAEditorRenderer::ARAEditorRenderer(ARADocumentControllerSpecialisation& controller) : controller_(controller) {
  controller_.editor_renderers_.push_back(this);
}

ARAEditorRenderer::~ARAEditorRenderer() { Erase(controller_.editor_renderers_, this); }

void ARAEditorRenderer::addRegionSequence(ARARegionSequence* sequence) {
  // Listed before the hook runs, so an override that reads getRegionSequences() already finds the
  // new entry.
  region_sequences_.push_back(sequence);
  didAddRegionSequence(sequence);
}

void ARAEditorRenderer::removeRegionSequence(ARARegionSequence* sequence) {
  // A sequence that was not assigned triggers no hook, so overrides see a removal only for
  // something they were told about.
  if (std::find(region_sequences_.begin(), region_sequences_.end(), sequence) == region_sequences_.end()) return;
  willRemoveRegionSequence(sequence);
  Erase(region_sequences_, sequence);
}

void ARAEditorRenderer::addPlaybackRegion(ARAPlaybackRegion* region) {
  playback_regions_.push_back(region);
  didAddPlaybackRegion(region);
}

void ARAEditorRenderer::removePlaybackRegion(ARAPlaybackRegion* region) {
  if (std::find(playback_regions_.begin(), playback_regions_.end(), region) == playback_regions_.end()) return;
  // The first hook runs while the region is still listed, the second after its entry is gone. An
  // override that works from the remaining regions, for example to rebuild its state, belongs in
  // the second.
  willRemovePlaybackRegion(region);
  Erase(playback_regions_, region);
  didRemovePlaybackRegion(region);
}

bool ARAEditorRenderer::processBlock(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                                     const juce::AudioPlayHead::PositionInfo& positionInfo) noexcept {
  juce::ignoreUnused(buffer, realtime, positionInfo);
  return true;
}

bool ARADocumentControllerSpecialisation::storeObjectsToArchive(ARAArchiveWriter& writer,
                                                                const StoreObjectsFilter* filter) {
  // The stream exists only for this call, so the override must not keep a reference to it. The
  // override's result is returned as it is; a refused write shows there only if the override
  // checks it.
  ARAOutputStream stream(writer);
  return doStoreObjectsToStream(stream, filter);
}

bool ARADocumentControllerSpecialisation::restoreObjectsFromArchive(ARAArchiveReader& reader,
                                                                    const RestoreObjectsFilter* filter) {
  ARAInputStream stream(reader);
  return doRestoreObjectsFromStream(stream, filter);
}

std::unique_ptr<ARAEditorRenderer> ARADocumentControllerSpecialisation::createEditorRenderer() {
  // Takes ownership of the raw pointer the override returns, so an override must hand over a newly
  // made object and not keep ownership itself. The renderer has already listed itself with its
  // controller by then.
  return std::unique_ptr<ARAEditorRenderer>(doCreateEditorRenderer());
}

void ARADocumentControllerSpecialisation::notifyArchivingProgress(float value) {
  if (archiving_controller_ != nullptr) archiving_controller_->notifyDocumentArchivingProgress(value);
}

void ARADocumentControllerSpecialisation::notifyUnarchivingProgress(float value) {
  if (archiving_controller_ != nullptr) archiving_controller_->notifyDocumentUnarchivingProgress(value);
}

void ARADocumentControllerSpecialisation::notifyAudioSourceAnalysisProgressStarted(ARAAudioSource* source) {
  if (model_update_controller_ != nullptr) {
    model_update_controller_->notifyAudioSourceAnalysisProgress(source, ARAAnalysisProgressState::started, 0.0f);
  }
}

void ARADocumentControllerSpecialisation::notifyAudioSourceAnalysisProgressCompleted(ARAAudioSource* source) {
  if (model_update_controller_ != nullptr) {
    model_update_controller_->notifyAudioSourceAnalysisProgress(source, ARAAnalysisProgressState::completed, 1.0f);
  }
}

ARARegionSequence* FindRegionSequence(const ARAEditorRenderer& renderer) {
  const std::vector<ARARegionSequence*>& sequences = renderer.getRegionSequences();
  // Only the front entry counts here; if it is null or the list is empty, the playback regions
  // decide. Given a null region, a region without a sequence and a region on sequence B, the loop
  // skips the first two and returns B.
  if (!sequences.empty() && sequences.front() != nullptr) return sequences.front();
  for (const ARAPlaybackRegion* region : renderer.getPlaybackRegions()) {
    if (region != nullptr && region->getRegionSequence() != nullptr) return region->getRegionSequence();
  }
  return nullptr;
}

const juce::String& HostApplicationName() {
  // A function-local static is initialised once, even when several threads make the first call,
  // and the returned reference stays valid between calls.
  static const juce::String name =
      juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFileNameWithoutExtension();
  return name;
}

}  // namespace dwara
