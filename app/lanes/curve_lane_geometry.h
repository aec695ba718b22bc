#pragma once

#include <limits>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "app/wrapper/singer_parameter_formatter.h"

// Marks a cache entry whose generated value has not been read yet: the smallest positive normal double.
inline constexpr double DONT_DATA_FILLED = std::numeric_limits<double>::min();

// A curve entry that holds a value rather than one of the markers (not fetched, no user value, removed).
bool IsRealCurveValue(double value);

// One of the two curve markers: no user value (-2e10) or removed (-1e10).
bool IsCurveMarker(double value);

// The mapping of one curve lane: ticks [start, end) over `width` pixels, values from `base` at the bottom edge
// upwards at `interval_y` pixels per unit over `height` pixels.
struct CurveLaneView {
  double width = 0.0;
  double height = 0.0;
  int start = 0;
  int end = 0;
  double base = 0.0;
  double interval_y = 0.0;

  // False while the lane or its tick or value range has no extent: nothing maps then.
  bool IsValid() const;
  // The tick under x, unclamped.
  double TickAt(double x) const;
  // The coarse tick under x, truncated: trunc(tick) / 10.
  int CoarseTickAt(double x) const;
  double XOfCoarseTick(int coarseTick) const;
  double YOfValue(double value) const;
  double ValueAtY(double y) const;
};

// The runs of real values of a curve sampled per coarse tick from `first`, as points, up to the first coarse
// tick at or beyond the right edge. A run of one point gets a second point 2 px to its right so it stays visible.
std::vector<std::vector<juce::Point<float>>> TraceCurveRuns(const CurveLaneView& view, int first,
                                                            const std::vector<double>& values);

// The runs as one path of open sub-paths.
juce::Path StrokePathOfRuns(const std::vector<std::vector<juce::Point<float>>>& runs);
// The runs each closed down to the bottom edge at `height`.
juce::Path FillPathOfRuns(const std::vector<std::vector<juce::Point<float>>>& runs, float height);
