#include "standalone/arrangement/singer_editor.h"

#include "app/document/singer_editor_tags.h"
#include "app/editor/editor_view_state.h"
#include "standalone/audio/singer_processor.h"

namespace {

constexpr int kPanelBackgroundColourId = 15;

}  // namespace

SingerEditor::SingerEditor(SingerProcessor& processor, juce::ApplicationCommandManager& commandManager,
                           IPlayControl& playControl)
    : juce::AudioProcessorEditor(processor),
      processor_(processor),
      singer_(processor.GetSinger()),
      plugin_status_(&processor.GetPluginStatus()),
      command_manager_(commandManager),
      play_control_(playControl),
      self_(this) {
  if (singer_ != nullptr) {
    controller_ = std::make_unique<SingerPanelController>(
        processor_, *singer_, *plugin_status_, command_manager_, play_control_,
        processor_.GetVoiceCatalogue().speakers, clipboard_, processor_.GetKeyboardState());
    addAndMakeVisible(*controller_);
  }
  setResizeLimits(MIN_WIDTH, MIN_HEIGHT, MAX_SIZE, MAX_SIZE);
  setResizable(true, false);
  setSize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
  LoadStateInformation(processor_.GetStateTree());
  processor_.AddCommandListener(this);
}

SingerEditor::~SingerEditor() {
  juce::PopupMenu::dismissAllActiveMenus();
  processor_.RemoveCommandListener(this);
  AddStateInformation(processor_.GetStateTree());
  controller_.reset();
}

void SingerEditor::InstallEditorFactory() {
  SingerProcessor::SetEditorFactory([](SingerProcessor& processor) -> juce::AudioProcessorEditor* {
    return new SingerEditor(processor, processor.GetCommandManager(), processor.GetTransport());
  });
}

void SingerEditor::AddStateInformation(juce::ValueTree& trackState) const {
  WriteEditorSize(trackState, getWidth(), getHeight());
  if (controller_ == nullptr) return;
  WriteEditorViewState(trackState, controller_->ViewParts());
}

void SingerEditor::CommandRecieved(ProcessorCommandIDs::CommandID id) {
  juce::MessageManager::callAsync([editor = self_, id] {
    if (editor != nullptr) editor->handleCommandMessage(id);
  });
}

void SingerEditor::NoticeReceived(const ProcessorNotice& notice) { handleCommandMessage(notice.id); }

void SingerEditor::handleCommandMessage(int commandId) {
  if (commandId == ProcessorCommandIDs::STATE_LOADED) {
    LoadStateInformation(processor_.GetStateTree());
  } else if (controller_ != nullptr) {
    controller_->handleCommandMessage(commandId);
  }
}

void SingerEditor::LoadStateInformation(const juce::ValueTree& state) {
  if (controller_ != nullptr && state.getChildWithName(TAG_EDITOR).isValid())
    controller_->LoadStateInformation(state);
}

void SingerEditor::paint(juce::Graphics& g) { g.fillAll(findColour(kPanelBackgroundColourId)); }

void SingerEditor::focusOfChildComponentChanged(FocusChangeType) { repaint(); }

void SingerEditor::resized() {
  if (controller_ == nullptr) return;
  if (fitted_ || getParentComponent() == nullptr) {
    controller_->setBounds(getLocalBounds());
    return;
  }
  // The view was laid out and restored at the default size, which is never shown. The main panel keeps a
  // view's centre through a resize, so the fit into the parent would move the view's start by half the
  // difference of the widths: the fit keeps the horizontal start instead (the song's start for a new view) and
  // applies the saved view again at the size it is shown at.
  juce::ScrollBar& timeline = controller_->ViewParts().horizontal_scroll;
  const double start = timeline.getCurrentRangeStart();
  controller_->setBounds(getLocalBounds());
  timeline.setCurrentRangeStart(start, juce::sendNotificationSync);
  LoadStateInformation(processor_.GetStateTree());
  // An empty parent gives no width to keep a start through; its first real size is the fit.
  fitted_ = !getLocalBounds().isEmpty();
}
