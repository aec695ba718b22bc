/*
 * Turns parameter curves into sparse value trees and back, and moves them between coarse ticks and
 * 5 ms frames. A curve is a plain vector in which DW_DONT_OVERWRITE marks unset entries; storing
 * leaves these out and loading puts them back. The Convert pair maps both grids to clock ticks
 * through the tempo track and lets Resampling interpolate, while the Sample pair copies the
 * nearest value. No state is kept between calls: results go out through reference arguments, which
 * some early returns leave as they were.
 */
#include "app/wrapper/singer_parameter_formatter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/document/singer_tags.h"
#include "app/document/tempo_track.h"

namespace {

// Widened to double this is slightly below 0.005, so 1.0 s divides to about 200.000004 and
// truncates to frame 200, not 199.
constexpr float FRAME_PERIOD = 0.005f;
constexpr int COARSE_TICK = 10;

// Exact comparison works because the markers are copied, never computed with; a marker blended
// with a real value would pass as real.
bool IsSentinel(double value) { return value == DW_DONT_OVERWRITE || value == DW_NO_VALUE; }

// Drops the DW_DONT_OVERWRITE entries at the end of `values` but `kept` of them, and the memory they held.
void TrimUnset(std::vector<double>& values, size_t kept) {
  const size_t drawn = DrawnLength(values);
  if (drawn + kept >= values.size()) return;
  values.resize(drawn == 0 ? 0 : drawn + kept);
  values.shrink_to_fit();
}

// The property when it is an int.
bool IntProperty(const juce::ValueTree& tree, const juce::Identifier& name, int& value) {
  // On failure `value` keeps what the caller put there. The type must match exactly: a number
  // stored as text is refused.
  const juce::var* property = tree.getPropertyPointer(name);
  if (property == nullptr || !property->isInt()) return false;
  value = static_cast<int>(*property);
  return true;
}

bool DoubleProperty(const juce::ValueTree& tree, const juce::Identifier& name, double& value) {
  const juce::var* property = tree.getPropertyPointer(name);
  if (property == nullptr || !property->isDouble()) return false;
  value = static_cast<double>(*property);
  return true;
}

}  // namespace

size_t DrawnLength(const std::vector<double>& curve) {
  // Searches from the back, so gaps inside the curve count: {1, unset, 2, unset} gives 3.
  // DW_NO_VALUE counts as drawn.
  const auto last = std::find_if(curve.rbegin(), curve.rend(), [](double v) { return v != DW_DONT_OVERWRITE; });
  return static_cast<size_t>(curve.rend() - last);
}

int FrameParamRow(unsigned long id) {
  for (size_t row = 0; row < FRAME_PARAM_ATTRIBUTE_TABLE.size(); ++row) {
    if (FRAME_PARAM_ATTRIBUTE_TABLE[row].id == id) return static_cast<int>(row);
  }
  return -1;
}

double FrameToSeconds(int frame) { return frame <= 0 ? 0.0 : frame * static_cast<double>(FRAME_PERIOD); }

int SecondsToFrame(double seconds) {
  // Written as a negation so that NaN also gives 0.
  if (!(seconds > 0)) return 0;
  const double frame = seconds / static_cast<double>(FRAME_PERIOD);
  // Converting a double beyond the int range is undefined, hence the cap before the cast.
  return frame >= INT_MAX ? INT_MAX : static_cast<int>(frame);
}

