/*
 * Turns stored curve values into what a lane shows: the value range for the current vertical view
 * and the text for one value. The differences between lanes are plain data, including the
 * conversion function, so both methods serve every setting without a branch on the curve.
 */
#include "app/editor_foundation/acoustic_feature_panel_setting.h"

#include <cmath>

namespace {

constexpr double kDecibelsPerNeper = 8.685889638065035;  // 20 / ln 10
constexpr double kLowestLogF0 = 2.995732273553991;       // ln 20 Hz
constexpr double kHighestLogF0 = 8.77271977008;          // about 6455.7 Hz

}  // namespace

juce::Range<double> AcousticFeaturePanelSetting::VisibleValueRange(double viewLo, double viewHi) const {
  if (is_fixed_scale) return {min_value, max_value};
  const double span = max_value - min_value;
  // The view counts downwards and values upwards, so the ends swap: view [-0.5, 0], the top half,
  // over values 0 to 10 gives 5 to 10.
  return {min_value + span * (0.5 - viewHi), min_value + span * (0.5 - viewLo)};
}

juce::String AcousticFeaturePanelSetting::ValueText(double value, double offset, int displayMode) const {
  if (displayMode == 0 || !display_conversion) return {};
  return juce::String(display_conversion(value, offset), 2) + unit;
}

// A stored 1.0 shows as 8.69 dB.
double ConvertC0ToDecibels(double value, double) { return value * kDecibelsPerNeper; }
// Adding the offset before exp scales the frequency: an offset of ln 2 doubles the shown hertz.
double ConvertLogF0ToHertz(double value, double offset) { return std::exp(value + offset); }
double ConvertAlpha(double value, double) { return value; }
double ConvertHusky(double value, double) { return value; }
double ConvertLogF0WithVibratoToHertz(double value, double offset) { return std::exp(value + offset); }

// The initialisers follow the struct's field order, so a new field must keep both in step.
const AcousticFeaturePanelSetting c0_setting{7, 3, 3, -5.0, 10.0, true, false, ConvertC0ToDecibels, "dB"};
const AcousticFeaturePanelSetting lf0_setting{
    8, 4, 2, kLowestLogF0, kHighestLogF0, false, true, ConvertLogF0ToHertz, "Hz"};
const AcousticFeaturePanelSetting alpha_setting{6, 8, 6, -1.0, 1.0, true, false, ConvertAlpha, {}};
const AcousticFeaturePanelSetting husky_setting{12, 9, 7, -20.0, 20.0, true, false, ConvertHusky, {}};
const AcousticFeaturePanelSetting lf0_with_vib_setting{
    11, 4, 2, kLowestLogF0, kHighestLogF0, false, false, ConvertLogF0WithVibratoToHertz, "Hz"};
