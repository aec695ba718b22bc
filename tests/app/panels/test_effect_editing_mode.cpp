/*
 * Checks the rules that decide which controls the effect leaves usable, first as a pure
 * calculation and then through a live controller. Mode::Derive turns a set of inputs (play state,
 * excitation, tempo sync, editor view and shown panels) into enabled flags and panel moves,
 * without touching any component. The controller derives the mode again when the track's
 * excitation or the play state changes and applies the result to its bar, tabs and panels. The
 * command tests then check that keyboard-style commands cannot get around the same limits.
 */
#include <gtest/gtest.h>

#include "app/track/processor_command_ids.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/effect_editing_mode.h"
#include "tests/app/panels/effect_panel_rig.h"

namespace {

using Mode = EffectEditingMode;

TEST(EffectEditingMode, ControlsFollowPlayStateExcitationTempoSyncAndView) {
  struct Case {
    int state;
    bool excitation;
    bool tempoSync;
    bool view;
    bool tempoText;
    bool freeze;
    bool tuning;
    bool playControls;
  };
  // The rows fit four rules: the tempo text needs state 0 and no tempo sync, freezing needs state
  // 0 and no excitation, and tuning needs no excitation. The play controls work whenever there is
  // an editor view; without one they need excitation off and a state other than 1. So state 3
  // without excitation or view has them on, and state 1 has them off.
  const Case cases[] = {
      {0, false, false, false, true, true, true, true},   {0, true, false, false, true, false, false, false},
      {0, false, true, false, false, true, true, true},   {1, false, false, false, false, false, true, false},
      {1, false, false, true, false, false, true, true},  {1, true, false, true, false, false, false, true},
      {3, false, false, false, false, false, true, true}, {3, true, true, false, false, false, false, false},
      {3, true, true, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "S " << c.state << " X " << c.excitation << " T " << c.tempoSync << " V "
                                    << c.view);
    Mode::Inputs in;
    in.play_state = c.state;
    in.excitation = c.excitation;
    in.tempo_sync_active = c.tempoSync;
    in.has_editor_view = c.view;
    const Mode mode = Mode::Derive(in);
    EXPECT_EQ(mode.tempo_text_editable, c.tempoText);
    EXPECT_EQ(mode.freeze_enabled, c.freeze);
    EXPECT_EQ(mode.tuning_enabled, c.tuning);
    EXPECT_EQ(mode.play_controls_enabled, c.playControls);
    EXPECT_TRUE(mode.excitation_enabled);
    EXPECT_TRUE(mode.voice_picker_enabled);
    // Tabs NOTE, TMG, VOL, PIT, VIB, ALP, HUS: only pitch, vibrato and huskiness are touched.
    const std::optional<bool> off = !c.excitation;
    // An empty entry means the tab is left as it is, which differs from true, which enables it.
    // Despite its name, off holds the enabled value: false under excitation and true without it.
    const std::vector<std::optional<bool>> tabs = {std::nullopt, std::nullopt, std::nullopt, off, off, std::nullopt,
                                                   off};
    EXPECT_EQ(mode.adjust_tabs_enabled, tabs);
    // Rows TUNE, VIA, VIF, ALP, HUS: only alpha stays with excitation.
    const std::vector<bool> rows =
        c.excitation ? std::vector<bool>{false, false, false, true, false} : std::vector<bool>(5, true);
    EXPECT_EQ(mode.global_rows_enabled, rows);
  }
}

// The main panel and the panels beside it are handled separately. With 9 as main and 8, 9 and 12
// shown, 8 and 12 are released while 9 gives way to the score, so 9 is not in the released list.
// With 7 as main, 8 and 12 go and 7 stays. With -1 as main nothing is released, even though 8, 9
// and 12 are listed.
TEST(EffectEditingMode, ExcitationTakesPitchVibratoAndHuskinessOffTheScreen) {
  struct Case {
    bool excitation;
    int main;
    std::vector<int> shown;
    std::vector<int> released;
    bool toScore;
  };
  const Case cases[] = {
      {true, 9, {1, 8, 9, 12}, {8, 12}, true},
      {true, 7, {7, 8, 12}, {8, 12}, false},
      {true, -1, {8, 9, 12}, {}, false},
      {false, 9, {8, 9, 12}, {}, false},
      {true, 6, {6}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "X " << c.excitation << " main " << c.main);
    Mode::Inputs in;
    in.excitation = c.excitation;
    in.main_panel = c.main;
    in.shown_sub_panels = c.shown;
    const Mode mode = Mode::Derive(in);
    EXPECT_EQ(mode.released_sub_panels, c.released);
    EXPECT_EQ(mode.main_panel_to_score, c.toScore);
  }
}

class EffectControllerModeTest : public dwtest::EffectPanelTest {
 protected:
  // The enabled state of every adjust tab, in tab order.
  std::vector<bool> TabsEnabled() {
    std::vector<bool> enabled;
    AdjustToolBar& tabs = *controller_->adjust_tool_bar_;
    for (int i = 0; i < tabs.getNumTabs(); ++i) enabled.push_back(tabs.getTabButton(i)->isEnabled());
    return enabled;
  }
};

TEST_F(EffectControllerModeTest, ExcitationChangesAreAppliedToEveryControl) {
  singer_->excitation_mode_ = false;
  PanelController& controller = MakeEffect();
  ControlPanelStatus& panels = controller.control_panel_status_;
  // The starting set mixes panels that excitation must take away with one, c0, that must survive
  // it.
  panels.SetAsMainPanel(9);
  panels.SetAsSubPanel(12);
  panels.SetAsSubPanel(7);
  ASSERT_TRUE(panels.is_logf0_shown_);
  // A selection made on the old main panel; it has to be gone once the score takes over, shown by
  // the -1, -1 range below.
  controller.main_panel_->main_panel_status_.SetCollectiveSelectedRangeX({960, 1920});
  GlobalParameterPanel::Content& globals = *controller.global_parameter_panel_->GetContent();
  ASSERT_TRUE(Bar().freeze_button_.isEnabled());
  ASSERT_EQ(TabsEnabled(), std::vector<bool>(7, true));
  // A tab that stays usable keeps whatever state it had: the mode does not touch it.
  controller.adjust_tool_bar_->getTabButton(1)->setEnabled(false);

  // The wrapper tells the controller; the controller re-derives everything.
  singer_->SetExcitationMode(true);
  EXPECT_FALSE(Bar().freeze_button_.isEnabled());
  EXPECT_FALSE(Bar().tuning_value_.isEnabled());
  EXPECT_FALSE(Bar().play_controls_->isEnabled());
  EXPECT_TRUE(Bar().excitation_button_->isEnabled());
  EXPECT_TRUE(controller.speaker_selection_box_->isEnabled());
  EXPECT_EQ(panels.main_panel_, PanelController::SCORE_PANEL);
  EXPECT_FALSE(panels.is_logf0_shown_);
  EXPECT_FALSE(panels.is_husky_shown_);
  EXPECT_TRUE(panels.is_c0_shown_);
  // Row 3 is ALP, the one that keeps working. In JUCE a child counts as enabled only while its
  // parents are, so the content as a whole must stay enabled as well.
  for (int row = 0; row < 5; ++row) EXPECT_EQ(globals.GetSlider(row).isEnabled(), row == 3) << row;
  EXPECT_TRUE(globals.isEnabled());
  EXPECT_EQ(controller.main_panel_->main_panel_status_.collective_selected_range_, juce::Range<int>(-1, -1));
  EXPECT_TRUE(controller.main_panel_->note_editor_.IsEditable());
  // Tabs NOTE, TMG, VOL, PIT, VIB, ALP, HUS: pitch, vibrato and huskiness cannot be chosen.
  EXPECT_EQ(TabsEnabled(), (std::vector<bool>{true, false, true, false, false, true, false}));
  // The tab bar hands out its base button type; the cast reaches the small toggle that shows a
  // panel beside the main one. Disabling the tab alone would leave that second way in open.
  auto* pitchTab = dynamic_cast<AdjustToolButton*>(controller.adjust_tool_bar_->getTabButton(3));
  ASSERT_NE(pitchTab, nullptr);
  EXPECT_FALSE(pitchTab->GetSubPanelButton().isEnabled()) << "nor shown beside the main panel through its toggle";

  // Off again: everything usable, nothing moves back.
  singer_->SetExcitationMode(false);
  EXPECT_TRUE(Bar().freeze_button_.isEnabled());
  EXPECT_TRUE(Bar().tuning_value_.isEnabled());
  EXPECT_TRUE(Bar().play_controls_->isEnabled());
  EXPECT_EQ(panels.main_panel_, PanelController::SCORE_PANEL);
  for (int row = 0; row < 5; ++row) EXPECT_TRUE(globals.GetSlider(row).isEnabled()) << row;
  // Tab 1 is still false from the manual change above, so neither direction of the switch wrote to
  // it.
  EXPECT_EQ(TabsEnabled(), (std::vector<bool>{true, false, true, true, true, true, true}));
}

TEST_F(EffectControllerModeTest, PlayStateChangeReappliesTheMode) {
  singer_->excitation_mode_ = false;
  PanelController& controller = MakeEffect();
  SetState(PluginStatus::HOST_PLAYING);
  // Delivers the update directly instead of through the message queue, so the mode has been
  // applied when the call returns. SetState by itself changes only the status.
  controller.handleCommandMessage(ProcessorCommandIDs::UPDATE_PLAY_STATE);
  EXPECT_FALSE(Bar().freeze_button_.isEnabled());
  EXPECT_FALSE(Bar().tempo_value_.isEditableOnDoubleClick());
  EXPECT_FALSE(Bar().play_controls_->isEnabled());
  // The host's transport never locks the song in the effect.
  EXPECT_TRUE(controller.speaker_selection_box_->isEnabled());
  EXPECT_TRUE(controller.main_panel_->piano_keys_.click_enable_);
  SetState(PluginStatus::STOPPED);
  controller.handleCommandMessage(ProcessorCommandIDs::UPDATE_PLAY_STATE);
  EXPECT_TRUE(Bar().freeze_button_.isEnabled());
  EXPECT_TRUE(Bar().tempo_value_.isEditableOnDoubleClick());
}

class EffectCommandsTest : public dwtest::EffectPanelTest {
 protected:
  int Main() const { return controller_->control_panel_status_.main_panel_; }
};

TEST_F(EffectCommandsTest, ExcitationKeepsPitchVibratoAndHuskinessOutOfReach) {
  struct Case {
    bool excitation;
    int command;
    int from;
    int to;
  };
  // The tab order behind these numbers is -1, then 7, 8, 9, 6, 12, and back to -1. With excitation
  // 8, 9 and 12 are skipped: next from 7 lands on 6, next from 6 wraps to -1, and previous from -1
  // goes straight to 6. A direct command for a skipped panel changes nothing.
  const Case cases[] = {
      // Edit-mode commands.
      {true, 30, -1, -1}, {true, 31, -1, -1}, {true, 33, -1, -1}, {true, 29, -1, 7},  {true, 32, -1, 6},
      {false, 30, -1, 8}, {false, 31, -1, 9}, {false, 33, -1, 12},
      // Next (40) and previous (41) tab.
      {true, 40, 7, 6},   {true, 40, 6, -1},  {true, 41, 6, 7},   {true, 41, -1, 6},  {false, 40, 7, 8},
      {false, 41, 6, 9},  {false, 40, 12, -1},
      // A main panel no tab stands for is left alone.
      {true, 40, 5, 5},   {true, 41, 5, 5},   {false, 40, 5, 5},
  };
  for (const bool excitation : {true, false}) {
    singer_->excitation_mode_ = excitation;
    // One controller serves all cases of a mode; the others are skipped in the loop. The mode is
    // written first so that the controller is built with it.
    MakeEffect();
    for (const Case& c : cases) {
      if (c.excitation != excitation) continue;
      SCOPED_TRACE(testing::Message() << "X " << c.excitation << " command " << c.command << " from " << c.from);
      controller_->control_panel_status_.SetAsMainPanel(c.from);
      // Writing the field as well guarantees the starting number, whatever SetAsMainPanel does
      // with a value such as 5.
      controller_->control_panel_status_.main_panel_ = c.from;
      Invoke(c.command);
      EXPECT_EQ(Main(), c.to);
    }
    controller_.reset();
  }
}

TEST_F(EffectCommandsTest, UndoRedoAndTuningAreNeverRefused) {
  MakeEffect();
  // The undo manager is passed here, where other tests pass nullptr, because the note must be
  // undoable: 4104 takes it away and 4105 brings it back.
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(dwtest::Note(3840, 960, "la"), &singer_->GetUndoManager()));
  // A state the effect never enters by itself still refuses nothing.
  SetState(PluginStatus::HOST_RECORDING);
  Invoke(4104);
  EXPECT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 0);
  Invoke(4105);
  EXPECT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 1);
  // The rig starts with excitation on, which blocks a double click on the tuning field, yet the
  // command still opens the dialog.
  Invoke(55);
  EXPECT_TRUE(controller_->dialog_panel_->isVisible());
  SetState(PluginStatus::STOPPED);
}

}  // namespace
