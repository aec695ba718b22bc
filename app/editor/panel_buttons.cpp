/*
 * Sets up the panel buttons, keeps their tooltips in step with their toggle state and wires their
 * clicks to the lanes and the layout. Rows is the one table behind these functions, pairing each
 * button with its icon, tooltip subject and command. SetUp gives the initial look, UpdateTooltips
 * writes the texts for the current states, and InstallClickHandlers refreshes the text of a
 * clicked button.
 */
#include "app/editor/panel_buttons.h"

#include <array>

#include "app/editor/main_panel.h"
#include "app/lanes/command_tooltip.h"

namespace PanelButtons {

namespace {

// Refers to the caller's button and does not own it, so a row must not be kept longer than the
// button lives.
struct Row {
  AbstractPanelController::IconButton& button;
  const char* svg;
  const char* subject;
  int command;
};

// In tooltip order.
std::array<Row, 7> Rows(const Buttons& b) {
  using Icons = AbstractPanelController;
  // The order also matters to InstallClickHandlers, whose lanes array is matched to these rows by
  // position. Move or add a row in both places.
  return {{{b.lyric, Icons::lyric_svg_, "Batch lyric entry", LYRIC_COMMAND},
           {b.global_parameter, Icons::fader_svg_, "Global Parameter", GLOBAL_PARAMETER_COMMAND},
           {b.property, Icons::property_svg_, "Property", PROPERTY_COMMAND},
           {b.tempo, Icons::tempo_svg_, "Tempo", TEMPO_COMMAND},
           {b.beat, Icons::beat_svg_, "Time Signature", BEAT_COMMAND},
           {b.key, Icons::key_svg_, "Key Signature", KEY_COMMAND},
           {b.dynamics, Icons::dynamics_svg_, "Dynamics", DYNAMICS_COMMAND}}};
}

}  // namespace

void SetUp(const Buttons& buttons, juce::Component& parent) {
  for (const Row& row : Rows(buttons)) AbstractPanelController::SetUpIconButton(row.button, row.svg, parent);
  // Set without notification, so a click handler that is already installed does not run and
  // trigger a layout.
  buttons.tempo.setToggleState(true, juce::dontSendNotification);
  buttons.key.setToggleState(true, juce::dontSendNotification);
  buttons.dynamics.setToggleState(true, juce::dontSendNotification);
  // The edges join the four buttons in the order tempo, beat, key, dynamics, leaving the outer
  // ends free; a new button in the group needs its neighbours' edges changed too.
  buttons.tempo.setConnectedEdges(juce::Button::ConnectedOnRight);
  buttons.beat.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
  buttons.key.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
  buttons.dynamics.setConnectedEdges(juce::Button::ConnectedOnLeft);
}

void UpdateTooltip(juce::Button& button, const juce::String& subject, int commandId,
                   juce::ApplicationCommandManager& commands) {
  // The text names what the next click will do: a tempo button that is on reads "Hide Tempo". It
  // is stored as a plain string, so call this again after the state changes.
  button.setTooltip(CommandTooltip(commands, (button.getToggleState() ? "Hide " : "Show ") + subject, commandId));
}

void UpdateTooltips(const Buttons& buttons, juce::ApplicationCommandManager& commands) {
  for (const Row& row : Rows(buttons)) UpdateTooltip(row.button, row.subject, row.command, commands);
}

void InstallClickHandlers(const Buttons& buttons, MainPanel& mainPanel, juce::ApplicationCommandManager& commands,
                          std::function<void()> relayout, std::function<void()> laneToggled) {
  MusicalSymbolPanel& symbols = mainPanel.symbol_panel_;
  // By row: the three side-panel buttons have no lane.
  juce::Component* const lanes[] = {nullptr, nullptr, nullptr, &symbols.GetTempoLane(), &symbols.GetBeatLane(),
                                    &symbols.GetKeyLane(), &symbols.GetDynamicsLane()};
  const std::array<Row, 7> rows = Rows(buttons);
  for (size_t i = 0; i < rows.size(); ++i) {
    juce::Button& button = rows[i].button;
    juce::Component* lane = lanes[i];
    // Subject and command are copied out because the rows array is gone by the time a click
    // arrives.
    const juce::String subject = rows[i].subject;
    const int command = rows[i].command;
    // The button, panels and command manager are captured by reference and must stay alive as long
    // as clicks can arrive. Both callbacks are copied into the handlers and called without a
    // check, so neither may be empty.
    button.onClick = [&button, lane, subject, command, &mainPanel, &symbols, &commands, relayout, laneToggled] {
      if (lane != nullptr) {
        // Visibility is changed before the two layouts so that they work with the lane's new
        // state.
        lane->setVisible(button.getToggleState());
        symbols.UpdateLayout();
        mainPanel.UpdateLayout();
      }
      UpdateTooltip(button, subject, command, commands);
      relayout();
      // Comes last, when the lane, the layouts and the tooltip are already up to date.
      if (lane != nullptr) laneToggled();
    };
  }
}

}  // namespace PanelButtons
