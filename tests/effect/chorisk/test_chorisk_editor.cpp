// The effect's editor window over its processor on the fake engine: the command rows that follow the track's
// excitation mode and the host's transport.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "app/editor/application_command_ids.h"
#include "app/lanes/adjust_tool_bar.h"
#include "app/panels/control_panel.h"
#include "app/panels/excitation_button.h"
#include "app/panels/panel_controller.h"
#include "app/plugin_track/singer_plugin_editor.h"
#include "tests/effect/chorisk/chorisk_processor_rig.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace dwtest {
namespace {

// Puts the plug-in editor window over the effect's processor and checks which commands and
// controls it offers for a given excitation mode and transport state. Set-up makes the processor,
// and each test opens the window itself. A test then changes the track or its plug-in status
// directly, or presses the button in the panel, and reads back command flags or component states.
// The window is built on the processor, so the tear-down destroys it and drains pending messages
// before the base fixture's own tear-down.
class ChoriskEditorTest : public EffectTrackTest {
 protected:
  void SetUp() override {
    EffectTrackTest::SetUp();
    Make();
  }
  void TearDown() override {
    editor_.reset();
    DispatchPendingMessages();
    EffectTrackTest::TearDown();
  }

  SingerPluginEditor& Open() {
    editor_ = std::make_unique<SingerPluginEditor>(*processor_);
    return *editor_;
  }

  // Asks the editor afresh on each call, so the answer reflects the mode and transport of that
  // moment, not those at opening.
  static bool Disabled(SingerPluginEditor& editor, juce::CommandID id) {
    juce::ApplicationCommandInfo info(0);
    editor.getCommandInfo(id, info);
    return (info.flags & juce::ApplicationCommandInfo::isDisabled) != 0;
  }

  std::unique_ptr<SingerPluginEditor> editor_;
};

TEST_F(ChoriskEditorTest, TheEffectsTransportAndPitchRowsFollowItsExcitationModeAndTheHost) {
  SingerPluginEditor& editor = Open();
  using namespace ApplicationCommandIDs;
  struct Case {
    bool excitation;
    std::int64_t play_state;
    bool transport_disabled;
    bool pitch_disabled;
    bool insert_disabled;
  };
  // The mode alone locks the transport and pitch rows and leaves measure insertion open. Transport
  // state 1 locks transport and insertion with the mode off, so the two causes are told apart.
  const Case cases[] = {{true, 0, true, true, false}, {false, 0, false, false, false}, {false, 1, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.excitation << c.play_state);
    singer_->excitation_mode_ = c.excitation;
    {
      SetTransportState(processor_->GetPluginStatus(), c.play_state);
    }
    for (juce::CommandID id : {PLUGIN_PLAY, PLUGIN_STOP, PLUGIN_RETURN_TO_ZERO}) {
      EXPECT_EQ(Disabled(editor, id), c.transport_disabled) << id;
    }
    for (juce::CommandID id : {EDIT_PITCH, EDIT_VIBRATO, EDIT_HUSKINESS}) EXPECT_EQ(Disabled(editor, id), c.pitch_disabled) << id;
    EXPECT_FALSE(Disabled(editor, EDIT_ALPHA));
    EXPECT_EQ(Disabled(editor, INSERT_MEASURE), c.insert_disabled);
    EXPECT_EQ(Disabled(editor, INSERT_MEASURES), c.insert_disabled);
    EXPECT_FALSE(Disabled(editor, DELETE));
  }
}

TEST_F(ChoriskEditorTest, ThePanelsShowAndSwitchTheExcitationMode) {
  singer_->excitation_mode_ = true;
  SingerPluginEditor& editor = Open();
  PanelController* controller = editor.GetPanelController();
  ASSERT_NE(controller, nullptr);
  cantorel::ControlPanel& bar = *controller->control_panel_;
  ASSERT_NE(bar.excitation_button_, nullptr);
  AdjustToolBar& tabs = *controller->adjust_tool_bar_;
  const auto tabsEnabled = [&tabs] {
    std::vector<bool> enabled;
    for (int i = 0; i < tabs.getNumTabs(); ++i) enabled.push_back(tabs.getTabButton(i)->isEnabled());
    return enabled;
  };
  struct Case {
    const char* name;
    bool press_to;
    std::vector<bool> tabs;  // NOTE, TMG, VOL, PIT, VIB, ALP, HUS
    bool transport;
  };
  // The false tabs are PIT, VIB and HUS, at indices 3, 4 and 6. The first row asks for the mode
  // set before the window opened; the other two switch it off and on again.
  const Case cases[] = {
      {"singing from the host's audio", true, {true, true, true, false, false, true, false}, false},
      {"switched to its own voice", false, std::vector<bool>(7, true), true},
      {"switched back", true, {true, true, true, false, false, true, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The synchronous notification runs the button's listeners before the call returns; the
    // dispatch then runs whatever they posted before the panels are read.
    bar.excitation_button_->setToggleState(c.press_to, juce::sendNotificationSync);
    DispatchPendingMessages();
    EXPECT_EQ(singer_->excitation_mode_.load(), c.press_to);
    EXPECT_EQ(bar.excitation_button_->getToggleState(), c.press_to);
    EXPECT_EQ(tabsEnabled(), c.tabs);
    EXPECT_EQ(bar.play_controls_->isEnabled(), c.transport);
  }
}

}  // namespace
}  // namespace dwtest
