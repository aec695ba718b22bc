/*
 * Exercises the status bar from message to pixels: SetMessage stores a type and text and starts a
 * 4000 ms timer, painting picks ground and text colour from them, and timerCallback returns the
 * bar to MESSAGE_NONE. The tests paint into images and compare single pixels with the
 * look-and-feel's colours. Further tests send messages from a second thread, route them through
 * parent components, and stack three bars into one snapshot.
 */
#include "app/editor_foundation/status_bar.h"

#include <atomic>
#include <thread>

#include "app/editor_foundation/status_bar_container.h"
#include "tests/app/lanes/tool_bar_fixture.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_recording_status_bar.h"
#include "tests/support/dw_snapshot.h"

namespace {

using StatusBarTest = ToolBarTest;

TEST_F(StatusBarTest, ErrorAndWarningColoursAreTheDarkenedReds) {
  EXPECT_EQ(StatusBar::ErrorColour(), juce::Colour(182, 0, 0));
  EXPECT_EQ(StatusBar::WarningColour(), juce::Colour(182, 49, 0));
}

// Background at the left edge and whether text pixels appear, per type.
TEST_F(StatusBarTest, PaintsEachTypeOnItsGround) {
  struct Case {
    StatusBar::MessageType type;
    juce::String text;
    juce::Colour ground;
    bool has_text;
    juce::Colour text_colour;
  };
  const juce::Colour plain = lf.findColour(15);
  const juce::Colour label = lf.findColour(juce::Label::textColourId);
  // MESSAGE_NONE hides its text, and an error with empty text falls back to the plain ground
  // instead of showing a bare red bar. The cast value 7 must look just like MESSAGE_INFORMATION.
  const Case cases[] = {
      {StatusBar::MESSAGE_NONE, "hidden", plain, false, {}},
      {StatusBar::MESSAGE_ERROR, "Failed", juce::Colour(182, 0, 0), true, juce::Colours::white},
      {StatusBar::MESSAGE_WARNING, "Careful", juce::Colour(182, 49, 0), true, juce::Colours::white},
      {StatusBar::MESSAGE_INFORMATION, "Saved", plain, true, label},
      {static_cast<StatusBar::MessageType>(7), "Saved", plain, true, label},
      {StatusBar::MESSAGE_ERROR, "", plain, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + juce::String(static_cast<int>(c.type)));
    StatusBar bar;
    bar.setSize(300, 24);
    bar.SetMessage(c.type, c.text);
    const juce::Image image = Paint(bar);
    EXPECT_EQ(image.getPixelAt(2, 12), c.ground);
    // The far corner is sampled too, so a ground that covers only part of the width fails.
    EXPECT_EQ(image.getPixelAt(299, 0), c.ground);
    bool found_text = false;
    bool found_text_colour = false;
    for (int x = 10; x < 80; ++x)
      for (int y = 0; y < 24; ++y) {
        const juce::Colour pixel = image.getPixelAt(x, y);
        // Any deviation from the ground counts as text, blended edge pixels included. The next
        // check is stricter: at least one pixel must have the exact text colour.
        found_text |= pixel != c.ground;
        found_text_colour |= c.has_text && pixel == c.text_colour;
      }
    // Equality works in both directions: the cases without text must leave the scanned area, x 10
    // to 79, entirely in the ground colour.
    EXPECT_EQ(found_text, c.has_text);
    EXPECT_EQ(found_text_colour, c.has_text);
    // Nothing is drawn in the 10-pixel margin.
    for (int y = 0; y < 24; ++y) EXPECT_EQ(image.getPixelAt(8, y), c.ground);
  }
}

TEST_F(StatusBarTest, EachMessageRestartsThePeriodWhichEndsInNone) {
  StatusBar bar;
  bar.setSize(200, 20);
  EXPECT_FALSE(bar.isTimerRunning());
  bar.SetMessage(StatusBar::MESSAGE_WARNING, "first");
  EXPECT_TRUE(bar.isTimerRunning());
  EXPECT_EQ(bar.getTimerInterval(), 4000);
  bar.SetMessage(StatusBar::MESSAGE_ERROR, "second");
  EXPECT_EQ(bar.GetMessageType(), StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(bar.GetMessageText(), "second");
  EXPECT_EQ(bar.getTimerInterval(), 4000);

  // Called directly to avoid waiting four seconds. The callback has to clear the type and text and
  // also stop the timer, since a JUCE timer otherwise keeps firing.
  bar.timerCallback();
  EXPECT_EQ(bar.GetMessageType(), StatusBar::MESSAGE_NONE);
  EXPECT_TRUE(bar.GetMessageText().isEmpty());
  EXPECT_FALSE(bar.isTimerRunning());
  EXPECT_EQ(Paint(bar).getPixelAt(100, 10), lf.findColour(15));
}

TEST_F(StatusBarTest, LongTextEndsInAnEllipsisWithinTheBar) {
  StatusBar bar;
  bar.setSize(120, 20);
  // Twenty repeats of eleven characters make 220 characters, far more than 120 pixels can show.
  bar.SetMessage(StatusBar::MESSAGE_ERROR, juce::String::repeatedString("wide words ", 20));
  const juce::Image image = Paint(bar);
  // The text stops before the right edge instead of running through it.
  for (int y = 0; y < 20; ++y) EXPECT_EQ(image.getPixelAt(119, y), StatusBar::ErrorColour());
}

// The main thread paints while the sender replaces the message 200 times, so type and text are
// read and written concurrently. The last index is 199, which is odd, so the final message must be
// a warning.
TEST_F(StatusBarTest, MessagesFromAnotherThreadWhileThePaintRuns) {
  StatusBar bar;
  bar.setSize(200, 20);
  std::atomic<bool> done{false};
  std::thread sender([&] {
    for (int i = 0; i < 200; ++i)
      bar.SetMessage(i % 2 == 0 ? StatusBar::MESSAGE_ERROR : StatusBar::MESSAGE_WARNING, "message " + juce::String(i));
    done = true;
  });
  while (!done) Paint(bar);
  // Joining first means that every restart has been posted before the queue is drained on the next
  // line. It also ends the sender's use of bar and done, which it holds by reference.
  sender.join();
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(bar.GetMessageText(), "message 199");
  EXPECT_EQ(bar.GetMessageType(), StatusBar::MESSAGE_WARNING);
  // The restart posted to the message thread has run.
  EXPECT_TRUE(bar.isTimerRunning());
}

TEST_F(StatusBarTest, ComponentsReachTheNearestContainer) {
  dwtest::RecordingStatusBarParent outer;
  dwtest::RecordingStatusBarParent inner;
  juce::Component child;
  outer.addChildComponent(inner);
  inner.addChildComponent(child);
  // Send searches upwards from the child and stops at the first container, so inner records the
  // message and outer does not. With no container above it, as for the lone component below, it
  // returns false.
  EXPECT_TRUE(StatusBarContainer::Send(child, StatusBar::MESSAGE_WARNING, "too fast"));
  ASSERT_EQ(inner.messages.size(), 1u);
  EXPECT_EQ(inner.messages[0].type, StatusBar::MESSAGE_WARNING);
  EXPECT_EQ(inner.messages[0].text, "too fast");
  EXPECT_TRUE(outer.messages.empty());

  juce::Component alone;
  EXPECT_FALSE(StatusBarContainer::Send(alone, StatusBar::MESSAGE_ERROR, "lost"));
}

TEST_F(StatusBarTest, SnapshotOfTheThreeLooks) {
  juce::Image image(juce::Image::ARGB, 360, 72, true);
  {
    juce::Graphics g(image);
    const StatusBar::MessageType types[] = {StatusBar::MESSAGE_ERROR, StatusBar::MESSAGE_WARNING,
                                            StatusBar::MESSAGE_INFORMATION};
    const char* texts[] = {"Failed to change tempo mark.", "The tempo is out of the recommended range.", "Saved."};
    for (int i = 0; i < 3; ++i) {
      StatusBar bar;
      bar.setSize(360, 24);
      bar.SetMessage(types[i], texts[i]);
      // Restores origin and clip after each bar. Without it the offsets would add up, putting the
      // third bar at 0 + 24 + 48 = 72, below the image, instead of at 48.
      juce::Graphics::ScopedSaveState keep(g);
      g.setOrigin(0, 24 * i);
      g.reduceClipRegion(bar.getLocalBounds());
      bar.paintEntireComponent(g, true);
    }
  }
  const juce::Image read = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "status_bar_dark.png");
  ASSERT_TRUE(read.isValid());
  EXPECT_EQ(read.getPixelAt(2, 2), juce::Colour(182, 0, 0));
  // Each sample lies two rows into its bar (24 + 2 = 26, 48 + 2 = 50) and at x 2, left of where
  // the text starts.
  EXPECT_EQ(read.getPixelAt(2, 26), juce::Colour(182, 49, 0));
  EXPECT_EQ(read.getPixelAt(2, 50), lf.findColour(15));
}

}  // namespace
