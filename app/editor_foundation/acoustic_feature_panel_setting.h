#pragma once

#include <cstdint>
#include <functional>

#include <juce_core/juce_core.h>

// What makes one curve lane differ from the others: the curve it edits, its colour, clip id, value range and how
// its values are shown.
struct AcousticFeaturePanelSetting {
  // The value range the lane shows for the piano roll's vertical view [viewLo, viewHi] (view units over
  // [-0.5, 0.5], top = -0.5); a fixed-scale lane always shows its whole range.
  juce::Range<double> VisibleValueRange(double viewLo, double viewHi) const;
  // The shown number with two decimals and the unit; empty in display mode 0 or without a conversion.
  juce::String ValueText(double value, double offset, int displayMode) const;

  std::uint64_t kind;
  int colour_id;
  int clipboard_id;
  double min_value;
  double max_value;
  bool is_fixed_scale;
  // Shift with an erasing tool writes the removal marker instead of leaving frames unchanged.
  bool can_remove;
  std::function<double(double value, double offset)> display_conversion;
  juce::String unit;
};

// Stored values to shown numbers. C0 is a natural-log amplitude shown in decibels; log F0 is a natural log of
// hertz, shifted by the voice's offset.
double ConvertC0ToDecibels(double value, double offset);
double ConvertLogF0ToHertz(double value, double offset);
double ConvertAlpha(double value, double offset);
double ConvertHusky(double value, double offset);
double ConvertLogF0WithVibratoToHertz(double value, double offset);

extern const AcousticFeaturePanelSetting c0_setting;
extern const AcousticFeaturePanelSetting lf0_setting;
extern const AcousticFeaturePanelSetting alpha_setting;
extern const AcousticFeaturePanelSetting husky_setting;
extern const AcousticFeaturePanelSetting lf0_with_vib_setting;
