// The plug-in's play controls, menu button and progress panel, headless.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/editor/application_command_table.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/panels/menu_button.h"
#include "app/panels/play_control_panel.h"
#include "app/panels/progress_component.h"
#include "tests/support/dw_fake_ara.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_snapshot.h"

namespace {

// Declares 48 to 50 with their rows' keys and records which of them run.
class TransportTarget : public juce::ApplicationCommandTarget {
 public:
  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  // registerAllCommandsForTarget asks this list first and then getCommandInfo for each id in it,
  // so an id left out here would never be registered.
  void getAllCommands(juce::Array<juce::CommandID>& commands) override { commands.addArray({48, 49, 50}); }
  void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
    // An id without a row leaves the info as the manager made it, with no name and no keys.
    if (const ApplicationCommandRow* row = FindApplicationCommandRow(id)) FillApplicationCommandInfo(*row, info);
  }
  // Returning true tells JUCE that the command was handled. The ids are kept in the order they
  // ran, so a test checks order and repeats as well as presence.
  bool perform(const InvocationInfo& info) override {
    performed.push_back(info.commandID);
    return true;
  }
  std::vector<juce::CommandID> performed;
};

class PlayControlTest : public ::testing::Test {
 protected:
  PlayControlTest() {
    // Registration copies each command's info into the manager and installs its default keys. Both
    // must be in place before a panel is made over this manager, because the tooltips show those
    // keys.
    commands_.registerAllCommandsForTarget(&target_);
    // With a fixed first target the manager does not search from the focused component, which a
    // headless run may not have.
    commands_.setFirstCommandTarget(&target_);
  }

  // The view may be null, which is the case of a panel outside a host's ARA view. The panel works
  // on the fixture's status and command manager, and a test that passes a view declares it before
  // the panel so that the view is destroyed last.
  std::unique_ptr<PlayControlPanel> Make(dwara::ARAEditorView* view) {
    auto panel = std::make_unique<PlayControlPanel>(view, status_, commands_);
    panel->setSize(90, 30);
    return panel;
  }

  PluginStatus status_{true};
  // The manager keeps a plain pointer to this target, so the target is declared first and outlives
  // it.
  TransportTarget target_;
  juce::ApplicationCommandManager commands_;
  dwtest::FakeDocumentController controller_;
};

TEST_F(PlayControlTest, ThreeSquareButtonsShareTheWidth) {
  const auto panel = Make(nullptr);
  // The panel is 90 wide, so each button gets 90 / 3 = 30 pixels, at x 0, 30 and 60, and the
  // height of 30 makes them square.
  EXPECT_EQ(panel->GetReturnToZeroButton().getBounds(), juce::Rectangle<int>(0, 0, 30, 30));
  EXPECT_EQ(panel->GetStopButton().getBounds(), juce::Rectangle<int>(30, 0, 30, 30));
  EXPECT_EQ(panel->GetPlayButton().getBounds(), juce::Rectangle<int>(60, 0, 30, 30));
}

TEST_F(PlayControlTest, TooltipsListKeysOnlyWithoutAView) {
  const auto plain = Make(nullptr);
  // The key's text is taken from JUCE, so the expected tooltip follows JUCE's own wording for the
  // space bar.
  const juce::String space = juce::KeyPress(juce::KeyPress::spaceKey).getTextDescription();
  EXPECT_EQ(plain->GetPlayButton().getTooltip(), "Play [" + space + "]");
  // Only the start is compared: the opening bracket proves that a key is listed without fixing
  // which one.
  EXPECT_TRUE(plain->GetReturnToZeroButton().getTooltip().startsWith("Return to Zero ["));

  dwara::ARAEditorView view(controller_);
  const auto hosted = Make(&view);
  EXPECT_EQ(hosted->GetPlayButton().getTooltip(), "Play");
  EXPECT_EQ(hosted->GetStopButton().getTooltip(), "Stop");
}

