/*
 * Converts between a curve lane's ticks and values and its pixels, and turns sampled curves into
 * drawable paths. CurveLaneView holds both directions of the mapping. TraceCurveRuns checks
 * IsValid once, splits the samples wherever an entry is not a real value, and returns runs that
 * the two path builders take as they are.
 */
#include "app/lanes/curve_lane_geometry.h"

#include <cmath>

bool IsRealCurveValue(double value) {
  return value != DONT_DATA_FILLED && value != DW_DONT_OVERWRITE && value != DW_NO_VALUE;
}

bool IsCurveMarker(double value) { return value == DW_DONT_OVERWRITE || value == DW_NO_VALUE; }

bool CurveLaneView::IsValid() const {
  return width > 0.0 && height > 0.0 && end > start && std::isfinite(interval_y) && interval_y > 0.0;
}

double CurveLaneView::TickAt(double x) const { return start + static_cast<double>(end - start) / width * x; }

// Truncation goes toward zero: tick 137.8 gives 13, and ticks from -9 to 9 all give 0.
int CurveLaneView::CoarseTickAt(double x) const { return static_cast<int>(std::trunc(TickAt(x))) / 10; }

double CurveLaneView::XOfCoarseTick(int coarseTick) const {
  return width / static_cast<double>(end - start) * (10.0 * coarseTick - start);
}

double CurveLaneView::YOfValue(double value) const { return height - (value - base) * interval_y; }

double CurveLaneView::ValueAtY(double y) const { return (height - y) / interval_y + base; }

std::vector<std::vector<juce::Point<float>>> TraceCurveRuns(const CurveLaneView& view, int first,
                                                            const std::vector<double>& values) {
  std::vector<std::vector<juce::Point<float>>> runs;
  std::vector<juce::Point<float>> run;
  const auto endRun = [&] {
    if (run.size() == 1) run.push_back(run.front().translated(2.0f, 0.0f));
    if (!run.empty()) runs.push_back(std::move(run));
    // Clearing after the move puts the vector back into a known empty state for the next run.
    run.clear();
  };
  if (!view.IsValid()) return runs;
  for (size_t k = 0; k < values.size(); ++k) {
    const double x = view.XOfCoarseTick(first + static_cast<int>(k));
    if (x >= view.width) break;
    if (IsRealCurveValue(values[k]))
      run.emplace_back(static_cast<float>(x), static_cast<float>(view.YOfValue(values[k])));
    else
      endRun();
  }
  // A curve that is still real at the last sample has no marker to end its run.
  endRun();
  return runs;
}

juce::Path StrokePathOfRuns(const std::vector<std::vector<juce::Point<float>>>& runs) {
  juce::Path path;
  for (const auto& run : runs) {
    // Needs at least one point in each run, which TraceCurveRuns guarantees by dropping empty
    // ones.
    path.startNewSubPath(run.front());
    for (size_t k = 1; k < run.size(); ++k) path.lineTo(run[k]);
  }
  return path;
}

juce::Path FillPathOfRuns(const std::vector<std::vector<juce::Point<float>>>& runs, float height) {
  juce::Path path;
  for (const auto& run : runs) {
    path.startNewSubPath(run.front());
    for (size_t k = 1; k < run.size(); ++k) path.lineTo(run[k]);
    path.lineTo(run.back().x, height);
    path.lineTo(run.front().x, height);
    path.closeSubPath();
  }
  return path;
}