namespace SingerParameterFormatter {

// "Index" is written only on the first entry after a gap and "Repeat" only from two equal values
// on. {unset, 5, 5, 7, unset, 7} becomes Length 6 with the entries Index 1 Repeat 2 Value 5, then
// Value 7, then Index 5 Value 7.
juce::ValueTree CreateFrameParameterChanges(const juce::Identifier& type, const std::vector<double>& values) {
  if (values.empty()) return {};
  juce::ValueTree list(type);
  list.setProperty(ATTRIBUTE_LENGTH, static_cast<int>(values.size()), nullptr);
  size_t p = 0;
  while (p < values.size()) {
    if (values[p] == DW_DONT_OVERWRITE) {
      ++p;
      continue;
    }
    bool first = true;
    while (p < values.size() && values[p] != DW_DONT_OVERWRITE) {
      // Starts at 1 so that `p` moves on even for NaN, which equals nothing, itself included.
      size_t stretch = 1;
      while (p + stretch < values.size() && values[p + stretch] == values[p]) ++stretch;
      juce::ValueTree data(TAG_DATA);
      if (first) data.setProperty(ATTRIBUTE_INDEX, static_cast<int>(p), nullptr);
      if (stretch >= 2) data.setProperty(ATTRIBUTE_REPEAT, static_cast<int>(stretch), nullptr);
      data.setProperty(ATTRIBUTE_VALUE, values[p], nullptr);
      list.appendChild(data, nullptr);
      first = false;
      p += stretch;
    }
  }
  return list;
}

void LoadDurationChanges(const juce::ValueTree& timing, const std::vector<double>& reference, std::vector<double>& out) {
  int length = 0;
  IntProperty(timing, ATTRIBUTE_LENGTH, length);
  // The sign is tested before the cast, which would turn a negative length into a huge size.
  if (length < 0 || reference.size() != static_cast<size_t>(length)) return;
  out = reference;
  long long position = 0;
  for (const juce::ValueTree& data : timing) {
    double value = 0;
    if (DoubleProperty(data, ATTRIBUTE_VALUE, value)) {
      int index = 0;
      // Without an index the value lands one past the previous entry. "Repeat" is not read here,
      // so each entry covers one position.
      if (IntProperty(data, ATTRIBUTE_INDEX, index)) position = index;
      if (position >= 0 && position < length) out[static_cast<size_t>(position)] = value;
    }
    // Entries without a usable value or outside the range still take up a position, which keeps
    // later entries without an index in place.
    ++position;
  }
}

void LoadFrameParameterChanges(const juce::ValueTree& list, std::vector<double>& out, bool whole) {
  int length = 0;
  if (!list.isValid() || !IntProperty(list, ATTRIBUTE_LENGTH, length)) return;
  if (length < 0 || length > MAX_LIST_LENGTH) return;
  // Lengthened only as far as the entries written reach, so that a long list with few values costs its values.
  out.clear();
  const auto reach = [&out](long long end) {
    if (out.size() < static_cast<size_t>(end)) out.resize(static_cast<size_t>(end), DW_DONT_OVERWRITE);
  };
  long long position = 0;
  for (const juce::ValueTree& data : list) {
    double value = 0;
    if (!DoubleProperty(data, ATTRIBUTE_VALUE, value)) {
      ++position;
      continue;
    }
    int index = 0;
    if (IntProperty(data, ATTRIBUTE_INDEX, index)) position = index;
    const bool inside = position >= 0 && position < length;
    int repeat = 0;
    if (IntProperty(data, ATTRIBUTE_REPEAT, repeat)) {
      // A refused run leaves `position` where it was, unlike a refused single value, which moves
      // it on by one.
      if (repeat <= 0 || !inside) continue;
      // Computed in long long, then cut at the length: Length 6 with Index 4 and Repeat 5 fills
      // entries 4 and 5 only.
      const long long end = std::min<long long>(position + repeat, length);
      reach(end);
      std::fill(out.begin() + position, out.begin() + end, value);
      position = end;
    } else {
      if (inside) {
        reach(position + 1);
        out[static_cast<size_t>(position)] = value;
      }
      ++position;
    }
  }
  if (whole) {
    reach(length);
  } else if (!out.empty() && out.size() < static_cast<size_t>(length)) {
    out.push_back(DW_DONT_OVERWRITE);
  }
}

void ConvertFrameParameterFromCoarseTicksToTimes(const TempoTrack& tempo, const std::vector<double>& values,
                                                 int firstTick, std::vector<double>& out, int& firstFrame) {
  out.clear();
  // Truncation can put this frame before the first tick; Resampling then gives it the first value.
  firstFrame = SecondsToFrame(tempo.TicksToSeconds(COARSE_TICK * firstTick));
  if (values.empty()) return;
  std::vector<int> from(values.size());
  for (size_t k = 0; k < values.size(); ++k) from[k] = COARSE_TICK * (firstTick + static_cast<int>(k));
  std::vector<int> to;
  for (int frame = firstFrame;; ++frame) {
    const int tick = tempo.SecondsToTicks(FrameToSeconds(frame));
    if (tick > from.back() || frame == INT_MAX) break;
    to.push_back(tick);
  }
  // Resampling writes only into entries that exist, so `out` needs its full size first.
  out.resize(to.size());
  Resampling(from, values, to, out);
}

void ConvertFrameParameterFromTimesToCoarseTicks(const TempoTrack& tempo, const std::vector<double>& values,
                                                 int firstFrame, std::vector<double>& out, int& firstTick) {
  out.clear();
  firstTick = tempo.SecondsToTicks(FrameToSeconds(firstFrame)) / COARSE_TICK;
  if (values.empty()) return;
  std::vector<int> from(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    from[i] = tempo.SecondsToTicks(FrameToSeconds(firstFrame + static_cast<int>(i)));
  }
  std::vector<int> to;
  // Stops at the last coarse tick not beyond the last frame: with that frame at clock tick 47, the
  // final target is 40.
  for (long long k = firstTick; COARSE_TICK * k <= from.back(); ++k) to.push_back(static_cast<int>(COARSE_TICK * k));
  out.resize(to.size());
  Resampling(from, values, to, out);
}

namespace {

// The coarse tick nearest to `seconds`, measured in fractions of a tick.
long long NearestCoarseTick(const TempoTrack& tempo, double seconds) {
  const int tick = tempo.SecondsToTicks(seconds);
  const double start = tempo.TicksToSeconds(tick);
  const int other = seconds >= start ? tick + 1 : tick - 1;
  const double span = std::abs(tempo.TicksToSeconds(other) - start);
  const double exact = span > 0.0 ? tick + (seconds - start) / span : tick;
  return static_cast<long long>(std::floor(exact / COARSE_TICK + 0.5));
}

// The 5 ms frame nearest to `seconds`.
long long NearestFrame(double seconds) {
  const int frame = SecondsToFrame(seconds);
  // A tie goes to the earlier frame. 0.0126 s lies in frame 2 but is nearer to frame 3.
  return seconds - FrameToSeconds(frame) <= FrameToSeconds(frame + 1) - seconds ? frame : frame + 1LL;
}

}  // namespace

// Values are copied, never blended, so unset entries pass through unchanged. Where coarse ticks
// are shorter than a frame, some values find no frame: at 250 quarter notes a minute a coarse tick
// lasts 2.5 ms and about every second one is dropped.
void SampleFrameParameterFromCoarseTicksToTimes(const TempoTrack& tempo, const std::vector<double>& values,
                                                int firstTick, std::vector<double>& out, int& firstFrame) {
  out.clear();
  const long long first = std::max(firstTick, 0);
  firstFrame = static_cast<int>(NearestFrame(tempo.TicksToSeconds(COARSE_TICK * static_cast<int>(first))));
  if (values.empty()) return;
  const long long last = first + static_cast<long long>(values.size()) - 1;
  // A frame before the first tick's own may lie nearer to that tick than to the one before it.
  for (long long frame = std::max(0LL, firstFrame - 1LL); frame < INT_MAX; ++frame) {
    const long long tick = NearestCoarseTick(tempo, FrameToSeconds(static_cast<int>(frame)));
    if (tick > last) break;
    if (tick < first) continue;
    // The first frame that really takes a value replaces the estimate made above.
    if (out.empty()) firstFrame = static_cast<int>(frame);
    out.push_back(values[static_cast<size_t>(tick - first)]);
  }
}

void SampleFrameParameterFromTimesToCoarseTicks(const TempoTrack& tempo, const std::vector<double>& values,
                                                int firstFrame, std::vector<double>& out, int& firstTick) {
  out.clear();
  const long long first = std::max(firstFrame, 0);
  firstTick = static_cast<int>(std::max(0LL, NearestCoarseTick(tempo, FrameToSeconds(static_cast<int>(first)))));
  if (values.empty()) return;
  const long long last = first + static_cast<long long>(values.size()) - 1;
  // Begins one tick early for the same reason as the frame loop above, and the bound keeps the
  // clock tick within int.
  for (long long tick = std::max(0LL, firstTick - 1LL); COARSE_TICK * tick < INT_MAX; ++tick) {
    const long long frame = NearestFrame(tempo.TicksToSeconds(static_cast<int>(COARSE_TICK * tick)));
    if (frame > last) break;
    if (frame < first) continue;
    if (out.empty()) firstTick = static_cast<int>(tick);
    out.push_back(values[static_cast<size_t>(frame - first)]);
  }
}

// A coarse-tick list wins whenever it is present, even if it cannot be loaded. `out` is not
// cleared here, so with neither list the caller's content remains, less its unset end.
void LoadSavedCurve(const juce::ValueTree& parameter, const FrameParamAttribute& kind, const TempoTrack& tempo,
                    std::vector<double>& out) {
  const juce::ValueTree ticks = parameter.getChildWithName(kind.coarse_tick_tag);
  const juce::ValueTree frames = parameter.getChildWithName(kind.frame_tag);
  if (ticks.isValid()) {
    LoadFrameParameterChanges(ticks, out, false);
  } else if (frames.isValid()) {
    std::vector<double> perFrame;
    // One unset frame after the last set one gives the same ticks up to there as the whole list.
    LoadFrameParameterChanges(frames, perFrame, false);
    TrimUnset(perFrame, 1);
    int firstTick = 0;
    ConvertFrameParameterFromTimesToCoarseTicks(tempo, perFrame, 0, out, firstTick);
  }
  TrimUnset(out, 0);
}

}  // namespace SingerParameterFormatter

