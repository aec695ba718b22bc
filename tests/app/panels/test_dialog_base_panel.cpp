/*
 * Checks the panel that covers the editor, holds one content component in its centre and closes
 * through a button in the corner. Panels come from MakePanel with known colours and a 1024 x 576
 * size, so positions and pixels can be compared with exact numbers. SetContent takes a flag that
 * decides whether the panel deletes the content, and the tests keep to that split: contents from
 * Sized stay with the test, raw new ones go to the panel. The last suite puts the tuning content
 * into the same frame.
 */
#include "app/panels/dialog_base_panel.h"

#include <gtest/gtest.h>

#include "app/editor/look_and_feel_dw.h"
#include "app/lanes/tuning_pitch_content.h"
#include "tests/app/editor/painted_image.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_snapshot.h"

namespace {

// The three channels differ within each colour, so a swapped channel or a mixed-up colour role
// shows in the comparisons.
constexpr juce::uint32 kLabelText = 0xff60a0c8;
constexpr juce::uint32 kWindowBackground = 0xff204060;
constexpr juce::uint32 kPanelBackground = 0xffe0d0c0;

class DialogBasePanelTest : public ::testing::Test {
 protected:
  DialogBasePanelTest() {
    look_.setColour(juce::Label::textColourId, juce::Colour(kLabelText));
    look_.setColour(juce::ResizableWindow::backgroundColourId, juce::Colour(kWindowBackground));
    // Id 15 is the colour the panel paints behind its content; the painting test below looks for
    // it there.
    look_.setColour(15, juce::Colour(kPanelBackground));
  }

  // A panel over a 1024 x 576 editor.
  std::unique_ptr<DialogBasePanel> MakePanel(bool slide) {
    auto panel = std::make_unique<DialogBasePanel>(nullptr, slide);
    panel->setLookAndFeel(&look_);
    panel->setBounds(0, 0, 1024, 576);
    return panel;
  }

  // The test keeps ownership, so these contents are passed to SetContent with false. With true
  // both the panel and the unique_ptr would delete them.
  static std::unique_ptr<juce::Component> Sized(int w, int h) {
    auto c = std::make_unique<juce::Component>();
    c->setSize(w, h);
    return c;
  }

  // Panels only refer to this object, so it has to outlive them. As a fixture member it does,
  // since the panels are locals of the test bodies.
  juce::LookAndFeel_V4 look_;
};

TEST_F(DialogBasePanelTest, PlacesTheCloseButtonAndCentresTheContent) {
  auto panel = MakePanel(false);
  // The button is 25 square and 10 from the top and right edges: 1024 - 10 - 25 = 989.
  EXPECT_EQ(panel->CloseButton().getBounds(), juce::Rectangle<int>(989, 10, 25, 25));
  EXPECT_EQ(panel->CloseButton().getName(), "dismissButton");
  EXPECT_TRUE(panel->CloseButton().isVisible());

  auto content = Sized(640, 430);
  panel->SetContent(content.get(), false);
  // Centred both ways: (1024 - 640) / 2 = 192 and (576 - 430) / 2 = 73.
  EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(192, 73, 640, 430));
  EXPECT_TRUE(content->isVisible());
  EXPECT_EQ(content->getParentComponent(), panel.get());

  // Taller than the editor: cut to its height, from the top.
  auto tall = Sized(300, 900);
  panel->SetContent(tall.get(), false);
  EXPECT_EQ(tall->getBounds(), juce::Rectangle<int>(362, 0, 300, 576));
  // The remembered size comes back once the editor is tall enough.
  panel->setSize(1024, 1000);
  EXPECT_EQ(tall->getBounds(), juce::Rectangle<int>(362, 50, 300, 900));

  // A panel smaller than the button's square shrinks the button.
  panel->setSize(30, 30);
  // A margin of 10 on both sides of 30 leaves 10 for the button.
  EXPECT_EQ(panel->CloseButton().getBounds(), juce::Rectangle<int>(10, 10, 10, 10));
}

