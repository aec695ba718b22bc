/*
 * Checks the tuning pitch dialog's content: conversion between a stored log shift and a pitch in
 * Hz, the slider's limits, layout, callbacks and painting. The shift is the natural log of pitch /
 * 440, so 0 means 440 Hz. A stored shift enters as a pitch through PitchOfShift, is edited on the
 * slider in Hz, and goes back through ShiftOfPitch in the change callback.
 */
#include "app/lanes/tuning_pitch_content.h"

#include <cmath>
#include <vector>

#include "tests/app/lanes/tool_bar_fixture.h"
#include "tests/support/dw_fake_track.h"
#include "tests/support/dw_mouse_events.h"
#include "tests/support/dw_snapshot.h"

namespace {

using TuningPitchTest = ToolBarTest;

TEST_F(TuningPitchTest, ShiftAndPitchConvertBothWays) {
  struct Case {
    double shift;
    double pitch;
  };
  // Pitches come back rounded to 0.1 Hz. The 1e-12 in the last case lifts the value just over the
  // tie at 440.05, so that floating-point error in the log cannot let it round down to 440.0.
  const Case cases[] = {
      {0.0, 440.0},
      {std::log(445.3 / 440.0), 445.3},
      {std::log(430.0 / 440.0), 430.0},
      // 440.05 rounds away from zero.
      {std::log(440.05 / 440.0) + 1e-12, 440.1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(TuningPitchContent::PitchOfShift(c.shift), c.pitch) << c.shift;
  }
  EXPECT_NEAR(TuningPitchContent::ShiftOfPitch(445.3), std::log(445.3 / 440.0), 1e-15);
  EXPECT_DOUBLE_EQ(TuningPitchContent::ShiftOfPitch(440.0), 0.0);
}

TEST_F(TuningPitchTest, ShowsTheStoredShiftClampedToTheRange) {
  // A shift of 0.5 is about 725 Hz and -0.5 about 267 Hz, so these two end at the limits of 450
  // and 430.
  const std::vector<std::pair<double, double>> cases = {
      {0.0, 440.0}, {std::log(445.3 / 440.0), 445.3}, {0.5, 450.0}, {-0.5, 430.0}};
  for (const auto& [shift, shown] : cases) {
    TuningPitchContent content(TuningPitchContent::PitchOfShift(shift));
    EXPECT_NEAR(content.GetPitch(), shown, 1e-9) << shift;
    EXPECT_EQ(content.GetSlider().getTextFromValue(content.GetPitch()), juce::String(shown, 1) + "Hz");
  }
}

TEST_F(TuningPitchTest, CaptionButtonsAndLayout) {
  TuningPitchContent content(440.0);
  EXPECT_EQ(content.getWidth(), 270);
  EXPECT_EQ(content.getHeight(), 130);
  EXPECT_EQ(content.GetCaption().getText(), "Tuning Pitch (430.0Hz - 450.0Hz)");
  EXPECT_EQ(content.GetCaption().getName(), "Label");
  EXPECT_EQ(content.GetChangeButton().getButtonText(), "Change");
  EXPECT_EQ(content.GetCancelButton().getButtonText(), "Cancel");
  EXPECT_EQ(content.GetCaption().getBounds(), juce::Rectangle<int>(5, 5, 260, 20));
  EXPECT_EQ(content.GetSlider().getBounds(), juce::Rectangle<int>(10, 30, 250, 50));
  // The buttons are centred as a pair: 80 + 10 + 80 = 170, which leaves (270 - 170) / 2 = 50 on
  // either side.
  EXPECT_EQ(content.GetChangeButton().getBounds(), juce::Rectangle<int>(50, 95, 80, 30));
  EXPECT_EQ(content.GetCancelButton().getBounds(), juce::Rectangle<int>(140, 95, 80, 30));
  EXPECT_EQ(content.GetSlider().getTextBoxPosition(), juce::Slider::TextBoxAbove);

  // Too small: every box stays inside, none negative.
  content.setSize(40, 20);
  for (juce::Component* child : content.getChildren()) {
    EXPECT_GE(child->getWidth(), 0);
    EXPECT_GE(child->getHeight(), 0);
  }

  // The translated key is the title without the range, which is added afterwards and so stays the
  // same in any language. A new content is built because the texts are checked as they are set at
  // construction.
  Translate("\"Tuning Pitch\" = \"Stimmton\"\n\"Change\" = \"Aendern\"");
  TuningPitchContent translated(440.0);
  EXPECT_EQ(translated.GetCaption().getText(), "Stimmton (430.0Hz - 450.0Hz)");
  EXPECT_EQ(translated.GetChangeButton().getButtonText(), "Aendern");
}

TEST_F(TuningPitchTest, ChangeStoresTheShiftAndCancelNothing) {
  FakeTrack track;
  TuningPitchContent content(TuningPitchContent::PitchOfShift(track.GetVocoderLogF0Shift()));
  int cancels = 0;
  content.on_change_ = [&](double pitch) { track.ChangeVocoderLogF0Shift(TuningPitchContent::ShiftOfPitch(pitch)); };
  content.on_cancel_ = [&] { ++cancels; };

  // Moving the slider alone must not reach the track; only the change button calls back.
  content.GetSlider().setValue(445.3);
  Click(content.GetCancelButton());
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(track.CallsNamed("ChangeVocoderLogF0Shift").empty());

  // Cancelling did not reset the slider, so the same content still holds 445.3 and can store it
  // now.
  Click(content.GetChangeButton());
  ASSERT_EQ(track.CallsNamed("ChangeVocoderLogF0Shift").size(), 1u);
  EXPECT_NEAR(track.GetVocoderLogF0Shift(), std::log(445.3 / 440.0), 1e-12);
  EXPECT_EQ(cancels, 1);

  // Without callbacks the buttons only close.
  TuningPitchContent bare(440.0);
  // Neither callback is set here, so each button has to check before calling.
  Click(bare.GetChangeButton());
  Click(bare.GetCancelButton());
}

TEST_F(TuningPitchTest, AltClickAndDoubleClickReturnToNeutral) {
  TuningPitchContent content(445.0);
  TuningPitchContent::TuningPitchSlider& slider = content.GetSlider();
  // The press lands near the left end, away from the place of 440 in the middle, so the result
  // comes from the reset and not from the pointer's position.
  MouseGesture(slider, juce::ModifierKeys::altModifier).Press(30, 40).Release();
  EXPECT_DOUBLE_EQ(slider.getValue(), 440.0);

  // Moved off neutral first, otherwise the double click would have nothing to undo.
  slider.setValue(432.0);
  slider.mouseDoubleClick(MakeMouseEvent(slider, {30, 40}, {}, {30, 40}, juce::Time(), false));
  EXPECT_DOUBLE_EQ(slider.getValue(), 440.0);
}

TEST_F(TuningPitchTest, CentreMarkSitsAtTheNeutralPitch) {
  TuningPitchContent content(430.0);
  const juce::Image image = Paint(content);
  juce::Slider& slider = content.GetSlider();
  // The layout is relative to the slider. Adding the slider's position gives coordinates in the
  // painted content, as adding getX() does for x below.
  const juce::Rectangle<int> track = lf.getSliderLayout(slider).sliderBounds + slider.getPosition();
  const int x = static_cast<int>(slider.getPositionOfValue(440.0)) + slider.getX();
  // The thumb is at 430, far left; the mark spans the thumb's height above and below the track's middle.
  const int radius = lf.getSliderThumbRadius(slider);
  // The mark is probed one pixel inside each end, once at the track's centre and once at the
  // slider's own position for 440. Both must hit it, since 440 is midway between 430 and 450.
  EXPECT_EQ(image.getPixelAt(track.getCentreX(), track.getCentreY() - radius + 1), lf.findColour(21));
  EXPECT_EQ(image.getPixelAt(x, track.getCentreY() + radius - 1), lf.findColour(21));

  // On the dialog's background, as shown.
  juce::Image shown(juce::Image::ARGB, content.getWidth(), content.getHeight(), true);
  {
    juce::Graphics g(shown);
    g.fillAll(lf.findColour(15));
    content.paintEntireComponent(g, true);
  }
  const juce::Image read = dwtest::WriteSnapshot(shown, juce::File(DW_SNAPSHOT_DIR), "tuning_pitch_content.png");
  ASSERT_TRUE(read.isValid());
  EXPECT_EQ(read.getPixelAt(track.getCentreX(), track.getCentreY() - radius + 1).getARGB(),
            lf.findColour(21).getARGB());
}

}  // namespace
