/*
 * Tests the striped background of the piano roll: row colours by key, theme and settings, and the
 * measure, beat and grid lines. A row's colour is an entry of a twelve-colour list, found from the
 * note's distance to the tonic; the list itself depends on theme, mode, measure and whether the
 * component is enabled. Tests change the score, the status or the process-wide Config, then paint
 * and compare pixels with the lists. After a change of settings or theme they call
 * UpdateLookAndFeels before painting.
 */
#include "app/editor/piano_roll_background.h"

#include <gtest/gtest.h>

#include "app/editor/look_and_feel_dw.h"
#include "app/services/config.h"
#include "tests/app/editor/painted_image.h"

namespace {

// 192 x 1000 px over ticks 0 to 7680 and every row: 10 px rows, note n's row from y 1000 - 10 (n - 15) down
// 10 px; the first measure (4/4) ends at x 96. Grid lines every 6 px (240 ticks), beat lines every 24 px.
struct Background : ::testing::Test {
  Background() {
    // Config is shared by the whole process and tests here change it, so each of these settings
    // starts from a known value. They precede setLookAndFeel because background, a member, already
    // exists at this point.
    Config& config = Config::GetInstance();
    config.SetAdjustingBackgroundAndLyrics(true);
    config.SetScoreEditScreenBackgroundType(0);
    config.SetAdjustScreenBackgroundType(0);
    config.SetLineDisplayOnAdjustScreen(true);
    lf.ChangeColourTheme(true);
    status.display_end_ = 7680;
    status.vertical_view_lo_ = -0.5;
    status.vertical_view_hi_ = 0.5;
    background.setLookAndFeel(&lf);
    background.setSize(192, 1000);
  }
  ~Background() override { background.setLookAndFeel(nullptr); }

  // Mode 0 is major and 1 minor; fifths counts sharps. The starting mark is changed rather than
  // joined by another, so repeated calls do not pile up. A failed ASSERT leaves only this helper,
  // not the calling test.
  void SetKey(unsigned long mode, int fifths) {
    ASSERT_TRUE(score.key_track_->ChangeEvent(0, KeyTrack::CreateKeyMark(0, mode, fifths), nullptr));
  }
  static int RowMiddle(int note) { return 1000 - 10 * (note - 16) - 5; }

