/*
 * Pins down the constant table rows that describe the acoustic feature lanes: their ids, value
 * limits, text formatting and visible range. Values are stored in the units of the curve, a
 * natural logarithm for pitch, and are converted only when shown as text. The vertical view moves
 * the pitch lanes, while a fixed-scale lane keeps its full range.
 */
#include "app/editor_foundation/acoustic_feature_panel_setting.h"

#include <cmath>

#include <gtest/gtest.h>

#include "app/document/singer_editor_tags.h"

namespace {

TEST(AcousticFeaturePanelSetting, RowsNameTheirCurveColourAndClip) {
  struct Case {
    const AcousticFeaturePanelSetting* row;
    std::uint64_t kind;
    int colour, clip;
    bool fixed, canRemove;
  };
  const Case cases[] = {
      {&c0_setting, 7, 3, 3, true, false},     {&lf0_setting, 8, 4, 2, false, true},
      {&alpha_setting, 6, 8, 6, true, false},  {&husky_setting, 12, 9, 7, true, false},
      {&lf0_with_vib_setting, 11, 4, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.row->kind, c.kind);
    EXPECT_EQ(c.row->colour_id, c.colour);
    EXPECT_EQ(c.row->clipboard_id, c.clip);
    EXPECT_EQ(c.row->is_fixed_scale, c.fixed);
    EXPECT_EQ(c.row->can_remove, c.canRemove);
  }
  // The limits are natural logarithms of hertz: ln 20 is about 3.00 and ln 6455.7 about 8.77. The
  // upper tolerance is wider because 6455.7 is itself rounded.
  EXPECT_NEAR(std::exp(lf0_setting.min_value), 20.0, 1e-9);
  EXPECT_NEAR(std::exp(lf0_setting.max_value), 6455.7, 0.1);
}

TEST(AcousticFeaturePanelSetting, ShowsValuesInTheirUnitsWithTwoDecimals) {
  struct Case {
    const char* name;
    const AcousticFeaturePanelSetting* row;
    double value, offset;
    int mode;
    const char* text;
  };
  // C0 is a natural logarithm of amplitude, so 1.0 becomes 20 / ln 10 = 8.686 and reads "8.69dB".
  // Pitch adds its offset before the exponential: ln 440 + ln 2 gives 880 Hz in mode 2. In mode 1
  // the offset is left out, as C0 at 0.0 with offset 5.0 still reads "0.00dB".
  const Case cases[] = {
      {"C0 in decibels", &c0_setting, 1.0, 0.0, 1, "8.69dB"},
      {"C0 zero", &c0_setting, 0.0, 5.0, 1, "0.00dB"},
      {"log F0 in hertz", &lf0_setting, std::log(440.0), 0.0, 1, "440.00Hz"},
      {"log F0 shifted an octave", &lf0_setting, std::log(440.0), std::log(2.0), 2, "880.00Hz"},
      {"log F0 with vibrato", &lf0_with_vib_setting, std::log(220.0), 0.0, 3, "220.00Hz"},
      {"alpha raw, no unit", &alpha_setting, -0.257, 0.0, 1, "-0.26"},
      {"huskiness raw, no unit", &husky_setting, 12.0, 1.0, 1, "12.00"},
      {"no numbers in mode 0", &c0_setting, 1.0, 0.0, 0, ""},
      {"no numbers in mode 0 for pitch", &lf0_setting, 6.0, 0.0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.row->ValueText(c.value, c.offset, c.mode), juce::String(c.text));
  }
}

TEST(AcousticFeaturePanelSetting, PitchLanesFollowTheVerticalViewAndFixedLanesDoNot) {
  const double span = lf0_setting.max_value - lf0_setting.min_value;
  const juce::Range<double> pitch = lf0_setting.VisibleValueRange(-0.1, 0.1);
  EXPECT_NEAR(pitch.getStart(), lf0_setting.min_value + 0.4 * span, 1e-12);
  EXPECT_NEAR(pitch.getEnd(), lf0_setting.min_value + 0.6 * span, 1e-12);
  const juce::Range<double> whole = lf0_with_vib_setting.VisibleValueRange(-0.5, 0.5);
  EXPECT_NEAR(whole.getStart(), lf0_with_vib_setting.min_value, 1e-12);
  EXPECT_NEAR(whole.getEnd(), lf0_with_vib_setting.max_value, 1e-12);
  EXPECT_EQ(c0_setting.VisibleValueRange(-0.1, 0.1), juce::Range<double>(-5.0, 10.0));
}

TEST(AcousticFeaturePanelSetting, NoteNamesFollowThePitchClass) {
  // The list is indexed by note number modulo 12: 63 gives 3 for "Eb" and 66 gives 6 for "F#".
  const std::pair<int, const char*> names[] = {{60, "C"}, {63, "Eb"}, {70, "Bb"}, {71, "B"}, {66, "F#"}};
  for (const auto& [note, name] : names) EXPECT_EQ(MUSICAL_SCALE_LIST[note % 12], juce::String(name));
}

}  // namespace
