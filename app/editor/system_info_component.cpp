#include "app/editor/system_info_component.h"

#include <algorithm>

#include "app/services/application_version.h"

MachineInformation SystemInfoComponent::ReadMachineInformation() {
  MachineInformation machine;
  machine.device_name = juce::SystemStats::getComputerName();
  machine.cpu = juce::SystemStats::getCpuModel();
  machine.memory_megabytes = juce::SystemStats::getMemorySizeInMegabytes();
  machine.operating_system = juce::SystemStats::getOperatingSystemName();
  machine.has_avx = juce::SystemStats::hasAVX();
  return machine;
}

juce::String SystemInfoComponent::ComposeReport(const MachineInformation& machine, bool ara,
                                                const juce::String& pluginType, const juce::String& host) {
  juce::String text;
  const auto line = [&text](const juce::String& content) { text << content << "\r\n"; };
  line("## System Information ##");
  line({});
  line("[Machine Information]");
  line("DeviceName: " + machine.device_name);
  line("CPU:        " + machine.cpu);
  line("RAM:        " + juce::String(machine.memory_megabytes) + " MB");
  line("OS:         " + machine.operating_system);
  line("64-bit:     yes");
  line(juce::String("AVX:        ") + (machine.has_avx ? "yes" : "no"));
  line({});
  line("[App Information]");
  if (pluginType.isNotEmpty()) line("PluginType: " + pluginType);
  if (host.isNotEmpty()) line("Host:       " + host);
  line(juce::String("Version:    ") + APPLICATION_VERSION);
  line(juce::String("ARA:        ") + (ara ? "yes" : "no"));
  return text;
}

SystemInfoComponent::SystemInfoComponent(bool ara, const juce::String& pluginType, const juce::String& host,
                                         const MachineInformationProvider& provider)
    : plugin_type_(pluginType), host_(host), ara_(ara) {
  editor_.setMultiLine(true);
  editor_.setReadOnly(true);
  editor_.setFont(juce::Font(14.0f, juce::Font::plain));
  report_ = ComposeReport(provider(), ara_, plugin_type_, host_);
  editor_.setText(report_, false);
  copy_button_.setButtonText(TRANS("Copy to clipboard"));
  copy_button_.onClick = [this] {
    if (copier_) copier_(report_);
  };
  addAndMakeVisible(editor_);
  addAndMakeVisible(copy_button_);
}

void SystemInfoComponent::paint(juce::Graphics& g) { g.fillAll(findColour(juce::TextEditor::backgroundColourId)); }

void SystemInfoComponent::resized() {
  // Margins of 10; the button 30 high (less without room) at the bottom, 10 below the text.
  const int width = std::max(getWidth() - 20, 0);
  const int h = std::max(getHeight() - 20, 0);
  const int m = std::min(h, 30);
  copy_button_.setBounds(10, 10 + h - m, width, m);
  editor_.setBounds(10, 10, width, (h - m) - std::min(h - m, 10));
}

void SystemInfoComponent::lookAndFeelChanged() { copy_button_.setButtonText(TRANS("Copy to clipboard")); }