TEST_F(PlayControlTest, WithoutAViewTheButtonsInvokeTheTransportCommands) {
  const auto panel = Make(nullptr);
  dwtest::Click(panel->GetPlayButton());
  dwtest::Click(panel->GetStopButton());
  dwtest::Click(panel->GetReturnToZeroButton());
  dwtest::DispatchPendingMessages();
  // Compared only after the pending messages have run, so the check holds whether a click invokes
  // its command directly or posts it. The ids follow the click order: 48 for play, 49 for stop, 50
  // for return to zero.
  EXPECT_EQ(target_.performed, (std::vector<juce::CommandID>{48, 49, 50}));
}

TEST_F(PlayControlTest, WithAViewTheHostTransportMoves) {
  dwara::ARAEditorView view(controller_);
  const auto panel = Make(&view);
  dwtest::Click(panel->GetPlayButton());
  dwtest::Click(panel->GetStopButton());
  dwtest::Click(panel->GetReturnToZeroButton());
  dwtest::DispatchPendingMessages();
  // The requests arrive in click order, and std::to_string(0.0) makes the last one "locate
  // 0.000000".
  EXPECT_EQ(controller_.playback_controller.requests,
            (std::vector<std::string>{"start", "stop", "locate " + std::to_string(0.0)}));
  // Play and stop go to the host alone, but return to zero does both: it asks the host to locate
  // and still runs command 50.
  EXPECT_EQ(target_.performed, (std::vector<juce::CommandID>{50}));
}

TEST_F(PlayControlTest, AViewWithoutHostTransportFallsBackToTheCommands) {
  // The view exists here but offers no transport, so a null check on the view alone would not be
  // enough to choose the fallback.
  controller_.has_playback_controller = false;
  dwara::ARAEditorView view(controller_);
  const auto panel = Make(&view);
  dwtest::Click(panel->GetPlayButton());
  dwtest::Click(panel->GetReturnToZeroButton());
  dwtest::DispatchPendingMessages();
  // Command 50 appears once, as it does with a host transport, so the fallback does not run it a
  // second time.
  EXPECT_EQ(target_.performed, (std::vector<juce::CommandID>{48, 50}));
}

TEST(MenuButtonTest, TakesItsTooltipAndColoursFromTheLookAndFeel) {
  LookAndFeel_DW lookAndFeel;
  MenuButton button;
  // Setting a look-and-feel calls lookAndFeelChanged at once, so the colour can be read without
  // dispatching messages.
  button.setLookAndFeel(&lookAndFeel);
  EXPECT_EQ(button.getTooltip(), "Menu");
  EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId), lookAndFeel.findColour(15));
  EXPECT_NE(button.getNormalImage(), nullptr);
  button.setLookAndFeel(nullptr);
}

// A parent that records the command messages its children post.
class RecordingParent : public juce::Component {
 public:
  // JUCE delivers posted command messages through the message queue, so `received` stays empty
  // until a test dispatches.
  void handleCommandMessage(int id) override { received.push_back(id); }
  std::vector<int> received;
};

TEST(ProgressComponentTest, ProgressIsTheDoneFractionOfAKnownTotal) {
  ProgressComponent panel;
  // The arguments are the total, the id that Cancel posts and the title. Here 50 of 200 gives
  // 0.25.
  panel.Initialize(200, 65537, "Freezing now...");
  panel.SetProgress(50);
  EXPECT_DOUBLE_EQ(panel.progress_, 0.25);
  EXPECT_EQ(panel.done_, 50u);

  panel.Initialize(0, 65536, "Rendering");
  EXPECT_DOUBLE_EQ(panel.progress_, 0.0);
  // Set by hand to a value that is neither 0 nor a result of the call below, so a reset or a
  // division by the zero total would show.
  panel.progress_ = 0.5;
  panel.SetProgress(10);  // no total: the fraction stays
  EXPECT_DOUBLE_EQ(panel.progress_, 0.5);
  EXPECT_EQ(panel.done_, 10u);
}

