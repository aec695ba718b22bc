// The effect editor's content: choosing the host track to show, binding to it and building its song editor,
// rebinding when the host selection moves, and the track's editor state kept in its state tree.

#include <mutex>

#include "app/document/singer_editor_tags.h"
#include "app/services/application_version.h"
#include "app/services/installer_download.h"
#include "effect/ara/vocetta_audio_processor.h"
#include "effect/ara/vocetta_audio_processor_editor.h"
#include "effect/ara/vocetta_document_controller.h"
#include "app/panels/panel_controller.h"
#include "app/plugin_track/plugin_editor_callbacks.h"

// A selected playback region outranks a selected region sequence: with a region on track B and the
// sequence of track A both selected, B is chosen. Entries of another type are passed over, and
// null means the selection holds no track of this effect.
VocettaRegionSequence* VocettaAudioProcessorEditor::ChooseRegionSequence(const dwara::ViewSelection& selection) {
  for (dwara::ARAPlaybackRegion* region : selection.getPlaybackRegions()) {
    if (region == nullptr) continue;
    if (auto* track = dynamic_cast<VocettaRegionSequence*>(region->getRegionSequence())) return track;
  }
  for (dwara::ARARegionSequence* sequence : selection.getRegionSequences()) {
    // A null entry needs no test of its own, as dynamic_cast turns null into null; the loop above
    // calls through its pointer and so has to check first.
    if (auto* track = dynamic_cast<VocettaRegionSequence*>(sequence)) return track;
  }
  return nullptr;
}

VocettaRegionSequence* VocettaAudioProcessorEditor::ChooseFromHostSelection() const {
  const dwara::ARAEditorView* view = getARAEditorView();
  return view != nullptr ? ChooseRegionSequence(view->getViewSelection()) : nullptr;
}

// Builds the panels once for the selected track. Everything required is checked before the first
// change, so an attempt that fails leaves no listener or track behind and can be repeated later.
void VocettaAudioProcessorEditor::InitializeContent() {
  if (panel_controller_ != nullptr) return;
  dwara::ARAEditorView* view = getARAEditorView();
  VocettaDocumentController* document = GetDocumentController();
  if (view == nullptr || document == nullptr) return;
  VocettaRegionSequence* track = ChooseRegionSequence(view->getViewSelection());
  if (track == nullptr || track->GetSinger() == nullptr) return;

  // These three steps are what Unbind undoes; a further registration added here needs its
  // counterpart there.
  region_sequence_.store(track);
  track->AddCommandListener(this);
  track->addListener(this);
  panel_controller_ = std::make_unique<PanelController>(
      view, *this, document->GetDownloadManager(), *track->GetSinger(), track->GetPluginStatus(), command_manager_,
      track->GetMusicalContext() != nullptr, track->GetTempoSync(), document->GetVoiceCatalogue().speakers,
      clipboard_, track->GetKeyboardState(), true);
  addAndMakeVisible(*panel_controller_);
  InstallControllerCallbacks();
  // Comes after InstallControllerCallbacks, which sets the version query and the installer
  // download on the controller.
  panel_controller_->CheckForUpdate(true);
}

// The callbacks capture this editor, which owns the controller. They look the document controller
// up on each call instead of keeping it, so a document that is gone gives false or a null task.
void VocettaAudioProcessorEditor::InstallControllerCallbacks() {
  PanelController& controller = *panel_controller_;
  controller.plugin_type_ = juce::AudioProcessor::getWrapperTypeDescription(processor_.wrapperType);
  controller.plugin_state_changed_callback_ = [this] { SaveEditorState(); };
  controller.newer_version_query_ = [this](juce::String& version) {
    version.clear();
    VocettaDocumentController* document = GetDocumentController();
    return document != nullptr && IsNewerVersionAvailable(document->GetServiceClient(), version, APPLICATION_VERSION);
  };
  controller.installer_download_callback_ = [this](const juce::File& folder) {
    VocettaDocumentController* document = GetDocumentController();
    return document != nullptr ? ExecuteInstallerDownload(document->GetServiceClient(), folder)
                               : std::unique_ptr<juce::URL::DownloadTask>();
  };
}

void VocettaAudioProcessorEditor::SaveEditorState() {
  VocettaRegionSequence* track = region_sequence_.load();
  // A pending load means the track's tree holds newer settings than the panels show, so saving now
  // would lose them.
  if (track == nullptr || state_load_pending_.load()) return;
  {
    const std::lock_guard<PluginStatus::Mutex> lock(track->GetStateLock());
    // A copy of the handle: the changes land in the track's own tree.
    juce::ValueTree state = track->GetStateInformationTree();
    // The previous editor settings go first, so they do not remain beside the new ones. The null
    // undo manager keeps the change out of any undo history.
    state.removeChild(state.getChildWithName(TAG_EDITOR), nullptr);
    if (panel_controller_ != nullptr) panel_controller_->AddStateInformation(state);
  }
  // Called once the block above has released the state lock.
  track->GetRuntime().SavedStateChanged();
}

void VocettaAudioProcessorEditor::LoadStateInformation() {
  // Cleared before the early return, so that a load with no track or no panels does not keep later
  // saves blocked.
  state_load_pending_.store(false);
  VocettaRegionSequence* track = region_sequence_.load();
  if (track == nullptr || panel_controller_ == nullptr) return;
  // Restoring changes the settings the controller reports; they must not be saved back meanwhile.
  std::function<void()> save = std::move(panel_controller_->plugin_state_changed_callback_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  panel_controller_->plugin_state_changed_callback_ = nullptr;
  {
    const std::lock_guard<PluginStatus::Mutex> lock(track->GetStateLock());
    ReadEditorViewState(track->GetStateInformationTree(), panel_controller_->ViewParts());
  }
  panel_controller_->plugin_state_changed_callback_ = std::move(save);
}

void VocettaAudioProcessorEditor::onNewSelection(const dwara::ViewSelection&) { Rebind(); }

void VocettaAudioProcessorEditor::onHideRegionSequences(const std::vector<dwara::ARARegionSequence*>&) { Rebind(); }

// Follows the host's selection to another track. The save needs the old track and panels, so it
// comes before Unbind, and InitializeContent builds nothing while a controller still exists. The
// new panels get their bounds here because the editor's own size has not changed. If the selection
// holds no track, the editor ends up unbound and empty.
void VocettaAudioProcessorEditor::Rebind() {
  // An unchanged choice keeps the existing panels and whatever they currently show.
  if (ChooseFromHostSelection() == region_sequence_.load()) return;
  SaveEditorState();
  Unbind();
  InitializeContent();
  if (panel_controller_ != nullptr) panel_controller_->setBounds(getLocalBounds());
  LoadStateInformation();
}

void VocettaAudioProcessorEditor::willDestroyRegionSequence(dwara::ARARegionSequence* sequence) {
  if (sequence != nullptr && sequence == region_sequence_.load()) Unbind();
}

// The panels were built on the track's singer and status, so they are destroyed while the track is
// still bound. The pointer is then cleared in one exchange, which makes a second call harmless: it
// finds null and returns.
void VocettaAudioProcessorEditor::Unbind() {
  if (panel_controller_ != nullptr) {
    removeChildComponent(panel_controller_.get());
    panel_controller_.reset();
  }
  VocettaRegionSequence* track = region_sequence_.exchange(nullptr);
  if (track == nullptr) return;
  track->RemoveCommandListener(this);
  track->removeListener(this);
}
