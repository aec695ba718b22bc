/*
 * Checks the control panel of a singer controller: its layout by height, the tempo, beat and
 * tuning it shows, and the edits and double clicks it takes. A test that needs a track, a tempo
 * mark or a play position sets them up first and calls MakeController() after that, then reads or
 * drives the panel's members directly. Warnings are collected in parent_, and a tuning request is
 * followed through command_manager_ to a target that records it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/document/singer_tags.h"
#include "tests/app/editor/painted_image.h"
#include "tests/standalone/arrangement/singer_editor_rig.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_mouse_events.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace {

// Records the commands it performs.
class RecordingTarget : public juce::ApplicationCommandTarget {
 public:
  // Ends the chain of targets here, so a command this target does not take goes no further.
  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  void getAllCommands(juce::Array<juce::CommandID>& commands) override { commands.add(55); }
  void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
    info.commandID = id;
    info.shortName = "Change Tuning Pitch";
    // JUCE performs a command only when its target reports it as active.
    info.setActive(true);
  }
  bool perform(const InvocationInfo& info) override {
    // The ID is kept rather than a flag, so a test can compare which commands ran and how often in
    // one go.
    performed.push_back(info.commandID);
    return true;
  }
  std::vector<int> performed;
};

class SingerControlPanelTest : public dwtest::SingerEditorTest {
 protected:
  // The event goes to the panel's own handler with the target passed as the clicked component. A
  // controller must exist before this is called, because the panel is reached through it.
  void DoubleClick(juce::Component& target) {
    SingerControlPanel& panel = *controller_->control_panel_;
    panel.mouseDoubleClick(MakeMouseEvent(target, {2.0f, 2.0f}, {}, {2.0f, 2.0f}, juce::Time(1700000000000), false));
  }
};

// The heights stand on both sides of two switches: titles show at 241 but not at 240, and the
// compact rows move up by 5 pixels between 202 and 201.
TEST_F(SingerControlPanelTest, HeightChoosesTheFullOrCompactForm) {
  struct Case {
    int height;
    bool titles;
    int tempo_y;
    int beat_y;
    int tuning_y;
    int quantize_y;
    int tools_y;
    // First row below the painted box. For height 241 row 137 still has the box colour and row 138
    // is untouched.
    int box;
  };
  const Case cases[] = {
      {241, true, 18, 64, 110, 159, 194, 138},
      {240, false, 5, 38, 71, 107, 144, 99},
      {202, false, 5, 38, 71, 107, 144, 99},
      {201, false, 0, 33, 66, 102, 134, 99},
  };
  SingerControlPanel& panel = *MakeController().control_panel_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    panel.setSize(100, c.height);
    for (juce::Label* title :
         {&panel.tempo_label_, &panel.beat_label_, &panel.tuning_label_, &panel.quantization_label_}) {
      EXPECT_EQ(title->isVisible(), c.titles);
    }
    if (c.titles) {
      EXPECT_EQ(panel.tempo_label_.getBounds(), juce::Rectangle<int>(4, 7, 92, 11));
      for (juce::Label* title :
           {&panel.tempo_label_, &panel.beat_label_, &panel.tuning_label_, &panel.quantization_label_}) {
        EXPECT_TRUE(dwtest::HoldsItsTextWhole(*title)) << title->getText();
      }
    }
    EXPECT_EQ(panel.tempo_text_.getBounds(), juce::Rectangle<int>(4, c.tempo_y, 92, 30));
    EXPECT_EQ(panel.beat_text_.getY(), c.beat_y);
    EXPECT_EQ(panel.tuning_text_.getY(), c.tuning_y);
    EXPECT_EQ(panel.quantize_combo_box_.getBounds(), juce::Rectangle<int>(4, c.quantize_y, 92, 30));
    // The tool bar takes whatever height is left below its top: 241 - 194 = 47 pixels in the full
    // form, 202 - 144 = 58 in the compact one.
    EXPECT_EQ(panel.edit_tool_bar_.getBounds(), juce::Rectangle<int>(4, c.tools_y, 92, c.height - c.tools_y));

    // The image starts fully transparent, so an alpha of 0 after painting means that the panel
    // left that pixel alone.
    juce::Image image(juce::Image::ARGB, 100, c.height, true);
    {
      juce::Graphics g(image);
      panel.paint(g);
    }
    const juce::Colour box = look_.findColour(16);
    EXPECT_EQ(image.getPixelAt(50, c.box - 1).getARGB(), box.getARGB());
    EXPECT_EQ(image.getPixelAt(50, c.box).getAlpha(), 0);
    // Column 3 lies just left of the values, which start at x = 4, and must stay unpainted.
    EXPECT_EQ(image.getPixelAt(3, 10).getAlpha(), 0);
  }
  // Far too small for the rows: a tool bar top such as 134 taken from a height of 10 would be
  // negative. No child may end up with a size below zero.
  panel.setSize(20, 10);
  for (juce::Component* child : panel.getChildren()) {
    EXPECT_GE(child->getWidth(), 0);
    EXPECT_GE(child->getHeight(), 0);
  }
}

TEST_F(SingerControlPanelTest, ShowsTempoBeatAndTuningAtThePlayPosition) {
  MakeTrack();
  // A mark at tick 0 is in force at the play position of 1 second, and 98.5 must be shown with two
  // decimals.
  ASSERT_TRUE(node_->GetScore().tempo_track_->AddEvent(TempoTrack::CreateTempoMark(0, 98.5), nullptr));
  SetPlayPosition(1.0);
  SingerControlPanel& panel = *MakeController().control_panel_;
  EXPECT_EQ(panel.tempo_text_.getText(), "98.50");
  EXPECT_EQ(panel.beat_text_.getText(), "4/4");
  struct Case {
    double shift;
    const char* text;
  };
  // The shift is the natural logarithm of the pitch relative to 440 Hz. A shift of ln(442 / 440),
  // about 0.0045, gives 440 * exp(0.0045) = 442.0 Hz.
  for (const Case c : {Case{0.0, "440.0 Hz"}, Case{std::log(442.0 / 440.0), "442.0 Hz"}}) {
    SCOPED_TRACE(c.text);
    node_->vocoder_log_f0_shift_ = c.shift;
    // The shift was written straight into the field, so the panel has to be told to read it again.
    panel.UpdateTuningValue();
    EXPECT_EQ(panel.tuning_text_.getText(), c.text);
  }
}

TEST_F(SingerControlPanelTest, UnknownPlayPositionLeavesTheValuesEmpty) {
  MakeTrack();
  {
    PluginStatus& status = processor_->GetPluginStatus();
    // A default PositionInfo holds neither time nor tick. Tempo and beat depend on the position
    // and go blank, while the tuning does not and keeps its text.
    EditHostPosition(status, [](juce::AudioPlayHead::PositionInfo& position) { position = {}; });
  }
  SingerControlPanel& panel = *MakeController().control_panel_;
  EXPECT_EQ(panel.tempo_text_.getText(), "");
  EXPECT_EQ(panel.beat_text_.getText(), "");
  EXPECT_EQ(panel.tuning_text_.getText(), "440.0 Hz");
}

TEST_F(SingerControlPanelTest, TypedTempoChangesTheMarkUndoablyThenWarns) {
  MakeTrack();
  // Added with a null undo manager, so the mark is not in the history and the undo below can take
  // back only the typed tempo.
  ASSERT_TRUE(node_->GetScore().tempo_track_->AddEvent(TempoTrack::CreateTempoMark(0, 120.0), nullptr));
  SetPlayPosition(0.5);
  SingerPanelController& controller = MakeController();
  // The typed 150 lies above this maximum of 140. It is still accepted, and the range only decides
  // that a warning follows.
  controller.voice_tempo_min_ = 100;
  controller.voice_tempo_max_ = 140;
  SingerControlPanel& panel = *controller.control_panel_;
  EXPECT_TRUE(panel.tempo_text_.isEditableOnDoubleClick());
  EXPECT_FALSE(panel.tempo_text_.isEditableOnSingleClick());

  // The synchronous notification runs the label's listeners inside this call, so the mark and the
  // warning can be checked right away.
  panel.tempo_text_.setText("150", juce::sendNotificationSync);
  EXPECT_DOUBLE_EQ(static_cast<double>(node_->GetScore().tempo_track_->events_.getChild(0)[ATTRIBUTE_TEMPO]), 150.0);
  ASSERT_EQ(parent_.messages.size(), 1u);
  EXPECT_EQ(parent_.messages[0].type, StatusBar::MESSAGE_WARNING);
  ASSERT_TRUE(node_->GetUndoManager().undo());
  EXPECT_DOUBLE_EQ(static_cast<double>(node_->GetScore().tempo_track_->events_.getChild(0)[ATTRIBUTE_TEMPO]), 120.0);
}

TEST_F(SingerControlPanelTest, WhilePlayingTheTempoAndBeatCannotBeEdited) {
  MakeTrack();
  SetPlayPosition(0.0, PluginStatus::HOST_PLAYING);
  SingerControlPanel& panel = *MakeController().control_panel_;
  EXPECT_FALSE(panel.tempo_text_.isEditableOnDoubleClick());
  EXPECT_FALSE(panel.tempo_text_.isEditableOnSingleClick());
  DoubleClick(panel.beat_text_);
  // The call returns true if a menu was open, so false shows that the double click brought up
  // none.
  EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F(SingerControlPanelTest, DoubleClickOnTheTuningValueAsksForTheTuningDialog) {
  RecordingTarget target;
  command_manager_.registerAllCommandsForTarget(&target);
  command_manager_.setFirstCommandTarget(&target);
  SingerControlPanel& panel = *MakeController().control_panel_;
  DoubleClick(panel.tuning_text_);
  // The queue is run before the check, so a command that is invoked asynchronously has arrived by
  // then.
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(target.performed, std::vector<int>{55});
  // The target is local to this test and must not stay registered as the first target once it is
  // gone.
  command_manager_.setFirstCommandTarget(nullptr);
}

TEST_F(SingerControlPanelTest, QuantizationChangeStoresThePluginState) {
  SingerPanelController& controller = MakeController();
  int stored = 0;
  // Set after the controller is built, so only the change made below is counted.
  controller.plugin_state_callback_ = [&stored] { ++stored; };
  controller.control_panel_status_.SetQuantization(2);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(controller.control_panel_->quantize_combo_box_.getName(), "QuantizeComboBox");
  EXPECT_EQ(controller.control_panel_->edit_tool_bar_.getName(), "edit tool bar");
}

}  // namespace
