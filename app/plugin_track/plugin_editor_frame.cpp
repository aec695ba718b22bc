/*
 * Sets up and tears down what surrounds a plug-in editor window, and paints its background and
 * focus shade. Open and Close are a pair: the key mappings attached in one are detached in the
 * other. Settings are read from the shared Config when a function runs, so a changed setting shows
 * after ApplyDisplaySettings or the next Open.
 */
#include "app/plugin_track/plugin_editor_frame.h"

#include "app/editor/editor_appearance.h"
#include "app/editor/key_mapping_file.h"
#include "app/editor/main_panel.h"
#include "app/panels/control_panel.h"
#include "app/panels/panel_controller.h"
#include "app/services/config.h"

namespace PluginEditorFrame {

namespace {

constexpr int kBackgroundColourId = 15;
// 0x33 is 51 of 255, so the shade is one fifth opaque and the window stays readable beneath it.
constexpr juce::uint8 kFocusShadeAlpha = 0x33;

}  // namespace

juce::File KeyMapFile() { return DEFAULT_SONG_USER_DIR().getChildFile(KEYMAP_FILE_NAME); }

void Open(juce::Component& window, juce::ApplicationCommandTarget& target, juce::ChangeListener& listener,
          juce::ApplicationCommandManager& commands, LookAndFeel_DW& lookAndFeel, juce::TooltipWindow& tooltips) {
  const Config& config = Config::GetInstance();
  ApplyLookAndFeelSettings(lookAndFeel, config);
  // Command texts are translated while the commands are registered, so the translations have to be
  // in place before that.
  InstallTranslations(config.GetDisplayLanguage());

  commands.registerAllCommandsForTarget(&target);
  juce::KeyPressMappingSet& mappings = *commands.getKeyMappings();
  // Registering a command gives it its default keys; restoring the user's map earlier would let
  // those defaults overwrite it.
  RestoreKeyMappings(mappings, KeyMapFile());
  window.getTopLevelComponent()->addKeyListener(&mappings);
  mappings.addChangeListener(&listener);
  tooltips.setMillisecondsBeforeTipAppears(0);
}

void Close(juce::Component& window, juce::ChangeListener& listener, juce::ApplicationCommandManager& commands,
           juce::SharedResourcePointer<LookAndFeel_DW>& lookAndFeel) {
  juce::KeyPressMappingSet& mappings = *commands.getKeyMappings();
  // Clearing the commands also clears their key presses and signals a change. The listener goes
  // first, or it could save the emptied map over the user's file.
  mappings.removeChangeListener(&listener);
  window.getTopLevelComponent()->removeKeyListener(&mappings);
  commands.clearCommands();
  // The last window takes the shared look and feel down with it: it must not stay the default.
  if (lookAndFeel.getReferenceCount() == 1 && &juce::LookAndFeel::getDefaultLookAndFeel() == &*lookAndFeel) {
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
  }
}

void SaveKeyMappings(juce::ApplicationCommandManager& commands, const juce::ChangeBroadcaster* source) {
  const juce::KeyPressMappingSet* mappings = commands.getKeyMappings();
  if (source == nullptr || source != mappings) return;
  WriteKeyMappings(*mappings, KeyMapFile());
}

void ApplyDisplaySettings(LookAndFeel_DW& lookAndFeel) {
  const Config& config = Config::GetInstance();
  InstallTranslations(config.GetDisplayLanguage());
  lookAndFeel.ChangeColourTheme(config.GetColorMode() == 0);
}

void PaintBackground(juce::Component& window, juce::Graphics& g) {
  juce::LookAndFeel& lookAndFeel = window.getLookAndFeel();
  // The colour is looked up only if it is registered, because JUCE asserts in debug builds when
  // asked for an unknown one.
  g.fillAll(lookAndFeel.isColourSpecified(kBackgroundColourId) ? lookAndFeel.findColour(kBackgroundColourId)
                                                               : juce::Colours::black);
}

void PaintFocusShade(juce::Component& window, juce::Graphics& g, bool stopped) {
  if (!stopped) return;
  const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
  // Focus on the window or on a descendant at any depth suppresses the shade; no focused JUCE
  // component at all counts as focus elsewhere.
  if (focused != nullptr && (focused == &window || window.isParentOf(focused))) return;
  g.fillAll(window.findColour(juce::ToggleButton::tickDisabledColourId).withAlpha(kFocusShadeAlpha));
}

void RelayCommand(const juce::Component::SafePointer<juce::Component>& window, int id) {
  juce::MessageManager::callAsync([window, id] {
    if (juce::Component* target = window.getComponent()) target->handleCommandMessage(id);
  });
}

void ApplyMusicalContext(PanelController& controller, bool available) {
  controller.tempo_sync_available_ = available;
  if (controller.main_panel_ != nullptr) controller.main_panel_->SetHasMusicalContext(available);
}

void ApplyTempoSync(PanelController& controller, bool on) {
  controller.tempo_sync_on_ = on;
  if (controller.main_panel_ != nullptr) controller.main_panel_->SetTempoSyncEnabled(on);
  // The control panel gets both conditions combined: following switched on without a host tempo
  // map shows there as not synced, while the main panel receives the bare switch.
  if (controller.control_panel_ != nullptr) controller.control_panel_->SetTempoSynced(controller.tempo_sync_available_ && on);
}

}  // namespace PluginEditorFrame
