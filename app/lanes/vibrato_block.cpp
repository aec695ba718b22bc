/*
 * Turns a mouse gesture on one vibrato region into an edit of its amplitude and frequency curves.
 * The press fixes the zone, the starting bounds and a ratio of 1; the drag only previews, by
 * changing the frame or the ratio; the release compares the result with the press and writes the
 * curves. Dragging the middle scales the frequency, the top or bottom edge scales the amplitude,
 * and a side edge stretches both in time. Curves are read and written per coarse tick through
 * frame_parameter_, and marker entries stand for ticks without a plain value.
 */
#include "app/lanes/vibrato_block.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <juce_audio_basics/juce_audio_basics.h>

#include "app/lanes/acoustic_feature_panel.h"

namespace {

// Pixels taken off both the old and the new size before their ratio is formed, so that sizes at or
// below it allow no edit.
constexpr int kBlockMargin = 8;
// The rightward drag that doubles the rate, and also the preview wave's period at ratio 1.
constexpr float kRateDragPixels = 50.0f;
constexpr int kAccentColourId = 0;
constexpr int kPitchColourId = 7;
constexpr int kSelectedColourId = 26;

// A read curve padded to n entries with copies of its last value.
void PadTo(std::vector<double>& curve, std::size_t n) {
  // An empty curve has no last value to copy and stays empty; a longer one is not cut.
  if (!curve.empty() && curve.size() < n) curve.resize(n, curve.back());
}

// The curve in force per tick: the user's value, else the generated one unless the user removed it, else the
// previous tick's (`first` at the first tick).
std::vector<float> EffectiveCurve(const std::vector<double>& generated, const std::vector<double>& user, std::size_t n,
                                  float first) {
  std::vector<float> curve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // With user values {marker, 5, DW_NO_VALUE} and generated values {3, 4, 4} the result is {3,
    // 5, 5}: the removed tick repeats its neighbour instead of falling back to 4.
    if (!IsCurveMarker(user[i]))
      curve[i] = static_cast<float>(user[i]);
    else if (user[i] != DW_NO_VALUE && !IsCurveMarker(generated[i]))
      curve[i] = static_cast<float>(generated[i]);
    else
      curve[i] = i == 0 ? first : curve[i - 1];
  }
  return curve;
}

// The curve resampled to k values at 1 / r input samples per output, the interpolator's history primed with the
// curve's mirrored start.
std::vector<double> Resample(const std::vector<float>& curve, int k, double r) {
  juce::LagrangeInterpolator interpolator;
  interpolator.reset();
  // After reset() the interpolator's history is silent, which would make the curve start with a
  // ramp from zero. Running the reversed curve first ends on the curve's opening values.
  const std::vector<float> reversed(curve.rbegin(), curve.rend());
  std::vector<float> out(static_cast<std::size_t>(std::max(k, 0)));
  const int available = static_cast<int>(curve.size());
  interpolator.process(1.0 / r, reversed.data(), out.data(), k, available, 0);
  // Overwrites the output of the priming pass, of which only the interpolator's state is kept.
  interpolator.process(1.0 / r, curve.data(), out.data(), k, available, 0);
  return {out.begin(), out.end()};
}

}  // namespace

// The length counts marker entries too, so the region covers ticks start to start + length; only
// the extremes skip markers.
VibratoBlock::VibratoBlock(IFrameParameter& frameParameter, const ControlPanelStatus& status, int start,
                           const std::vector<double>& curve)
    : frame_parameter_(frameParameter),
      control_panel_status_(status),
      start_(start),
      length_(static_cast<int>(curve.size())),
      max_value_(std::numeric_limits<double>::min()),
      min_value_(std::numeric_limits<double>::max()) {
  for (const double v : curve) {
    if (IsCurveMarker(v)) continue;
    max_value_ = std::max(max_value_, v);
    min_value_ = std::min(min_value_, v);
  }
}

