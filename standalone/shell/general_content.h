#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/general_settings_content.h"

// The "General" page of the standalone's preference window: a change the running program must show is followed
// by a look-and-feel change sent to the main component and, for language, theme and wheel, to the window holding
// this page. Message thread only.
class GeneralContent : public GeneralSettingsContent {
 public:
  // `mainComponent` hears the look-and-feel changes; `deviceManager` is kept for the page's owner.
  GeneralContent(juce::Component& mainComponent, juce::AudioDeviceManager& deviceManager);

 protected:
  void SendLookAndFeelChange(bool alsoWindow) override;

 private:
  juce::Component& main_component_;
  juce::AudioDeviceManager& device_manager_;
};