TEST_F(DialogBasePanelTest, OwnsOnlyWhatItIsGiven) {
  auto panel = MakePanel(false);
  auto* owned = new juce::Component();
  // A SafePointer turns null when its component is deleted, which lets the test observe a deletion
  // without touching freed memory.
  juce::Component::SafePointer<juce::Component> ownedWatch(owned);
  panel->SetContent(owned, true);

  auto kept = Sized(100, 50);
  panel->SetContent(kept.get(), false);
  EXPECT_EQ(ownedWatch, nullptr);
  EXPECT_EQ(panel->Content(), kept.get());

  // Giving the same owned content again keeps it alive.
  auto* again = new juce::Component();
  juce::Component::SafePointer<juce::Component> againWatch(again);
  panel->SetContent(again, true);
  // Deleting the old content before comparing it with the new one would leave the panel holding a
  // dead pointer.
  panel->SetContent(again, true);
  EXPECT_NE(againWatch, nullptr);
  // Replaced content that the panel does not own is only detached, and the test can still use it.
  EXPECT_EQ(kept->getParentComponent(), nullptr);

  // A null content is allowed even with the owning flag. It deletes the previous one and leaves
  // the close button as the sole child.
  panel->SetContent(nullptr, true);
  EXPECT_EQ(againWatch, nullptr);
  EXPECT_EQ(panel->Content(), nullptr);
  ASSERT_EQ(panel->getNumChildComponents(), 1);
  EXPECT_EQ(panel->getChildComponent(0), &panel->CloseButton());

  // A content handed to the constructor is owned, and goes with the panel.
  auto* initial = new juce::Component();
  initial->setSize(20, 10);
  juce::Component::SafePointer<juce::Component> initialWatch(initial);
  {
    // The false is the slide flag, not an ownership flag: a content given to the constructor is
    // owned regardless.
    DialogBasePanel withContent(initial, false);
    EXPECT_EQ(withContent.Content(), initial);
    EXPECT_EQ(initial->getParentComponent(), &withContent);
  }
  EXPECT_EQ(initialWatch, nullptr);
}

TEST_F(DialogBasePanelTest, CloseButtonHidesAtOnceOrSlidesDown) {
  auto panel = MakePanel(false);
  panel->setAlwaysOnTop(true);
  panel->setVisible(true);
  dwtest::Click(panel->CloseButton());
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(panel->isAlwaysOnTop());

  // The timer callback is called by hand, so the slide takes no real time. Each call moves the
  // panel down by 50: after 11 steps it is at 550, still inside the 576 high editor, and after 12
  // at 600, wholly below it. Only the 13th call stops the timer, hides the panel and drops
  // always-on-top.
  auto sliding = MakePanel(true);
  auto content = Sized(100, 100);
  sliding->SetContent(content.get(), false);
  sliding->setAlwaysOnTop(true);
  sliding->setVisible(true);
  dwtest::Click(sliding->CloseButton());
  EXPECT_TRUE(sliding->isTimerRunning());
  EXPECT_EQ(sliding->getTimerInterval(), DialogBasePanel::kSlideIntervalMs);
  for (int step = 1; step <= 12; ++step) {
    sliding->timerCallback();
    ASSERT_EQ(sliding->getBounds(), juce::Rectangle<int>(0, 50 * step, 1024, 576)) << step;
    ASSERT_TRUE(sliding->isVisible()) << step;
  }
  sliding->timerCallback();
  EXPECT_FALSE(sliding->isTimerRunning());
  EXPECT_FALSE(sliding->isVisible());
  EXPECT_FALSE(sliding->isAlwaysOnTop());
  // Hiding keeps the content.
  EXPECT_EQ(sliding->Content(), content.get());
}

// The button's shape painted alone in each state: the cross's middle carries the state's colour.
juce::Colour CrossColour(juce::ShapeButton& button, juce::Button::ButtonState state) {
  // The state is forced, so hovering and pressing need no mouse.
  button.setState(state);
  const juce::Image image = PaintedImage(button);
  return image.getPixelAt(button.getWidth() / 2, button.getHeight() / 2);
}

TEST_F(DialogBasePanelTest, CloseButtonColoursFollowTheLabelText) {
  auto panel = MakePanel(false);
  juce::ShapeButton& button = panel->CloseButton();
  const juce::Colour base(kLabelText);
  // Hovering divides each channel by 1.4, and pressing divides its distance from 255 by 1.4, with
  // fractions cut off. For red 0x60, which is 96, that gives 68 when hovered and 255 - 113.57, so
  // 141, when pressed.
  struct Case {
    juce::Button::ButtonState state;
    juce::Colour expected;
  } cases[] = {
      {juce::Button::buttonNormal, base},
      {juce::Button::buttonOver, juce::Colour(static_cast<juce::uint8>(0x60 / 1.4f),
                                              static_cast<juce::uint8>(0xa0 / 1.4f),
                                              static_cast<juce::uint8>(0xc8 / 1.4f), juce::uint8{0xff})},
      {juce::Button::buttonDown,
       juce::Colour(static_cast<juce::uint8>(255 - (255 - 0x60) / 1.4f),
                    static_cast<juce::uint8>(255 - (255 - 0xa0) / 1.4f),
                    static_cast<juce::uint8>(255 - (255 - 0xc8) / 1.4f), juce::uint8{0xff})},
  };
  for (const Case& c : cases) EXPECT_EQ(CrossColour(button, c.state), c.expected) << c.state;

  // A new look and feel recolours the button.
  juce::LookAndFeel_V4 other;
  other.setColour(juce::Label::textColourId, juce::Colours::red);
  panel->setLookAndFeel(&other);
  EXPECT_EQ(CrossColour(button, juce::Button::buttonNormal), juce::Colours::red);
  // The local look and feel is destroyed before the panel, so the panel has to drop it first.
  panel->setLookAndFeel(nullptr);
}