void VibratoBlock::UpdateMouseZone(const juce::MouseEvent& e) {
  const juce::Point<int> p = e.getEventRelativeTo(this).getPosition();
  const int w = getWidth();
  const int h = getHeight();
  int zone = kCentre;
  // Only a point on the border can leave the centre zone. The 10-pixel minimum then widens the
  // corners: in a block 60 wide, the top border's first 10 pixels count as left, because the sides
  // are tested before top and bottom. A side whose border is 0 offers no zone.
  if (p.x >= 0 && p.x < w && p.y >= 0 && p.y < h && !border_.subtractedFrom(getLocalBounds()).contains(p)) {
    const int mw = std::max(w / 10, std::min(10, w / 3));
    const int mh = std::max(h / 10, std::min(10, h / 3));
    if (p.x < std::max(border_.getLeft(), mw) && border_.getLeft() > 0)
      zone = kLeft;
    else if (p.x >= w - std::max(border_.getRight(), mw) && border_.getRight() > 0)
      zone = kRight;
    else if (p.y < std::max(border_.getTop(), mh) && border_.getTop() > 0)
      zone = kTop;
    else if (p.y >= h - std::max(border_.getBottom(), mh) && border_.getBottom() > 0)
      zone = kBottom;
  }
  if (zone == mouse_zone_) return;
  // Stored before the eraser check, so the zone stays current whichever tool sets the cursor.
  mouse_zone_ = zone;
  if (AcousticFeaturePanel::EffectiveMode(control_panel_status_.edit_tool_, e.mods.isCommandDown()) ==
      AcousticFeaturePanel::Mode::kEraser) {
    // The view's eraser cursor shows through.
    setMouseCursor(juce::MouseCursor::ParentCursor);
    return;
  }
  switch (zone) {
    case kLeft: setMouseCursor(juce::MouseCursor::LeftEdgeResizeCursor); break;
    case kTop: setMouseCursor(juce::MouseCursor::TopEdgeResizeCursor); break;
    case kRight: setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor); break;
    case kBottom: setMouseCursor(juce::MouseCursor::BottomEdgeResizeCursor); break;
    default: setMouseCursor(juce::MouseCursor::DraggingHandCursor); break;
  }
}

void VibratoBlock::mouseMove(const juce::MouseEvent& e) { UpdateMouseZone(e); }

void VibratoBlock::mouseEnter(const juce::MouseEvent& e) { UpdateMouseZone(e); }

void VibratoBlock::mouseDown(const juce::MouseEvent& e) {
  ratio_ = 1.0f;
  // The last zone update of the gesture: mouseDrag does not recompute it, so an edge stays grabbed
  // wherever the pointer goes.
  UpdateMouseZone(e);
  bounds_at_mouse_down_ = getBounds();
  is_button_down_ = true;
}

void VibratoBlock::mouseDrag(const juce::MouseEvent& e) {
  if (!e.mouseWasDraggedSinceMouseDown()) return;
  // The ratio is symmetric and stays positive: 50 pixels right give 2, 50 pixels left give 50 /
  // 100 = 0.5.
  const int dx = e.getPosition().x - juce::roundToInt(e.mouseDownPosition.x);
  if (dx < 0)
    ratio_ = kRateDragPixels / (kRateDragPixels - static_cast<float>(dx));
  else if (dx > 0)
    ratio_ = (static_cast<float>(dx) + kRateDragPixels) / kRateDragPixels;
  else
    ratio_ = 1.0f;
  const juce::Point<int> offset = (e.position - e.mouseDownPosition).roundToInt();
  juce::Rectangle<int> frame = bounds_at_mouse_down_;
  const int x = frame.getX();
  const int y = frame.getY();
  const int w = frame.getWidth();
  const int h = frame.getHeight();
  switch (mouse_zone_) {
    case kLeft: {
      // The right edge stays put and the left one stops at it: with x = 100, w = 40 and an offset
      // of 60, left is 140 and the width 0.
      const int left = std::min(x + offset.x, x + w);
      frame.setX(left);
      frame.setWidth(std::max(0, x + w - left));
      break;
    }
    case kRight: frame.setWidth(std::max(0, w + offset.x)); break;
    case kTop: {
      const int top = std::min(y + offset.y, y + h);
      frame.setY(top);
      frame.setHeight(std::max(0, y + h - top));
      break;
    }
    case kBottom: frame.setHeight(std::max(0, h + offset.y)); break;
    default: break;
  }
  if (Positioner* positioner = getPositioner())
    positioner->applyNewBounds(frame);
  else
    setBounds(frame);
  repaint();
}

