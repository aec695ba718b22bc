#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/abstract_panel_controller.h"
#include "app/editor/look_and_feel_dw.h"
#include "tests/support/dw_message_pump.h"

// A command manager over the tool bars' commands, each registered under its name; invocations are recorded.
class RecordingCommands : public juce::ApplicationCommandTarget {
 public:
  RecordingCommands() {
    manager.registerAllCommandsForTarget(this);
    manager.setFirstCommandTarget(this);
  }
  ~RecordingCommands() override { manager.setFirstCommandTarget(nullptr); }

  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  void getAllCommands(juce::Array<juce::CommandID>& commands) override {
    for (const Command& command : Table()) commands.add(command.id);
  }
  void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
    for (const Command& command : Table())
      if (command.id == id) info.setInfo(command.name, command.name, command.category, 0);
  }
  bool perform(const InvocationInfo& info) override {
    invoked.push_back(info.commandID);
    return true;
  }

  // The commands invoked since the last call, once every posted message has run.
  std::vector<int> Flush() {
    dwtest::DispatchPendingMessages();
    return std::exchange(invoked, {});
  }

  juce::ApplicationCommandManager manager;
  std::vector<int> invoked;

 private:
  struct Command {
    int id;
    const char* name;
    const char* category;
  };
  static const std::vector<Command>& Table() {
    static const std::vector<Command> table = {
        {27, "Edit Score", "Edit Mode"},       {28, "Edit Timing", "Edit Mode"},
        {29, "Edit Volume", "Edit Mode"},      {30, "Edit Pitch", "Edit Mode"},
        {31, "Edit Vibrato", "Edit Mode"},     {32, "Edit Alpha Details", "Edit Mode"},
        {33, "Edit Huskiness", "Edit Mode"},   {34, "Selection Tool", "Edit Tool"},
        {35, "Bulk Selection Tool", "Edit Tool"}, {36, "Draw Tool", "Edit Tool"},
        {37, "Line Tool", "Edit Tool"},        {38, "Eraser Tool", "Edit Tool"},
        {39, "Split and Join Tool", "Edit Tool"}, {40, "Show Next Tab", ""},
        {41, "Show Previous Tab", ""},
    };
    return table;
  }
};

// A controller that counts the requests to store the editor state.
class RecordingController : public juce::Component, public AbstractPanelController {
 public:
  RecordingController() { setVisible(true); }
  void PlayPositionChanged(double) override {}
  void UpdatePluginState() override { ++updates; }
  int updates = 0;
};

// The dark theme as every component's look and feel, and a translation table reset after each test.
class ToolBarTest : public ::testing::Test {
 protected:
  ToolBarTest() {
    lf.ChangeColourTheme(true);
    juce::LookAndFeel::setDefaultLookAndFeel(&lf);
  }
  ~ToolBarTest() override {
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
  }

  static void Translate(const juce::String& table) {
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(table, false));
  }

  LookAndFeel_DW lf;
  RecordingCommands commands;
};

inline juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> position,
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier) {
  return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                          0.0f, &component, &component, juce::Time::getCurrentTime(), position,
                          juce::Time::getCurrentTime(), 1, false);
}

// A press and release on the button's centre.
inline void Click(juce::Button& button) {
  const juce::MouseEvent event = MouseAt(button, button.getLocalBounds().getCentre().toFloat());
  juce::Component& component = button;
  component.mouseDown(event);
  component.mouseUp(event);
}

// The component and its children painted on a transparent image of its size.
inline juce::Image Paint(juce::Component& component) {
  juce::Image image(juce::Image::ARGB, std::max(1, component.getWidth()), std::max(1, component.getHeight()), true);
  juce::Graphics g(image);
  component.paintEntireComponent(g, true);
  return image;
}
