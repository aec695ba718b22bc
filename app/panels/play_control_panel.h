#pragma once

// Return to zero, stop and play for the plug-in tool bar. With an ARA editor view the host's transport moves;
// otherwise the editor's transport commands run.

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/wrapper/plugin_status.h"
#include "app/ara/ara_instance_roles.h"

class PlayControlPanel : public juce::Component {
 public:
  // `view` may be null (no ARA editor view); the status and the command manager outlive the panel.
  PlayControlPanel(dwara::ARAEditorView* view, PluginStatus& pluginStatus,
                   juce::ApplicationCommandManager& commandManager);

  // Icons in colour 33 on colour 15; tooltips from the commands' names, with their keys when there is no view.
  void lookAndFeelChanged() override;
  void paint(juce::Graphics&) override {}
  // Three square buttons a third of the width wide: return to zero, stop, play.
  void resized() override;

  juce::DrawableButton& GetPlayButton() { return play_button_; }
  juce::DrawableButton& GetStopButton() { return stop_button_; }
  juce::DrawableButton& GetReturnToZeroButton() { return return_to_zero_button_; }

 private:
  void Invoke(juce::CommandID id);
  // The host's transport; null without a view or when the host offers none.
  dwara::ARAHostPlaybackController* HostPlayback() const;
  juce::String TooltipFor(juce::CommandID id) const;

  dwara::ARAEditorView* const editor_view_;
  PluginStatus& plugin_status_;
  juce::ApplicationCommandManager& command_manager_;
  juce::DrawableButton play_button_{"play button", juce::DrawableButton::ImageOnButtonBackground};
  juce::DrawableButton stop_button_{"stop button", juce::DrawableButton::ImageOnButtonBackground};
  juce::DrawableButton return_to_zero_button_{"to start button", juce::DrawableButton::ImageOnButtonBackground};
};
