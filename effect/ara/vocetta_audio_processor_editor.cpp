#include "effect/ara/vocetta_audio_processor_editor.h"

#include "app/editor/editor_appearance.h"
#include "effect/ara/vocetta_audio_processor.h"
#include "effect/ara/vocetta_document_controller.h"
#include "app/panels/panel_controller.h"
#include "app/plugin_track/plugin_editor_frame.h"

VocettaAudioProcessorEditor::VocettaAudioProcessorEditor(VocettaAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), dwara::AudioProcessorEditorARAExtension(&processor), processor_(processor) {
  PluginEditorFrame::Open(*this, *this, *this, command_manager_, *look_and_feel_, *tooltip_window_);
  InitializeContent();
  setResizeLimits(MINIMUM_WIDTH, MINIMUM_HEIGHT, MAXIMUM_SIZE, MAXIMUM_SIZE);
  setResizable(true, true);
  LoadStateInformation();

  if (dwara::ARAEditorView* view = getARAEditorView()) {
    view->addListener(this);
    if (VocettaDocumentController* controller = GetDocumentController()) {
      download_manager_ = &controller->GetDownloadManager();
      download_manager_->AddListener(this);
    }
  }
}

VocettaAudioProcessorEditor::~VocettaAudioProcessorEditor() {
  juce::PopupMenu::dismissAllActiveMenus();
  if (VocettaRegionSequence* track = region_sequence_.load()) {
    track->RemoveCommandListener(this);
    track->removeListener(this);
    SaveEditorState();
  }
  if (download_manager_ != nullptr) download_manager_->RemoveListener(this);
  if (dwara::ARAEditorView* view = getARAEditorView()) view->removeListener(this);
  panel_controller_.reset();
  PluginEditorFrame::Close(*this, *this, command_manager_, look_and_feel_);
}

VocettaDocumentController* VocettaAudioProcessorEditor::GetDocumentController() const {
  dwara::ARAEditorView* view = getARAEditorView();
  if (view == nullptr) return nullptr;
  dwara::ARADocument* document = view->getDocumentController().getDocument();
  return document != nullptr ? document->getDocumentController<VocettaDocumentController>() : nullptr;
}

void VocettaAudioProcessorEditor::ChangeLanguage(const juce::String& languageCode) {
  InstallTranslations(languageCode);
}

void VocettaAudioProcessorEditor::changeListenerCallback(juce::ChangeBroadcaster* source) {
  PluginEditorFrame::SaveKeyMappings(command_manager_, source);
}

void VocettaAudioProcessorEditor::lookAndFeelChanged() { PluginEditorFrame::ApplyDisplaySettings(*look_and_feel_); }

void VocettaAudioProcessorEditor::paint(juce::Graphics& g) {
  PluginEditorFrame::PaintBackground(*this, g);
  if (processor_.isBoundToARA() && getARAEditorView() != nullptr) return;
  g.setColour(juce::Colours::white);
  g.setFont(15.0f);
  g.drawFittedText(NO_ARA_NOTICE, getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}

void VocettaAudioProcessorEditor::paintOverChildren(juce::Graphics& g) {
  VocettaRegionSequence* track = region_sequence_.load();
  if (getARAEditorView() == nullptr || track == nullptr) return;
  PluginEditorFrame::PaintFocusShade(*this, g,
                                     track->GetPluginStatus().GetTransportState() == PluginStatus::STOPPED);
}

void VocettaAudioProcessorEditor::focusOfChildComponentChanged(FocusChangeType) { repaint(); }

void VocettaAudioProcessorEditor::resized() {
  if (panel_controller_ != nullptr) panel_controller_->setBounds(getLocalBounds());
}
