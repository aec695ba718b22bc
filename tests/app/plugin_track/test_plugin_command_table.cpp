// The plug-in's command table: order, keys, and the state of the moment.
#include <gtest/gtest.h>

#include "app/editor/application_command_ids.h"
#include "app/plugin_track/plugin_command_table.h"

namespace {

// The expectation does not stop the test, so a refused command is reported by its ID and the
// caller still gets a blank info to compare.
juce::ApplicationCommandInfo Info(juce::CommandID id, const PluginCommandState& state) {
  juce::ApplicationCommandInfo info(0);
  EXPECT_TRUE(FillPluginCommandInfo(id, state, info)) << id;
  return info;
}

// Sets the play state alone; the other fields keep their defaults, so there is no followed context
// unless a test builds its own state.
bool Enabled(juce::CommandID id, int playState) {
  PluginCommandState state;
  state.play_state = playState;
  return (Info(id, state).flags & juce::ApplicationCommandInfo::isDisabled) == 0;
}

TEST(PluginCommandTable, ListsNinetySixCommandsWithTheTransportOnesBeforeTheEditCommands) {
  const juce::Array<juce::CommandID>& order = PluginCommandOrder();
  ASSERT_EQ(order.size(), 96);
  const juce::Array<juce::CommandID> head{1, 52, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 55, 13, 56, 14, 15, 16, 54};
  for (int i = 0; i < head.size(); ++i) EXPECT_EQ(order[i], head[i]) << i;
  // Commands 48 to 51 follow 47 without a gap and 4098 comes right after them. If 47 were missing,
  // indexOf would give -1 and the first step would compare order[0], which is 1, with 48 and fail.
  const int at47 = order.indexOf(47);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(order[at47 + k], 47 + k);
  EXPECT_EQ(order[at47 + 5], 4098);
  // Command 53 sits inside the run of edit commands, between 4101 and 4102, so the list is not in
  // numeric order.
  EXPECT_EQ(order.indexOf(53), order.indexOf(4101) + 1);
  EXPECT_EQ(order.indexOf(4102), order.indexOf(53) + 1);
  EXPECT_EQ(order.getLast(), 87);
  for (const juce::CommandID id : {8193, 8197, 8209}) EXPECT_FALSE(order.contains(id));

  // For a command outside the table the function returns false and must leave the caller's info as
  // it was, here shown by a name set beforehand.
  juce::ApplicationCommandInfo untouched(0);
  untouched.shortName = "kept";
  EXPECT_FALSE(FillPluginCommandInfo(8197, {}, untouched));
  EXPECT_EQ(untouched.shortName, "kept");
}

TEST(PluginCommandTable, EnabledStateFollowsThePlayState) {
  struct Case {
    juce::CommandID id;
    bool enabled[4];  // stopped, host playing, capturing, editor playing
  };
  // Command 25, for example, is enabled only while stopped, and 48 is off only while the host
  // plays.
  const Case cases[] = {
      {1, {true, true, false, true}},     {4098, {true, true, false, true}}, {4104, {true, true, true, true}},
      {14, {true, true, true, true}},     {25, {true, false, false, false}}, {48, {true, false, true, true}},
      {4101, {true, true, false, true}},  {26, {true, false, false, false}}, {4105, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    // The loop counter serves as both the play state and the column, so the columns must stay in
    // the order of the state values 0 to 3.
    for (int state = 0; state < 4; ++state) EXPECT_EQ(Enabled(c.id, state), c.enabled[state]) << c.id << " in " << state;
  }
}

TEST(PluginCommandTable, AnAraViewShiftsTheTransportKeysAndKeepsThemEnabled) {
  PluginCommandState state;
  // The table above has command 48 disabled in play state 1. With an editor view the play command
  // stays enabled in that same state and its key gains shift.
  state.play_state = 1;
  state.has_editor_view = true;
  const juce::ApplicationCommandInfo play = Info(ApplicationCommandIDs::PLUGIN_PLAY, state);
  ASSERT_EQ(play.defaultKeypresses.size(), 1);
  EXPECT_EQ(play.defaultKeypresses[0], juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0));
  EXPECT_EQ(play.flags & juce::ApplicationCommandInfo::isDisabled, 0);
  EXPECT_EQ(Info(49, state).defaultKeypresses[0].getModifiers(), juce::ModifierKeys::shiftModifier);

  // The play state is still 1; dropping the view alone brings back the plain space key.
  state.has_editor_view = false;
  EXPECT_EQ(Info(48, state).defaultKeypresses[0], juce::KeyPress(juce::KeyPress::spaceKey));
}

TEST(PluginCommandTable, SwitchTempoSyncNeedsAFollowedContext) {
  PluginCommandState state;
  // The default state follows no context, so the command is both disabled and kept out of the key
  // editor.
  EXPECT_NE(Info(51, state).flags & juce::ApplicationCommandInfo::isDisabled, 0);
  EXPECT_NE(Info(51, state).flags & juce::ApplicationCommandInfo::hiddenFromKeyEditor, 0);
  state.follows_musical_context = true;
  EXPECT_EQ(Info(51, state).flags & juce::ApplicationCommandInfo::isDisabled, 0);
}

TEST(PluginCommandTable, UndoDescribesTheNextTransaction) {
  juce::UndoManager undo;
  PluginCommandState state;
  state.undo_manager = &undo;
  juce::ApplicationCommandInfo info = Info(4104, state);
  EXPECT_EQ(info.description, "Undo");
  // With an empty history the command keeps its general name but is not disabled.
  EXPECT_EQ(info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
  EXPECT_EQ(Info(4105, state).description, "Redo");

  juce::ValueTree tree("T");
  undo.beginNewTransaction("Move Notes");
  // The undo manager lists a transaction only once an action is performed in it, so the name given
  // above needs this property change to show up.
  tree.setProperty("a", 1, &undo);
  EXPECT_EQ(Info(4104, state).description, "Move Notes");
  // Undoing moves the transaction to the redo side: its name now describes 4105, and 4104 falls
  // back to "Undo".
  undo.undo();
  EXPECT_EQ(Info(4105, state).description, "Move Notes");
  EXPECT_EQ(Info(4104, state).description, "Undo");
}

TEST(PluginCommandTable, EditCommandsAreNotesAndModesAreTickedFromTheController) {
  for (juce::CommandID id = 4098; id <= 4103; ++id) EXPECT_EQ(Info(id, {}).categoryName, "Note") << id;
  EXPECT_EQ(Info(4104, {}).categoryName, "General");

  PluginCommandState state;
  EXPECT_EQ(Info(27, state).flags & juce::ApplicationCommandInfo::isTicked, 0) << "no controller: never ticked";
  // The panel kind and the edit tool set here must tick exactly two of the thirteen commands from
  // 27 to 39.
  state.main_panel_kind = 7;
  state.edit_tool = 2;
  for (juce::CommandID id = 27; id <= 39; ++id) {
    const bool ticked = (Info(id, state).flags & juce::ApplicationCommandInfo::isTicked) != 0;
    EXPECT_EQ(ticked, id == 29 || id == 36) << id;
  }
}

}  // namespace
