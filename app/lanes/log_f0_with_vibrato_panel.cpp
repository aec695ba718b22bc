/*
 * Strokes the visible stretch of the generated curve, taking one cached value per ten view units,
 * and keeps a timer going while that stretch still has unfilled values.
 */
#include "app/lanes/log_f0_with_vibrato_panel.h"

#include <algorithm>

void LogF0WithVibratoPanel::paint(juce::Graphics& g) {
  const CurveLaneView view = GetView();
  const int size = static_cast<int>(generated_cache_.size());
  const int w = std::max(view.start / 10, 0);
  if (!view.IsValid() || size == 0 || w >= size) {
    stopTimer();
    return;
  }
  const int a = std::min(view.end / 10, size);
  const auto first = generated_cache_.begin() + w;
  const auto last = generated_cache_.begin() + std::max(a, w);
  if (std::find(first, last, DONT_DATA_FILLED) != last) {
    // Restarting a running timer would reset its countdown, so frequent repaints could keep it
    // from firing.
    if (!isTimerRunning()) startTimer(100);
  } else {
    stopTimer();
  }
  g.setColour(curve_colour_);
  g.strokePath(StrokePathOfRuns(TraceCurveRuns(view, w, std::vector<double>(first, last))),
               juce::PathStrokeType(isEnabled() ? 2.0f : 1.5f));
}