void VibratoBlock::mouseUp(const juce::MouseEvent&) {
  // Cleared first so that the repaint after the edit no longer draws the preview wave.
  is_button_down_ = false;
  UpdateVibrato();
}

// Withdraws the drag's preview; meaningful only after a press has stored the bounds.
void VibratoBlock::RestoreBounds() { setBounds(bounds_at_mouse_down_); }

void VibratoBlock::UpdateVibrato() {
  const int w0 = bounds_at_mouse_down_.getWidth();
  const int h0 = bounds_at_mouse_down_.getHeight();
  const int w1 = getWidth();
  const int h1 = getHeight();
  switch (mouse_zone_) {
    case kCentre:
      // A press without a drag leaves the ratio at 1 and so writes nothing.
      if (ratio_ != 1.0f)
        ScaleCurve(10, 2.0, 10.0, ratio_);
      else
        RestoreBounds();
      break;
    case kTop:
    case kBottom: {
      // Going from 48 to 88 pixels high gives 80 / 40 = 2, twice the amplitude. The height checks
      // below reject a zero or negative divisor before the ratio is used.
      const double r = static_cast<double>(h1 - kBlockMargin) / (h0 - kBlockMargin);
      if (h0 > kBlockMargin && h1 > kBlockMargin && r != 1.0)
        ScaleCurve(9, 0.0, 400.0, r);
      else
        RestoreBounds();
      break;
    }
    default:
      if (w0 <= kBlockMargin || w1 <= kBlockMargin || w0 == w1)
        RestoreBounds();
      else
        StretchInTime(static_cast<double>(w1 - kBlockMargin) / (w0 - kBlockMargin));
      break;
  }
  repaint();
  ratio_ = 1.0f;
}

void VibratoBlock::ScaleCurve(std::size_t kind, double lo, double hi, double ratio) {
  std::vector<double> generated;
  std::vector<double> user;
  frame_parameter_.GetFrameParameterInCoarseTicks(kind, generated, true, start_, length_, false);
  frame_parameter_.GetFrameParameterInCoarseTicks(kind, user, false, start_, length_, false);
  if (generated.empty() || generated.size() != user.size()) {
    RestoreBounds();
    return;
  }
  // Reads shortened by a new synthesis are walked only as far as they go.
  const std::size_t n = std::min(generated.size(), static_cast<std::size_t>(std::max(length_, 0)));
  std::vector<double> values(n);
  for (std::size_t i = 0; i < n; ++i) {
    // A first tick without a value starts from the middle of the range, 200 for amplitude and 6
    // for frequency, the same starts StretchInTime uses.
    double old;
    if (!IsCurveMarker(user[i]))
      old = user[i];
    else if (user[i] != DW_NO_VALUE && !IsCurveMarker(generated[i]))
      old = generated[i];
    else
      old = i == 0 ? (lo + hi) / 2.0 : values[i - 1];
    // An amplitude of 300 doubled is held at 400.
    values[i] = std::max(std::min(old * ratio, hi), lo);
  }
  if (!values.empty()) frame_parameter_.ChangeFrameParameterInCoarseTicks(kind, values, start_);
}

