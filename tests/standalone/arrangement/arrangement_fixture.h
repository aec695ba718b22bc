/*
 * Gives arrangement tests recorders in place of the engine and the message boxes, and sends
 * commands through a real command manager to a target that only notes them. The look and feel and
 * the translation table are global to JUCE, so they are set for a test and taken back when it
 * ends.
 */
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/look_and_feel_dw.h"
#include "tests/support/dw_recording_message_boxes.h"
#include "tests/support/dw_recording_play_control.h"
#include "tests/support/dw_recording_track_control.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {

// The engine's two interfaces as recorders, the message-box recorder, a command manager that knows the timeline's
// commands, and the application's look and feel.
class ArrangementTest : public ::testing::Test {
 protected:
  class Commands : public juce::ApplicationCommandTarget {
   public:
    // Null ends the chain: commands go no further than this target.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& ids) override { ids.addArray({4098, 8206, 8207}); }
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
      // An id other than 4098 and 8206 is named "Zoom Out", so a new id needs its own branch.
      info.setInfo(id == 4098 ? "Delete" : id == 8206 ? "Zoom In" : "Zoom Out", "", "Track", 0);
    }
    bool perform(const InvocationInfo& info) override {
      performed.add(info.commandID);
      return true;
    }
    juce::Array<juce::CommandID> performed;
  };

  ArrangementTest() {
    juce::LookAndFeel::setDefaultLookAndFeel(&look_and_feel_);
    command_manager_.registerAllCommandsForTarget(&commands_);
    command_manager_.setFirstCommandTarget(&commands_);
  }
  ~ArrangementTest() override {
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    // Runs before look_and_feel_ is destroyed, so JUCE keeps no pointer to it.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
  }

  // Installs a translation table written as JUCE's "key" = "value" lines.
  static void Translate(const juce::String& table) {
    // JUCE takes ownership of the table; false keeps keys case-sensitive.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(table, false));
  }

  LookAndFeel_DW look_and_feel_;
  RecordingTrackControl tracks_;
  RecordingPlayControl play_;
  RecordingMessageBoxes boxes_;
  Commands commands_;
  juce::ApplicationCommandManager command_manager_;
};

}  // namespace dwtest
