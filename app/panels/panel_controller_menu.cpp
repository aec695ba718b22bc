// The editor's menu: import, the export submenu, preferences, the update check and the help entries.

#include "app/panels/panel_controller.h"

namespace {

// An entry's action, run only while the controller is alive.
std::function<void()> Command(PanelController& controller, std::function<void(PanelController&)> command) {
  return [target = juce::Component::SafePointer<PanelController>(&controller), command = std::move(command)] {
    if (target != nullptr) command(*target);
  };
}

}  // namespace

juce::PopupMenu PanelController::CreateMenu() {
  // The effect never records; its WAV export renders without the host's audio, so not while that drives the voice.
  const bool recording = !effect_ && plugin_status_->GetTransportState() == PluginStatus::HOST_RECORDING;
  const bool exportable = !recording && singer_.IsVoiceLoaded() && !singer_.IsCheckingVoiceHash();

  juce::PopupMenu exports;
  exports.addItem("dwsprj", Command(*this, [](PanelController& c) { c.ExportTrackData(); }));
  exports.addItem("QPX", Command(*this, [](PanelController& c) { c.ExportQPX(false); }));
  exports.addItem("QPXT", Command(*this, [](PanelController& c) { c.ExportQPX(true); }));
  exports.addItem("MusicXML", Command(*this, [](PanelController& c) { c.ExportMusicXML(); }));
  exports.addItem("MIDI", Command(*this, [](PanelController& c) { c.ExportMIDI(); }));
  exports.addItem("WAV", !IsRestricted(), false, Command(*this, [](PanelController& c) { c.OpenWavExportDialog(); }));
  exports.addItem("dwmsln", Command(*this, [](PanelController& c) { c.ExportDwmsln(); }));

  juce::PopupMenu menu;
  menu.addItem(juce::translate("Import") + "...", Command(*this, [](PanelController& c) { c.ImportFile(); }));
  menu.addSubMenu(juce::translate("Export"), exports, exportable);
  menu.addSeparator();
  menu.addItem(juce::translate("Preference"), !recording, false,
               Command(*this, [](PanelController& c) { c.ShowPreference(); }));
  menu.addSeparator();
  menu.addItem(juce::translate("Check for Update"), Command(*this, [](PanelController& c) { c.CheckForUpdate(false); }));
  menu.addSeparator();
  menu.addItem(juce::translate("View Manual"), Command(*this, [](PanelController& c) { c.OpenManual(); }));
  menu.addItem(juce::translate("Terms of Use"), Command(*this, [](PanelController& c) { c.OpenTermsOfUse(); }));
  menu.addItem(juce::translate("System information"),
               Command(*this, [](PanelController& c) { c.ShowSystemInformation(); }));
  menu.addItem(juce::translate("Version information"),
               Command(*this, [](PanelController& c) { c.ShowVersionInformation(); }));
  return menu;
}

void PanelController::ShowMenu() {
  const juce::PopupMenu::Options options = juce::PopupMenu::Options()
                                               .withParentComponent(this)
                                               .withTargetComponent(this)
                                               .withMousePosition();
  // Each entry carries its action; a dismissed menu runs nothing.
  message_boxes_->ShowMenu(CreateMenu(), options, nullptr);
}