void VibratoBlock::StretchInTime(double r) {
  if (r == 1.0) {
    RestoreBounds();
    return;
  }
  const auto n = static_cast<std::size_t>(std::max(length_, 0));
  std::vector<double> curves[4];
  const std::pair<std::size_t, bool> reads[4] = {{9, true}, {9, false}, {10, true}, {10, false}};
  for (int c = 0; c < 4; ++c) {
    frame_parameter_.GetFrameParameterInCoarseTicks(reads[c].first, curves[c], reads[c].second, start_, length_, false);
    // Leaves before anything is written; PadTo could not fill an empty curve, and EffectiveCurve
    // indexes all n entries unchecked.
    if (curves[c].empty()) return;
    PadTo(curves[c], n);
  }
  const int k = static_cast<int>(std::trunc(static_cast<double>(n) * r));
  const std::vector<double> amplitude = Resample(EffectiveCurve(curves[0], curves[1], n, 200.0f), k, r);
  const std::vector<double> frequency = Resample(EffectiveCurve(curves[2], curves[3], n, 6.0f), k, r);
  if (r > 1.0) {
    // Dragging the left edge keeps the region's end: 100 ticks at r = 1.5 become 150 and start 50
    // ticks earlier, though not before tick 0.
    const int start = mouse_zone_ == kRight ? start_ : std::max(0, start_ + length_ - k);
    frame_parameter_.ChangeFrameVibratoParameterInCoarseTicks(9, amplitude, start, 10, frequency, start);
    return;
  }
  // The ticks the region gives up lose their vibrato where the voice generated one.
  const auto freed = [](double generated) { return IsCurveMarker(generated) ? DW_DONT_OVERWRITE : DW_NO_VALUE; };
  const auto kept = static_cast<std::size_t>(k);
  // Here r is below 1, so kept does not exceed n and the subtraction cannot wrap. With n = 100 and
  // r = 0.5, a left drag keeps ticks 50 to 99 and a right drag 0 to 49.
  const std::size_t offset = mouse_zone_ == kLeft ? n - kept : 0;
  std::vector<double> newAmplitude(n);
  std::vector<double> newFrequency(n);
  for (std::size_t i = 0; i < n; ++i) {
    const bool inside = i >= offset && i < offset + kept;
    newAmplitude[i] = inside ? amplitude[i - offset] : freed(curves[0][i]);
    newFrequency[i] = inside ? frequency[i - offset] : freed(curves[2][i]);
  }
  // Writes the full old length, so the freed ticks are updated together with the shortened curves.
  frame_parameter_.ChangeFrameVibratoParameterInCoarseTicks(9, newAmplitude, start_, 10, newFrequency, start_);
}

void VibratoBlock::paint(juce::Graphics& g) {
  const juce::LookAndFeel& lookAndFeel = getLookAndFeel();
  if (is_selected_) {
    // The cast selects the 8-bit overload of withAlpha, where 0x80 is about half opaque; a plain
    // int would be ambiguous with the float one.
    g.setColour(lookAndFeel.findColour(kSelectedColourId).withAlpha(static_cast<juce::uint8>(0x80)));
    g.fillAll();
  }
  g.setColour(lookAndFeel.findColour(is_selected_ ? kSelectedColourId : kAccentColourId));
  g.drawRect(getLocalBounds(), 3);
  // A centre drag leaves the bounds as they were at the press, so the wave appears only while the
  // rate is being changed.
  if (!is_button_down_ || getBounds() != bounds_at_mouse_down_ || mouse_zone_ != kCentre) return;
  // The new rate: a wave of period 50 / ratio px over the block's height.
  g.setColour(lookAndFeel.findColour(kPitchColourId));
  const float height = static_cast<float>(getHeight());
  const auto waveY = [&](int x) {
    return (std::sin(juce::MathConstants<float>::twoPi * static_cast<float>(x) * ratio_ / kRateDragPixels) + 1.0f) *
           height / 2.0f;
  };
  for (int x = 0; x < getWidth(); ++x)
    g.drawLine(static_cast<float>(x), waveY(x), static_cast<float>(x + 1), waveY(x + 1), 3.0f);
}
