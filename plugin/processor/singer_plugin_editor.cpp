#include "plugin/processor/singer_plugin_editor.h"

#include "app/editor/editor_appearance.h"
#include "app/editor/key_mapping_file.h"
#include "app/services/config.h"
#include "plugin/panels/panel_controller.h"
#include "plugin/processor/singer_plugin_processor.h"

namespace {

constexpr int kBackgroundColourId = 15;
constexpr juce::uint8 kFocusShadeAlpha = 0x33;

juce::File KeyMapFile() { return DEFAULT_SONG_USER_DIR().getChildFile(SingerPluginEditor::KEYMAP_FILE_NAME); }

}  // namespace

SingerPluginEditor::SingerPluginEditor(SingerPluginProcessor& processor)
    : juce::AudioProcessorEditor(processor), processor_(processor), plugin_status_(processor.GetPluginStatus()) {
  const Config& config = Config::GetInstance();
  ApplyLookAndFeelSettings(*look_and_feel_, config);
  ChangeLanguage(config.GetDisplayLanguage());

  command_manager_.registerAllCommandsForTarget(this);
  juce::KeyPressMappingSet& mappings = *command_manager_.getKeyMappings();
  RestoreKeyMappings(mappings, KeyMapFile());
  getTopLevelComponent()->addKeyListener(&mappings);
  mappings.addChangeListener(this);
  tooltip_window_->setMillisecondsBeforeTipAppears(0);

  InitializeContent();

  setResizeLimits(MIN_WIDTH, MIN_HEIGHT, MAX_SIZE, MAX_SIZE);
  setResizable(true, true);
  setSize(INITIAL_WIDTH, INITIAL_HEIGHT);
  LoadStateInformation();
  processor_.AddCommandListener(this);
}

SingerPluginEditor::~SingerPluginEditor() {
  juce::PopupMenu::dismissAllActiveMenus();
  processor_.RemoveCommandListener(this);
  AddStateInformation();
  panel_controller_.reset();
  juce::KeyPressMappingSet& mappings = *command_manager_.getKeyMappings();
  mappings.removeChangeListener(this);
  getTopLevelComponent()->removeKeyListener(&mappings);
  command_manager_.clearCommands();
  // The last editor takes the shared look and feel down with it: it must not stay the default.
  if (look_and_feel_.getReferenceCount() == 1 && &juce::LookAndFeel::getDefaultLookAndFeel() == &*look_and_feel_) {
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
  }
}

bool SingerPluginEditor::GetStateInformation(const juce::String& path) { return processor_.GetStateInformation(path); }

// Imports go through the track-data import, which keeps the undo history; the host restore does not.
void SingerPluginEditor::SetStateInformation(const juce::String& path) { processor_.SetStateInformation(path); }

void SingerPluginEditor::GetStateInformation(juce::MemoryBlock& destination) {
  processor_.getStateInformation(destination);
}

void SingerPluginEditor::SetStateInformation(juce::InputStream& input) { processor_.SetStateInformation(input); }

void SingerPluginEditor::SetTempoSyncEnable(bool enable) {
  processor_.SetTempoSync(enable);
  if (processor_.GetTempoSync()) processor_.UpdateTempo();
  processor_.PostCommandMessageToEditor(ProcessorCommandIDs::TEMPO_SYNC_CHANGED);
}

void SingerPluginEditor::ChangeLanguage(const juce::String& language) { InstallTranslations(language); }

void SingerPluginEditor::changeListenerCallback(juce::ChangeBroadcaster* source) {
  juce::KeyPressMappingSet* mappings = command_manager_.getKeyMappings();
  if (source == nullptr || source != mappings) return;
  // A failed write keeps the mappings in memory; the next change tries again.
  WriteKeyMappings(*mappings, KeyMapFile());
}

void SingerPluginEditor::lookAndFeelChanged() {
  const Config& config = Config::GetInstance();
  ChangeLanguage(config.GetDisplayLanguage());
  look_and_feel_->ChangeColourTheme(config.GetColorMode() == 0);
}

void SingerPluginEditor::paint(juce::Graphics& g) {
  juce::LookAndFeel& lookAndFeel = getLookAndFeel();
  g.fillAll(lookAndFeel.isColourSpecified(kBackgroundColourId) ? lookAndFeel.findColour(kBackgroundColourId)
                                                               : juce::Colours::black);
}

void SingerPluginEditor::paintOverChildren(juce::Graphics& g) {
  if (plugin_status_.GetTransportState() != PluginStatus::STOPPED) return;
  const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
  if (focused != nullptr && (focused == this || isParentOf(focused))) return;
  g.fillAll(findColour(juce::ToggleButton::tickDisabledColourId).withAlpha(kFocusShadeAlpha));
}

void SingerPluginEditor::focusOfChildComponentChanged(FocusChangeType) { repaint(); }

void SingerPluginEditor::resized() {
  if (panel_controller_ != nullptr) panel_controller_->setBounds(getLocalBounds());
}