TEST_F(DialogBasePanelTest, DimsTheEditorAndBacksTheContent) {
  auto panel = MakePanel(false);
  auto content = Sized(640, 430);
  panel->SetContent(content.get(), false);
  const juce::Image image = PaintedImage(*panel);

  const juce::Colour dim = image.getPixelAt(100, 300);
  // 0x99 is 153 of 255, an opacity of 60 percent. The colour channels get a tolerance of 1 because
  // storing them multiplied by alpha loses precision.
  EXPECT_EQ(dim.getAlpha(), 0x99);
  EXPECT_NEAR(dim.getRed(), 0x20, 1);
  EXPECT_NEAR(dim.getGreen(), 0x40, 1);
  EXPECT_NEAR(dim.getBlue(), 0x60, 1);
  // The content spans 192 to 831 and 73 to 502, so these are its first pixel, its last and its
  // middle. It is a bare component that paints nothing, so the colour seen is the panel's own; one
  // pixel further left is dimmed again.
  for (const auto p : {juce::Point<int>(192, 73), juce::Point<int>(831, 502), juce::Point<int>(512, 288)})
    EXPECT_EQ(image.getPixelAt(p.x, p.y), juce::Colour(kPanelBackground)) << p.toString();
  EXPECT_EQ(image.getPixelAt(191, 73).getAlpha(), 0x99);

  // Clicks beside the content stop at the panel; the content and the button take their own.
  panel->setVisible(true);
  EXPECT_EQ(panel->getComponentAt(100, 300), panel.get());
  EXPECT_EQ(panel->getComponentAt(1000, 560), panel.get());
  EXPECT_EQ(panel->getComponentAt(512, 288), content.get());
  EXPECT_EQ(panel->getComponentAt(1000, 20), &panel->CloseButton());

  // Without a content only the dimmed backdrop and the button are painted.
  panel->SetContent(nullptr, false);
  const juce::Image empty = PaintedImage(*panel);
  EXPECT_EQ(empty.getPixelAt(512, 288), dim);
  EXPECT_EQ(empty.getPixelAt(192, 73), dim);
}

class FrameTuningTest : public DialogBasePanelTest {};

TEST_F(FrameTuningTest, TuningButtonsOnlyCallBackInsideTheFrame) {
  auto panel = MakePanel(false);
  panel->setVisible(true);
  // The panel owns the content from SetContent on. The raw pointer stays valid because the panel
  // keeps this content to the end.
  auto* content = new TuningPitchContent(443.2);
  panel->SetContent(content, true);
  EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(377, 223, 270, 130));

  std::vector<double> changes;
  int cancels = 0;
  content->on_change_ = [&](double pitch) { changes.push_back(pitch); };
  content->on_cancel_ = [&] { ++cancels; };
  dwtest::Click(content->GetCancelButton());
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(changes.empty());
  // Moving the slider alone reports nothing; the list is filled by the change button, which passes
  // on the slider's current value.
  content->GetSlider().setValue(447.5);
  dwtest::Click(content->GetChangeButton());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_DOUBLE_EQ(changes[0], 447.5);
  EXPECT_EQ(cancels, 1);

  // Without callbacks the buttons leave the frame as it is.
  content->on_change_ = nullptr;
  content->on_cancel_ = nullptr;
  dwtest::Click(content->GetChangeButton());
  dwtest::Click(content->GetCancelButton());
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->Content(), content);
  EXPECT_EQ(content->GetPitch(), 447.5);
}

TEST_F(FrameTuningTest, Snapshot) {
  auto panel = MakePanel(false);
  LookAndFeel_DW look;
  panel->setLookAndFeel(&look);
  panel->SetContent(new TuningPitchContent(441.5), true);
  const juce::Image shot =
      dwtest::WriteSnapshot(PaintedImage(*panel, juce::Colours::darkgrey),
                            juce::File(DW_SNAPSHOT_DIR), "plugin_dialog_frame_tuning_pitch.png");
  ASSERT_TRUE(shot.isValid());
  EXPECT_EQ(shot.getWidth(), 1024);
  // The look is declared after the panel and so destroyed first; the panel must release it before
  // that.
  panel->setLookAndFeel(nullptr);
}

}  // namespace