void Resampling(const std::vector<int>& from, const std::vector<double>& values, const std::vector<int>& to,
                std::vector<double>& out) {
  const size_t n = std::min(from.size(), values.size());
  if (n == 0) return;
  // `a` only moves forward, which makes the whole pass linear but requires targets in ascending
  // order.
  size_t a = 0;
  for (size_t target = 0; target < to.size() && target < out.size(); ++target) {
    const int t = to[target];
    size_t k = a + 1;
    while (k < n && from[k] <= t) ++k;
    // The target is at or past the last position, or the curve has a single value.
    if (k >= n) {
      out[target] = values[n - 1];
      a = n - 1;
      continue;
    }
    const size_t lo = k - 1;
    a = lo;
    // Either an exact hit or a target before the first position. Among entries sharing a position,
    // the last one counts.
    if (t <= from[lo]) {
      out[target] = values[lo];
    } else if (IsSentinel(values[lo])) {
      out[target] = values[k];
    } else if (IsSentinel(values[k])) {
      out[target] = values[lo];
    } else if (from[lo] == from[k]) {
      out[target] = (values[lo] + values[k]) / 2;
    } else {
      // With values 1 and 3 at positions 0 and 10, target 4 gives u = 0.4 and the result 1.8.
      const double u = static_cast<double>(t - from[lo]) / (from[k] - from[lo]);
      out[target] = values[k] * u + (1 - u) * values[lo];
    }
  }
}
