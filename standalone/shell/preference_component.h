#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

// The standalone program's classes whose names another deliverable uses too live in namespace arvelle.
namespace arvelle {

// The preference window's content: the tabs "General", "Editor", "Audio" and "Shortcuts" down its left side.
// Every page writes its settings at once; there is nothing to confirm. A look-and-feel change recolours the tabs
// and rebuilds the audio device selector so that it takes the new colours and texts. Message thread only.
class PreferenceComponent : public juce::TabbedComponent {
 public:
  static constexpr int WIDTH = 640;
  static constexpr int HEIGHT = 480;
  static constexpr int TAB_BAR_DEPTH = 100;
  static constexpr int AUDIO_TAB = 2;
  static constexpr int SHORTCUTS_TAB = 3;

  // `mainComponent` hears the General page's look-and-feel changes; all three must outlive the window.
  PreferenceComponent(juce::Component& mainComponent, juce::AudioDeviceManager& deviceManager,
                      juce::KeyPressMappingSet& keyMappings);
  // Closes a window still showing this content.
  ~PreferenceComponent() override;
  PreferenceComponent(const PreferenceComponent&) = delete;
  PreferenceComponent& operator=(const PreferenceComponent&) = delete;

  // The look-and-feel's colour of the tabs and their pages.
  juce::Colour TabColour() const;

  juce::TabBarButton* createTabButton(const juce::String& tabName, int tabIndex) override;
  void lookAndFeelChanged() override;

 private:
  // The "Audio" page: output channels only, one or two, no MIDI, advanced options shown.
  std::unique_ptr<juce::AudioDeviceSelectorComponent> MakeDeviceSelector() const;
  void ColourKeyMappingEditor();

  juce::Component& main_component_;
  juce::AudioDeviceManager& device_manager_;
};

}  // namespace arvelle