TEST(ProgressComponentTest, AHiddenPanelTakesProgressAndHidesItsControls) {
  // Held by pointer so that the test can destroy the panel while a message may still be waiting
  // for it.
  auto panel = std::make_unique<ProgressComponent>();
  panel->setSize(100, 100);
  panel->setVisible(false);
  panel->Initialize(4, 1, "t");
  panel->SetProgress(2);
  EXPECT_DOUBLE_EQ(panel->progress_, 0.5);
  // isVisible reads a component's own flag, not its parent's, so this holds only if the panel
  // hides its children itself.
  EXPECT_FALSE(panel->GetCancelButton().isVisible());
  EXPECT_FALSE(panel->GetProgressBar().isVisible());
  panel->setVisible(true);
  EXPECT_TRUE(panel->GetCancelButton().isVisible());
  panel->SetProgress(3);
  panel.reset();  // the repaint posted while visible finds the panel gone
  dwtest::DispatchPendingMessages();
}

TEST(ProgressComponentTest, CancelPostsTheIdToTheParent) {
  RecordingParent parent;
  ProgressComponent panel;
  panel.Initialize(10, 65538, "Downloading");
  // The single id expected at the end also proves that this click left nothing behind to be
  // delivered later.
  dwtest::Click(panel.GetCancelButton());  // no parent: nothing
  parent.addAndMakeVisible(panel);
  parent.setSize(400, 400);
  panel.setBounds(parent.getLocalBounds());
  dwtest::Click(panel.GetCancelButton());
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(parent.received, (std::vector<int>{65538}));
}

TEST(ProgressComponentTest, LaysOutAndPaintsTitleBarAndCancel) {
  LookAndFeel_DW lookAndFeel;
  ProgressComponent panel;
  panel.setLookAndFeel(&lookAndFeel);
  panel.setSize(400, 400);
  panel.Initialize(100, 65537, "Freezing now...");
  panel.SetProgress(40);
  // The bar keeps 15 pixels on each side, 400 - 2 * 15 = 370, and starts at half the height.
  // Cancel is centred, (400 - 80) / 2 = 160, and ends at 385, 15 above the bottom edge.
  EXPECT_EQ(panel.GetProgressBar().getBounds(), juce::Rectangle<int>(15, 200, 370, 66));
  EXPECT_EQ(panel.GetCancelButton().getBounds(), juce::Rectangle<int>(160, 355, 80, 30));

  juce::Image image(juce::Image::ARGB, 400, 400, true);
  {
    // The image starts transparent, so any alpha found later was painted by the panel. The scope
    // ends the drawing before the pixels are read.
    juce::Graphics g(image);
    panel.paintEntireComponent(g, true);
  }
  // The translucent cover, with the title's text only inside its band.
  const juce::Colour cover = lookAndFeel.findColour(15).withAlpha(static_cast<juce::uint8>(0xB2));
  // The corner pixel lies outside the bar, the button and the title, so it shows the cover alone.
  EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), cover.getAlpha());
  const juce::Colour text = lookAndFeel.findColour(juce::TextEditor::textColourId);
  // Counts bright pixels, not rows, from `top` up to but excluding `bottom`. It returns 0 whenever
  // the theme's text colour is itself no brighter than 0.8, so the check below needs a theme with
  // light text.
  auto textRows = [&](int top, int bottom) {
    int found = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 400; ++x)
        if (image.getPixelAt(x, y).getBrightness() > 0.8f && text.getBrightness() > 0.8f) ++found;
    return found;
  };
  EXPECT_GT(textRows(100, 200), 0);
  EXPECT_EQ(textRows(0, 100), 0);
  EXPECT_TRUE(dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "plugin_progress_panel.png").isValid());
  panel.setLookAndFeel(nullptr);
}

}  // namespace
