#pragma once

// The seven panel buttons of a track editor's tool row, which the standalone's and the plug-in's controllers
// share: the lyric, global parameter and property buttons show side panels, the tempo, beat, key and dynamics
// buttons show the lanes of the main panel's musical-symbol panel.

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/abstract_panel_controller.h"

class MainPanel;

namespace PanelButtons {

// The commands that toggle the buttons, named in their tooltips.
enum Command : int {
  LYRIC_COMMAND = 10,
  GLOBAL_PARAMETER_COMMAND = 13,
  TEMPO_COMMAND = 14,
  BEAT_COMMAND = 15,
  KEY_COMMAND = 16,
  DYNAMICS_COMMAND = 54,
  PROPERTY_COMMAND = 56
};

struct Buttons {
  AbstractPanelController::IconButton& lyric;
  AbstractPanelController::IconButton& global_parameter;
  AbstractPanelController::IconButton& property;
  AbstractPanelController::IconButton& tempo;
  AbstractPanelController::IconButton& beat;
  AbstractPanelController::IconButton& key;
  AbstractPanelController::IconButton& dynamics;
};

// Gives the buttons their icons and adds them to `parent`; the tempo, key and dynamics lanes start shown, and
// the four lane buttons are drawn as one group.
void SetUp(const Buttons& buttons, juce::Component& parent);
// "Hide <subject>" while `button` is on, else "Show <subject>", translated as one phrase, then " [key]" for
// every key mapped to `commandId`.
void UpdateTooltip(juce::Button& button, const juce::String& subject, int commandId,
                   juce::ApplicationCommandManager& commands);
// The tooltips of all seven buttons.
void UpdateTooltips(const Buttons& buttons, juce::ApplicationCommandManager& commands);
// The click handlers: each button updates its tooltip, a lane button first shows or hides its lane and lays out
// the symbol panel and `mainPanel`; then `relayout` runs, and for a lane button `laneToggled` too.
void InstallClickHandlers(const Buttons& buttons, MainPanel& mainPanel, juce::ApplicationCommandManager& commands,
                          std::function<void()> relayout, std::function<void()> laneToggled);

}  // namespace PanelButtons
