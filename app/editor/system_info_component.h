#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// What the system report says about the machine.
struct MachineInformation {
  juce::String device_name;
  juce::String cpu;
  int memory_megabytes = 0;
  juce::String operating_system;
  bool has_avx = false;
};

// The content of the "System information" window: the report of the machine and the application in a
// read-only text box, and a button that copies it to the clipboard.
class SystemInfoComponent : public juce::Component {
 public:
  using MachineInformationProvider = std::function<MachineInformation()>;

  // The running machine's values from the system statistics.
  static MachineInformation ReadMachineInformation();
  // The report, every line ending in CRLF. The plug-in type and host lines are left out when empty.
  static juce::String ComposeReport(const MachineInformation& machine, bool ara, const juce::String& pluginType,
                                    const juce::String& host);

  SystemInfoComponent(bool ara, const juce::String& pluginType, const juce::String& host,
                      const MachineInformationProvider& provider = ReadMachineInformation);

  // The report as composed and copied; the text box shows it with plain line feeds.
  juce::String GetText() const { return report_; }
  juce::TextEditor& GetEditor() { return editor_; }
  juce::TextButton& GetCopyButton() { return copy_button_; }
  // Where "Copy to clipboard" puts the report: the system clipboard unless replaced (tests record).
  void SetTextCopier(std::function<void(const juce::String&)> copier) { copier_ = std::move(copier); }

  void paint(juce::Graphics& g) override;
  void resized() override;
  void lookAndFeelChanged() override;

 private:
  juce::TextEditor editor_;
  juce::TextButton copy_button_;
  juce::String plugin_type_;
  juce::String host_;
  bool ara_;
  juce::String report_;
  std::function<void(const juce::String&)> copier_ = [](const juce::String& text) {
    juce::SystemClipboard::copyTextToClipboard(text);
  };
};