  LookAndFeel_DW lf;
  Score score;
  MainPanelStatus status;
  PianoRollBackground background{score, status, 240};
};

TEST_F(Background, RowColoursFollowKeyThemeSettingsAndEnablement) {
  struct Case {
    const char* name;
    bool dark;
    int score_type;
    int adjust_type;
    bool key_relative;
    bool enabled;
    unsigned long mode;
    int fifths;
    int note;
    int x;
    juce::uint32 expected;
  };
  // The entry is the distance above the major tonic, wrapped to 0 to 11. In G major, C gives (0 -
  // 7) mod 12 = 5. Minor keys count from the relative major, so A in A minor is entry 9 of the
  // minor list. At 40 ticks per pixel, x 129 and 33 lie midway between grid lines, the first
  // beyond the opening measure and the second within it.
  const Case cases[] = {
      {"G major: G is the tonic", true, 0, 0, true, true, 0, 1, 67, 129, DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE[0]},
      {"G major: C is entry 5", true, 0, 0, true, true, 0, 1, 60, 129, DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE[5]},
      {"key setting off: C is the tonic", true, 0, 0, false, true, 0, 1, 60, 129,
       DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE[0]},
      {"key setting off: minor keys use the major list", true, 0, 0, false, true, 1, 0, 69, 129,
       DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE[9]},
      {"A minor: A is the minor tonic", true, 0, 0, true, true, 1, 0, 69, 129,
       DARK_COLOUR_LIST_OF_MINOR_WHEN_ACTIVE[9]},
      {"seven sharps at note 16", true, 0, 0, true, true, 0, 7, 16, 129, DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE[3]},
      {"light theme", false, 0, 0, true, true, 0, 0, 60, 129, LIGHT_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE[0]},
      {"grey editing screen", false, 1, 0, true, true, 1, 0, 69, 129, GRAY_LIST_OF_MINOR_WHEN_ACTIVE[9]},
      {"first measure, dark", true, 0, 0, true, true, 0, 0, 60, 33, DARK_COLOUR_LIST_OF_MAJOR_1ST_MEASURE[0]},
      {"first measure, light minor", false, 0, 0, true, true, 1, 0, 69, 33,
       LIGHT_COLOUR_LIST_OF_MINOR_1ST_MEASURE[9]},
      {"disabled, first measure", true, 0, 0, true, false, 0, 0, 61, 33, DARK_COLOUR_LIST_WHEN_INACTIVE[1]},
      {"disabled, light", false, 0, 0, true, false, 0, 0, 61, 129, LIGHT_COLOUR_LIST_WHEN_INACTIVE[1]},
      {"disabled, grey adjusting screen", false, 0, 1, true, false, 0, 0, 61, 129, GRAY_LIST_WHEN_INACTIVE[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config& config = Config::GetInstance();
    // The score type applies while the component is enabled and the adjust type while it is
    // disabled, so each grey case sets just the one it needs.
    config.SetScoreEditScreenBackgroundType(c.score_type);
    config.SetAdjustScreenBackgroundType(c.adjust_type);
    config.SetAdjustingBackgroundAndLyrics(c.key_relative);
    lf.ChangeColourTheme(c.dark);
    background.UpdateLookAndFeels();
    background.setEnabled(c.enabled);
    // Each case sets all of its inputs, so none depends on what the case before it left behind.
    SetKey(c.mode, c.fifths);
    EXPECT_EQ(PaintedImage(background).getPixelAt(c.x, RowMiddle(c.note)).getARGB(), c.expected);
  }
  // Seven fifths up are 49 semitones, and 16 - 49 = -33. The remainder has to wrap to 3; a plain %
  // would give -9 and index outside the list.
  EXPECT_EQ(background.RowIndex(16, 0, 7), 3);
}

TEST_F(Background, KeyRegionsChangeColourWhereTheMarkStands) {
  SetKey(0, 0);
  // The second mark leaves the first in place, so one painting holds two key regions.
  ASSERT_TRUE(score.key_track_->AddEvent(KeyTrack::CreateKeyMark(5760, 0, 1), nullptr));
  const juce::Image image = PaintedImage(background);
  // Note 67 is entry 7 in C major before tick 5760 (x 144), the tonic of G major after it.
  EXPECT_EQ(image.getPixelAt(129, RowMiddle(67)).getARGB(), DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE[7]);
  EXPECT_EQ(image.getPixelAt(165, RowMiddle(67)).getARGB(), DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE[0]);
}

TEST_F(Background, GridShowsOnlyAtFortyTicksPerPixelOrFewer) {
  // 7680 ticks over 192 px are exactly 40 per pixel, the coarsest scale that still shows the grid.
  // Steps of 320 keep the probed line clear of the first beat line at x 24.
  background.QuantizationChanged(SingerConstants::QUANTIZATION_INFOS[6]);  // 320 ticks
  const int y = RowMiddle(60);
  // At 192 px the grid line of tick 320 lies at x 8 (pixels 7 and 8 half covered).
  juce::Image image = PaintedImage(background);
  EXPECT_NE(image.getPixelAt(7, y), image.getPixelAt(4, y));
  // At 100 px (76.8 ticks per pixel) there is none: tick 320 would lie at x 4.17.
  background.setSize(100, 1000);
  image = PaintedImage(background);
  EXPECT_EQ(image.getPixelAt(4, y), image.getPixelAt(2, y));
  EXPECT_EQ(image.getPixelAt(3, y), image.getPixelAt(2, y));
}

TEST_F(Background, ThreeFourMeasuresAndBeats) {
  // Three quarter beats of 960 ticks make a measure of 2880.
  ASSERT_TRUE(score.time_signature_track_->ChangeEvent(0, TimeSignatureTrack::CreateBeatMark(0, 3, 4), nullptr));
  background.QuantizationChanged(SingerConstants::QUANTIZATION_INFOS[0]);  // 3840: lines apart from the beats
  status.display_end_ = 11520;
  background.setSize(1152, 1000);  // 10 ticks per pixel
  const juce::Image image = PaintedImage(background);
  const int y = RowMiddle(60);
  const juce::Colour measure = lf.findColour(20);
  // Taken between the beat at x 192 and the measure line at x 288, this is the plain row colour of
  // the first measure.
  const juce::Colour band = image.getPixelAt(250, y);
  // Measures at 2880 and 5760 ticks: x 288 and 576, 2 px wide.
  for (const int x : {287, 288, 575, 576}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(image.getPixelAt(x, y), measure);
  }
  // Beats every 960 ticks in between; 3840 is a beat of the second measure, not a measure line.
  for (const int x : {95, 191, 383, 479}) {
    SCOPED_TRACE(x);
    EXPECT_NE(image.getPixelAt(x, y), band);
    EXPECT_NE(image.getPixelAt(x, y), measure);
  }
  EXPECT_EQ(image.getPixelAt(240, y), band);
}

TEST_F(Background, DisabledShowsVerticalLinesOnlyWhenTheSettingAsks) {
  background.setEnabled(false);
  const int y = RowMiddle(61);
  const juce::Colour inactive(DARK_COLOUR_LIST_WHEN_INACTIVE[1]);
  // The component is already disabled here. With the setting off, the whole row must have one
  // colour, including x 96 where the measure line would stand.
  Config::GetInstance().SetLineDisplayOnAdjustScreen(false);
  background.UpdateLookAndFeels();
  juce::Image image = PaintedImage(background);
  for (int x = 0; x < 192; ++x) ASSERT_EQ(image.getPixelAt(x, y), inactive) << x;

  Config::GetInstance().SetLineDisplayOnAdjustScreen(true);
  background.UpdateLookAndFeels();
  image = PaintedImage(background);
  EXPECT_EQ(image.getPixelAt(96, y), lf.findColour(20));
}

TEST_F(Background, RowsOutsideTheRecommendedRangeBlendTowardTheFirstMeasure) {
  EXPECT_FLOAT_EQ(background.OutOfRangeAmount(40), 0.0f);
  background.SetRecommendedRange(48, 72);
  // Note 40 is 8 below the range, and 8 / 12 * 0.8 = 0.5333. Note 100 is 28 above it and stops at
  // the cap of 0.8, so far rows keep some of their own colour.
  EXPECT_NEAR(background.OutOfRangeAmount(40), 0.5333, 1e-4);
  EXPECT_FLOAT_EQ(background.OutOfRangeAmount(60), 0.0f);
  EXPECT_FLOAT_EQ(background.OutOfRangeAmount(100), 0.8f);

  // The key is C major by default, so note 40 is entry 40 mod 12 = 4. An amount of 0 would leave
  // the active colour and 1 would give the first-measure colour.
  const juce::Colour blended = juce::Colour(DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE[4])
                                   .interpolatedWith(juce::Colour(DARK_COLOUR_LIST_OF_MAJOR_1ST_MEASURE[4]),
                                                     background.OutOfRangeAmount(40));
  EXPECT_EQ(PaintedImage(background).getPixelAt(129, RowMiddle(40)), blended);
}

TEST_F(Background, PaintsNothingWithoutExtentAndSurvivesDegenerateGridsAndBeats) {
  MainPanelStatus fresh;
  PianoRollBackground empty(score, fresh, 240);
  empty.setLookAndFeel(&lf);
  empty.setSize(192, 1000);
  EXPECT_TRUE(IsUniform(PaintedImage(empty), juce::Colour()));
  empty.setLookAndFeel(nullptr);

  // A grid step of 0 and a beat shorter than a tick (BeatType 7680) draw no lines and end.
  background.QuantizationChanged({0, 0, 0, false});
  ASSERT_TRUE(
      score.time_signature_track_->ChangeEvent(0, TimeSignatureTrack::CreateBeatMark(0, 2, 7680), nullptr));
  const juce::Image image = PaintedImage(background);
  const int y = RowMiddle(61);
  for (int x = 100; x < 192; ++x) ASSERT_EQ(image.getPixelAt(x, y), image.getPixelAt(99, y)) << x;
}

}  // namespace
