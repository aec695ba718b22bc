/*
 * Shows one frame parameter as a curve over time and lets the mouse select, draw, erase or shift
 * its values. Generated values are fetched piece by piece into a cache by a timer that painting
 * starts and stops, while the user's values are read from the frame parameter when needed. A press
 * that begins an edit creates a ChangeBuffer, drags collect their values in it, and its
 * destruction writes them back as one change. Until then painting lays the pending values over the
 * stored ones. Marker values tell unfetched, untouched and removed points from real ones.
 */
#include "app/lanes/acoustic_feature_panel.h"

#include <algorithm>
#include <cmath>

#include "app/editor_foundation/clipboard.h"
#include "app/services/config.h"

namespace {

// Curve data holds one value for every ten score ticks, so tick 125 belongs to index 12. Ranges
// are kept in score ticks and divided by this before they index data.
constexpr int kCoarseTick = 10;
constexpr int kFetchPeriodMs = 100;
// Vertical pixels between pointer and curve; a distance of exactly 20 is already a miss.
constexpr double kHitDistance = 20.0;
const juce::Identifier kClipboardValueType{"ClipboardValue"};

bool IsSelectionType(AcousticFeaturePanel::Mode mode) {
  return mode == AcousticFeaturePanel::Mode::kSelection || mode == AcousticFeaturePanel::Mode::kBulkSelection;
}

bool IsDrawingType(AcousticFeaturePanel::Mode mode) {
  return mode == AcousticFeaturePanel::Mode::kPen || mode == AcousticFeaturePanel::Mode::kLine ||
         mode == AcousticFeaturePanel::Mode::kEraser;
}

// Whether two segments placed on x 0 and 1 cross.
bool SegmentsCross(double a0, double a1, double b0, double b1) {
  // Both segments span the same x, so only the order of their ends matters: 1 to 3 crosses 2 to 2,
  // while 1 to 1.5 does not. The crossing point itself is not used.
  juce::Point<double> ignored;
  return juce::Line<double>(0.0, a0, 1.0, a1).intersects(juce::Line<double>(0.0, b0, 1.0, b1), ignored);
}

}  // namespace

// The command key swaps each tool for a companion while it is held: tool 2 draws, and erases with
// the key down. A tool number outside 0 to 5 gives kNone, for which the mouse handlers neither
// select nor draw.
AcousticFeaturePanel::Mode AcousticFeaturePanel::EffectiveMode(int tool, bool command) {
  switch (tool) {
    case 0: return command ? Mode::kPen : Mode::kSelection;
    case 1: return command ? Mode::kPen : Mode::kBulkSelection;
    case 2: return command ? Mode::kEraser : Mode::kPen;
    case 3: return command ? Mode::kEraser : Mode::kLine;
    case 4: return command ? Mode::kSelection : Mode::kEraser;
    case 5: return command ? Mode::kPen : Mode::kSelection;
    default: return Mode::kNone;
  }
}

// Until the first change last_point_ holds the starting point, from which that change derives the
// stroke's direction. The frame parameter is only pointed to and must outlive the buffer, since
// the destructor calls it.
AcousticFeaturePanel::ChangeBuffer::ChangeBuffer(std::size_t kind, IFrameParameter& frameParameter, juce::Time time,
                                                 juce::Point<double> point, std::vector<double> userCopy, bool connect)
    : kind_(kind),
      is_connect_(connect),
      frame_parameter_(&frameParameter),
      time_(time),
      last_point_(point),
      user_copy_(std::move(userCopy)) {}

// Destruction is the commit. A press without an accepted drag step leaves is_changed_ false and
// writes nothing. The joining comes first because it rewrites values_, which is what gets stored.
AcousticFeaturePanel::ChangeBuffer::~ChangeBuffer() {
  if (!is_changed_ || start_ < 0 || values_.empty()) return;
  if (is_connect_) AdjustConnection();
  frame_parameter_->ChangeFrameParameterInCoarseTicks(kind_, values_, start_);
}

void AcousticFeaturePanel::ChangeBuffer::Change(int start, std::vector<double> values,
                                                const juce::Point<double>& point) {
  // The 64-bit count keeps the sum in the bounds test from overflowing. A piece that does not lie
  // wholly inside user_copy_ is dropped as a whole, which lets AdjustConnection index that copy
  // without further checks.
  const auto count = static_cast<std::int64_t>(values.size());
  if (start < 0 || start + count > static_cast<std::int64_t>(user_copy_.size())) return;
  if (!is_changed_) {
    // The direction is fixed by the first accepted piece and kept when the stroke later turns
    // back; a step with no horizontal movement counts as forward.
    is_forward_ = point.x >= last_point_.x;
    last_point_ = point;
    start_ = start;
    values_ = std::move(values);
    is_changed_ = true;
    return;
  }
  last_point_ = point;
  // One contiguous run over both spans; a gap between them holds no user value, the new values win.
  const int first = std::min(start_, start);
  const int end = std::max(start_ + static_cast<int>(values_.size()), start + static_cast<int>(count));
  // With pending values at 10 to 12 and new ones at 14 and 15, first is 10 and end is 16, so the
  // run has 6 entries and the one for 13 stays DW_DONT_OVERWRITE. Copying the new piece second
  // makes it win where the two overlap.
  std::vector<double> run(static_cast<std::size_t>(end - first), DW_DONT_OVERWRITE);
  std::copy(values_.begin(), values_.end(), run.begin() + (start_ - first));
  std::copy(values.begin(), values.end(), run.begin() + (start - first));
  // Updated only after both copies, because their offsets are computed from the old start_.
  start_ = first;
  values_ = std::move(run);
}

// Joins a stroke to the old curve at the points where they cross. Walking in the drawing
// direction, it keeps the old curve up to the first crossing, takes the stroke after it, and
// switches again at each further crossing. For an old curve 5, 5, 5, 5 and a forward stroke 3, 4,
// 6, 7 the crossing lies between the second and third points, so the first two points keep the old
// curve and 6 and 7 are stored.
void AcousticFeaturePanel::ChangeBuffer::AdjustConnection() {
  const int n = static_cast<int>(values_.size());
  std::vector<double> generated;
  frame_parameter_->GetFrameParameterInCoarseTicks(kind_, generated, true, start_, n, false);
  // Without a generated value for every point the old curve cannot be compared, and the stroke is
  // stored as drawn.
  if (static_cast<int>(generated.size()) != n) return;
  // This is what gets stored to keep the old curve: the user's value, or the marker that leaves
  // the point to the generated one. Storing the generated number instead would turn an untouched
  // point into an edit.
  const auto copied = [&](int k) {
    const double user = user_copy_[static_cast<std::size_t>(start_ + k)];
    return IsRealCurveValue(user) ? user : DW_DONT_OVERWRITE;
  };
  // For the comparison the marker is no use, so the generated number stands in where the user has
  // no real value.
  const auto old = [&](int k) {
    const double user = user_copy_[static_cast<std::size_t>(start_ + k)];
    return IsRealCurveValue(user) ? user : generated[static_cast<std::size_t>(k)];
  };
  // The loop overwrites values_ before it tests the same point for a crossing, so the drawn values
  // are needed from a copy.
  const std::vector<double> stroke = values_;
  const int step = is_forward_ ? 1 : -1;
  const int first = is_forward_ ? 0 : n - 1;
  const int last = is_forward_ ? n - 1 : 0;
  bool joined = false;
  for (int k = first; k != last; k += step) {
    if (!joined) values_[static_cast<std::size_t>(k)] = copied(k);
    const auto here = static_cast<std::size_t>(k);
    const auto next = static_cast<std::size_t>(k + step);
    if (SegmentsCross(old(k), old(k + step), stroke[here], stroke[next])) joined = !joined;
  }
  // The loop looks at segments and stops before the last point, which is settled here. A run of a
  // single point has no segment and therefore keeps the old curve.
  if (!joined) values_[static_cast<std::size_t>(last)] = copied(last);
}

AcousticFeaturePanel::AcousticFeaturePanel(IFrameParameter& frameParameter, const Score& score, bool editable,
                                           double horizontalScale, const ControlPanelStatus& controlStatus,
                                           MainPanelStatus& mainStatus, AcousticFeaturePanelSetting setting,
                                           std::function<double()> offsetFunction)
    : BasePanel(score, editable, horizontalScale, controlStatus, mainStatus),
      frame_parameter_(frameParameter),
      setting_(std::move(setting)),
      offset_function_(std::move(offsetFunction)) {
  value_label_.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
  value_label_.setColour(juce::Label::textColourId, juce::Colours::white);
  value_label_.setSize(100, 15);
  value_label_.setFont(juce::Font(13.0f));
  // Added without being made visible; UpdateValueLabel shows it during a drag and mouseUp hides
  // it.
  addChildComponent(value_label_);
  curve_colour_ = findColour(setting_.colour_id);
  ClearParameter();
  display_mode_ = Config::GetInstance().GetDisplayModeOfNumericalValues();
}

AcousticFeaturePanel::~AcousticFeaturePanel() {
  stopTimer();
  // A stroke still pending is written here, so the frame parameter has to be alive when the panel
  // is destroyed.
  change_buffer_.reset();
}

// Forgets all generated values by marking every entry as unfetched; the next paint then starts the
// timer again. The cache length is fixed by the data size at this moment, so this has to be called
// again before a longer curve can be shown in full.
void AcousticFeaturePanel::ClearParameter() {
  stopTimer();
  generated_cache_.assign(static_cast<std::size_t>(std::max(0, frame_parameter_.GetSynthesizedDataSizeInCoarseTicks())),
                          DONT_DATA_FILLED);
  offset_ = offset_function_ ? offset_function_() : 0.0;
}

// Built anew on each call, because the visible ticks and the vertical view belong to the shared
// panel status and can change between two events.
CurveLaneView AcousticFeaturePanel::GetView() const {
  CurveLaneView view;
  view.width = getWidth();
  view.height = getHeight();
  view.start = main_panel_status_.display_start_;
  view.end = main_panel_status_.display_end_;
  const juce::Range<double> visible =
      setting_.VisibleValueRange(main_panel_status_.vertical_view_lo_, main_panel_status_.vertical_view_hi_);
  view.base = visible.getStart();
  view.interval_y = GetIntervalY();
  return view;
}

// Pixels per unit of value. With values from 0 to 100, a height of 200 and a vertical view from
// -0.25 to 0.25, half the range is visible and the result is 4; a fixed scale ignores the view and
// gives 2.
double AcousticFeaturePanel::GetIntervalY() const {
  const double range = setting_.max_value - setting_.min_value;
  if (setting_.is_fixed_scale) return getHeight() / range;
  return getHeight() / (range * (main_panel_status_.vertical_view_hi_ - main_panel_status_.vertical_view_lo_));
}

juce::Point<double> AcousticFeaturePanel::GetScoreBasedPosition(juce::Point<float> position, bool quantize) const {
  const juce::Point<double> tick = BasePanel::GetScoreBasedPosition(position, quantize);
  const CurveLaneView view = GetView();
  if (!view.IsValid()) return tick;
  // Clamped so that a pointer dragged above or below the lane yields the value at its edge.
  const double y = std::clamp(static_cast<double>(position.y), 0.0, view.height);
  return {tick.x, view.ValueAtY(y)};
}

bool AcousticFeaturePanel::IsUsable() const { return GetView().IsValid(); }

// Tells whether the pointer is near the curve at its tick, where a real user value takes
// precedence over the generated one. The two outputs may already be written when the answer is
// false, so callers should use them only after true.
bool AcousticFeaturePanel::IsMouseOverOnValue(const juce::Point<float>& position, double& generated,
                                              double& edited) const {
  const CurveLaneView view = GetView();
  if (!view.IsValid()) return false;
  // Rounds to the nearest score tick before dividing: 128.7 becomes 129 and then index 12.
  const int i = static_cast<int>(std::trunc(view.TickAt(position.x) + 0.5)) / kCoarseTick;
  if (i < 0 || i >= static_cast<int>(generated_cache_.size())) return false;
  if (generated_cache_[static_cast<std::size_t>(i)] == DONT_DATA_FILLED) return false;
  generated = generated_cache_[static_cast<std::size_t>(i)];
  edited = frame_parameter_.GetFrameParameterValue(setting_.kind, false, i);
  const double value = IsRealCurveValue(edited) ? edited : generated;
  if (!IsRealCurveValue(value)) return false;
  const juce::Range<double> visible =
      setting_.VisibleValueRange(main_panel_status_.vertical_view_lo_, main_panel_status_.vertical_view_hi_);
  const double lo = visible.getStart();
  const double hi = visible.getEnd();
  // An empty visible range would divide by zero below.
  if (hi == lo) return false;
  // The highest visible value lies at y 0 and the lowest at the bottom. For a view from 0 to 100
  // and a height of 200, the value 75 lies at y 50 and is hit between 30 and 70, both excluded.
  return std::abs(position.y - view.height * (hi - value) / (hi - lo)) < kHitDistance;
}

juce::String AcousticFeaturePanel::ConvertToTooltipText(double value) const {
  return setting_.ValueText(value, offset_, display_mode_);
}

juce::String AcousticFeaturePanel::ConvertToTooltipText(double generated, double edited) const {
  return CurveTooltipText(setting_, generated, edited, offset_, display_mode_);
}

// Builds the text from whichever of the two values is real. With both real, a conversion that
// changes nothing, 60 generated and 62.5 edited, mode 1 gives 62.50, mode 2 gives (+2.50)62.50 and
// mode 3 gives +2.50, each followed by the unit.
juce::String CurveTooltipText(const AcousticFeaturePanelSetting& setting, double generated, double edited,
                              double offset, int displayMode) {
  const bool generatedReal = IsRealCurveValue(generated);
  const bool editedReal = IsRealCurveValue(edited);
  if (!generatedReal && !editedReal) return {};
  if (!generatedReal) return setting.ValueText(edited, offset, displayMode);
  // An untouched point has no difference to its generated value, so the mode that shows only
  // differences prints zero.
  if (!editedReal) return displayMode == 3 ? "+0.00" + setting.unit : setting.ValueText(generated, offset, displayMode);
  if (!setting.display_conversion) return {};
  const double shownGenerated = setting.display_conversion(generated, offset);
  const double shown = setting.display_conversion(edited, offset);
  // Taken between the converted values, so it matches the number shown beside it even when the
  // conversion is not linear. A negative difference brings its own minus sign; only the plus is
  // added below.
  const juce::String difference(shown - shownGenerated, 2);
  switch (displayMode) {
    case 1: return juce::String(shown, 2) + setting.unit;
    case 2: return (edited <= generated ? "(" : "(+") + difference + ")" + juce::String(shown, 2) + setting.unit;
    case 3: return (edited <= generated ? "" : "+") + difference + setting.unit;
    default: return {};
  }
}

void AcousticFeaturePanel::UpdateValueLabel(const juce::MouseEvent& e, const std::vector<double>& values, int start) {
  const CurveLaneView view = GetView();
  if (!view.IsValid()) return;
  const int i = view.CoarseTickAt(e.position.x);
  // The values cover only the edited piece, so the pointer's index must fall inside it before
  // start is subtracted.
  if (i < start || i >= start + static_cast<int>(values.size())) return;
  if (i < 0 || i >= static_cast<int>(generated_cache_.size())) return;
  double generated = generated_cache_[static_cast<std::size_t>(i)];
  // A stroke can run over points the timer has not fetched yet, so the value is then asked for
  // directly.
  if (generated == DONT_DATA_FILLED) generated = frame_parameter_.GetFrameParameterValue(setting_.kind, true, i);
  value_label_.setText(ConvertToTooltipText(generated, values[static_cast<std::size_t>(i - start)]),
                       juce::dontSendNotification);
  value_label_.setVisible(true);
  value_label_.setTopLeftPosition(e.getPosition().translated(0, 20));
}

// Both the cleared range (-1, -1) and the zero-length range a press leaves behind count as no
// selection.
bool AcousticFeaturePanel::HasSelectedRange() const { return selected_range_.getStart() < selected_range_.getEnd(); }

void AcousticFeaturePanel::mouseMove(const juce::MouseEvent& e) {
  // Cleared before the tests, so moving off the curve also removes the tooltip and the resize
  // cursor.
  setTooltip({});
  is_over_value_ = false;
  double generated = 0.0;
  double edited = 0.0;
  if (!editable_ || !isEnabled() || !IsMouseOverOnValue(e.getPosition().toFloat(), generated, edited)) return;
  setTooltip(ConvertToTooltipText(generated, edited));
  const int tick = static_cast<int>(std::trunc(GetScoreBasedPosition(e.position, false).x));
  // Near the curve but outside both selections the tooltip appears without the resize cursor,
  // since a press there starts a new selection instead of a shift.
  is_over_value_ = selected_range_.contains(tick) || main_panel_status_.collective_selected_range_.contains(tick);
}

void AcousticFeaturePanel::mouseEnter(const juce::MouseEvent& e) {
  // The keys may have changed while the pointer was elsewhere, so their state is read again on
  // entry.
  is_command_down_ = e.mods.isCommandDown();
  is_alt_down_ = e.mods.isAltDown();
  repaint();
}

AcousticFeaturePanel::Mode AcousticFeaturePanel::CurrentMode() const {
  // While the button is held the command state from the press counts, so letting go of the key in
  // mid-drag does not change the tool.
  return EffectiveMode(control_panel_status_.edit_tool_, is_button_held_ ? is_command_pressed_ : is_command_down_);
}

bool AcousticFeaturePanel::IsConnectMode() const {
  const Mode mode = CurrentMode();
  return is_alt_down_ && (mode == Mode::kPen || mode == Mode::kLine);
}

void AcousticFeaturePanel::ResetChangeBuffer(const juce::Time& time, const juce::Point<double>& point) {
  // Must come before the read below: it commits the previous buffer, and the new copy has to
  // include that edit.
  change_buffer_.reset();
  const int size = frame_parameter_.GetSynthesizedDataSizeInCoarseTicks();
  std::vector<double> userCopy;
  // Copies the user's values over the whole length, so the buffer can index them by absolute
  // coarse tick.
  frame_parameter_.GetFrameParameterInCoarseTicks(setting_.kind, userCopy, false, 0, size, false);
  change_buffer_ = std::make_unique<ChangeBuffer>(setting_.kind, frame_parameter_, time, point, std::move(userCopy),
                                                  IsConnectMode());
}

void AcousticFeaturePanel::mouseDown(const juce::MouseEvent& e) {
  // An edit left over from an earlier press is committed before the new press is examined, even if
  // that press is then ignored.
  change_buffer_.reset();
  sendChangeMessage();
  is_command_pressed_ = e.mods.isCommandDown();
  if (!editable_ || !isEnabled() || e.mods.isPopupMenu() || !IsUsable()) return;
  is_button_held_ = true;
  const Mode mode = EffectiveMode(control_panel_status_.edit_tool_, is_command_pressed_);
  if (IsSelectionType(mode)) {
    double generated = 0.0;
    double edited = 0.0;
    const int tick = static_cast<int>(std::trunc(GetScoreBasedPosition(e.position, false).x));
    const bool inRange = selected_range_.contains(tick) || main_panel_status_.collective_selected_range_.contains(tick);
    // Pressing on the curve inside a selection prepares a shift. The buffer made here is what
    // tells mouseDrag to move values; without one, a drag in a selection mode changes the range.
    if (inRange && IsMouseOverOnValue(e.position, generated, edited)) {
      last_press_position_ = GetScoreBasedPosition(e.position, false);
      ResetChangeBuffer(e.mouseDownTime, GetScoreBasedPosition(e.mouseDownPosition, false));
    } else {
      UpdateCollectiveSelectedRangeWithMouseDown(e);
      last_press_position_ = GetScoreBasedPosition(e.position, ShouldBeQuantize(e));
      const int t = static_cast<int>(std::trunc(last_press_position_.x));
      // A bulk selection replaces the lane's own range. Otherwise the range starts with zero
      // length at the press, so a click without a drag clears the selection.
      selected_range_ = mode == Mode::kBulkSelection ? juce::Range<int>(-1, -1) : juce::Range<int>(t, t);
    }
  } else if (IsDrawingType(mode)) {
    last_press_position_ = GetScoreBasedPosition(e.position, false);
    selected_range_ = {-1, -1};
    ResetChangeBuffer(e.mouseDownTime, GetScoreBasedPosition(e.mouseDownPosition, false));
  }
  repaint();
}

void AcousticFeaturePanel::mouseDrag(const juce::MouseEvent& e) {
  if (!editable_ || !isEnabled() || !e.mouseWasDraggedSinceMouseDown() || !IsUsable()) return;
  const Mode mode = EffectiveMode(control_panel_status_.edit_tool_, is_command_pressed_);
  if (IsSelectionType(mode)) {
    if (change_buffer_ != nullptr) {
      ShiftSelectedValues(e);
    } else if (mode == Mode::kBulkSelection) {
      UpdateCollectiveSelectedRangeWithMouseDrag(e);
    } else {
      // The press position stays fixed during the drag, so the range is anchored there in both
      // directions: a press at 480 dragged to 240 selects 240 to 480.
      const int a = static_cast<int>(std::trunc(last_press_position_.x));
      const int b = static_cast<int>(std::trunc(GetScoreBasedPosition(e.position, ShouldBeQuantize(e)).x));
      selected_range_ = {std::min(a, b), std::max(a, b)};
    }
  } else if (IsDrawingType(mode) && change_buffer_ != nullptr) {
    DrawStep(e, mode);
  }
  repaint();
}

// Sorts each visible point into up to three curves: the main one, the edited one and the removed
// one. Index k counts from the left edge of the view while i is the absolute coarse tick, as used
// by the cache and the buffer. Entries left at DW_NO_VALUE are absent from their curve.
CurveLanePaths SplitCurvesForPainting(const std::vector<double>& cache, const std::vector<double>& edited, int first,
                                      const AcousticFeaturePanel::ChangeBuffer* buffer, bool connectDisplay,
                                      bool enabled) {
  const auto inSpan = [&](int i) {
    return buffer != nullptr && buffer->is_changed_ && i >= buffer->start_ &&
           i < buffer->start_ + static_cast<int>(buffer->values_.size());
  };
  CurveLanePaths paths{std::vector<double>(edited.size(), DW_NO_VALUE), std::vector<double>(edited.size(), DW_NO_VALUE),
                       std::vector<double>(edited.size(), DW_NO_VALUE)};
  for (std::size_t k = 0; k < edited.size(); ++k) {
    const int i = first + static_cast<int>(k);
    const double generated =
        static_cast<std::size_t>(i) < cache.size() ? cache[static_cast<std::size_t>(i)] : DONT_DATA_FILLED;
    const double spanValue = inSpan(i) ? buffer->values_[static_cast<std::size_t>(i - buffer->start_)] : DW_NO_VALUE;
    if (connectDisplay) {
      // The curve in force: the user's value, else the generated one; nothing where the user removed it.
      const double user = edited[k];
      if (IsRealCurveValue(user))
        paths.main[k] = user;
      else if (user == DW_DONT_OVERWRITE || user == DONT_DATA_FILLED)
        paths.main[k] = generated;
      // The pending stroke is kept apart from the curve in force, so both stay visible and the
      // user can see where they will cross.
      if (enabled) paths.edited[k] = spanValue;
    } else {
      paths.main[k] = generated;
      // The pending run has priority, then the copy taken when the buffer was made, and the stored
      // value only when no buffer exists.
      double user = edited[k];
      if (inSpan(i))
        user = spanValue;
      else if (buffer != nullptr)
        user = static_cast<std::size_t>(i) < buffer->user_copy_.size() ? buffer->user_copy_[static_cast<std::size_t>(i)]
                                                                       : DW_DONT_OVERWRITE;
      paths.edited[k] = user;
      // Removed points have no value of their own, so the generated one marks where the curve was
      // taken away.
      if (user == DW_NO_VALUE && IsRealCurveValue(generated)) paths.removed[k] = generated;
    }
  }
  return paths;
}

void PaintCurveLanePaths(juce::Graphics& g, const CurveLaneView& view, int first, const CurveLanePaths& paths,
                         juce::Colour colour, bool enabled, bool connectDisplay, float fillTop) {
  // Traced once, because the stroke and the fill below use the same runs.
  const auto mainRuns = TraceCurveRuns(view, first, paths.main);
  g.setColour(colour);
  g.strokePath(StrokePathOfRuns(mainRuns), juce::PathStrokeType(enabled ? 2.0f : 1.5f));
  // A disabled lane shows just the thinner main curve, without fill or edits.
  if (!enabled) return;
  const auto bottom = static_cast<float>(view.height);
  juce::ColourGradient fill(colour.withAlpha(static_cast<juce::uint8>(0x21)), 0.0f, fillTop,
                            juce::Colours::transparentBlack, 0.0f, bottom, false);
  fill.addColour(0.65, colour.withAlpha(static_cast<juce::uint8>(0x1A)));
  g.setGradientFill(fill);
  g.fillPath(FillPathOfRuns(mainRuns, bottom));
  g.setColour(connectDisplay ? juce::Colours::red : juce::Colours::orange);
  g.strokePath(StrokePathOfRuns(TraceCurveRuns(view, first, paths.edited)), juce::PathStrokeType(2.0f));
  // Drawn last, so removed stretches stay visible over the generated curve they follow.
  g.setColour(juce::Colours::white);
  g.strokePath(StrokePathOfRuns(TraceCurveRuns(view, first, paths.removed)), juce::PathStrokeType(2.5f));
}

// Adds delta to the curve in force. With delta 2, a user value of 60 becomes 62, an untouched
// point generated at 58 becomes a user value of 60, and a removed point stays removed. An
// untouched point whose generated value is not fetched keeps DW_DONT_OVERWRITE.
std::vector<double> ShiftedValues(const std::vector<double>& user, const std::vector<double>& cache, int first,
                                  double delta) {
  std::vector<double> shifted(user.size(), DW_DONT_OVERWRITE);
  for (std::size_t k = 0; k < user.size(); ++k) {
    const std::size_t i = static_cast<std::size_t>(first) + k;
    const double generated = i < cache.size() ? cache[i] : DONT_DATA_FILLED;
    if (IsRealCurveValue(user[k]))
      shifted[k] = user[k] + delta;
    else if (user[k] == DW_NO_VALUE)
      shifted[k] = DW_NO_VALUE;
    else if (IsRealCurveValue(generated))
      shifted[k] = generated + delta;
  }
  return shifted;
}

bool HasUnfetched(const std::vector<double>& cache, int first, int end) {
  first = std::max(first, 0);
  end = std::min(end, static_cast<int>(cache.size()));
  return std::any_of(cache.begin() + std::min(first, end), cache.begin() + std::max(first, end),
                     [](double v) { return v == DONT_DATA_FILLED; });
}

// Fills the gaps of the cache between first and end at once, for edits that cannot wait for the
// timer. Entries already fetched before a gap are skipped without a request.
void FillGeneratedCache(IFrameParameter& frameParameter, std::size_t kind, std::vector<double>& cache, int first,
                        int end) {
  end = std::min(end, static_cast<int>(cache.size()));
  int i = std::max(first, 0);
  while (true) {
    while (i < end && cache[static_cast<std::size_t>(i)] != DONT_DATA_FILLED) ++i;
    if (i >= end) return;
    std::vector<double> out;
    frameParameter.GetFrameParameterInCoarseTicks(kind, out, true, i, -1, false);
    // Synthesis has not reached this tick yet: the rest stays unfetched.
    if (out.empty()) return;
    // The reply can be longer than the part asked about, so the copy stops at end. It covers at
    // least one entry, which moves i forward and lets the loop finish.
    const int copied = std::min(static_cast<int>(out.size()), end - i);
    std::copy(out.begin(), out.begin() + copied, cache.begin() + i);
    i += copied;
  }
}

// Returns n + 1 values with both ends included: n = 4 from 10 to 20 gives 10, 12.5, 15, 17.5, 20.
// n must be positive, because it is the divisor.
std::vector<double> LinearStroke(int n, double from, double to) {
  std::vector<double> values(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) values[static_cast<std::size_t>(k)] = from + k * (to - from) / n;
  return values;
}

// Cuts a stroke to the indices 0 to size - 1 while keeping its slope. From -2 with value 0 to 8
// with value 10 and size 5, the left end becomes 0 with value 2 and the right end 4 with value 6.
bool ClipStrokeToData(int& left, double& leftValue, int& right, double& rightValue, int size) {
  // Also protects the division in valueAt: after this test, a stroke that needs clipping at either
  // side has right greater than left.
  if (right <= 0 || left >= size) return false;
  const auto valueAt = [&](int x) {
    return leftValue + (rightValue - leftValue) * static_cast<double>(x - left) / static_cast<double>(right - left);
  };
  if (left < 0) {
    // The value is computed before left moves, since valueAt reads the current ends. The second
    // clip then works from the new left end, which lies on the same line.
    leftValue = valueAt(0);
    left = 0;
  }
  if (right >= size) {
    rightValue = valueAt(size - 1);
    right = size - 1;
  }
  // False when both ends fall on one coarse tick, which is what keeps n positive for LinearStroke.
  return right > left;
}

void AcousticFeaturePanel::ShiftSelectedValues(const juce::MouseEvent& e) {
  const juce::Range<int> range =
      EffectiveMode(control_panel_status_.edit_tool_, is_command_pressed_) == Mode::kBulkSelection
          ? main_panel_status_.collective_selected_range_
          : selected_range_;
  if (range.getStart() < 0 || range.getEnd() <= range.getStart()) return;
  // Measured from the press and not from the previous drag event. As the stored values stay
  // unchanged until the commit, each step computes the whole shift afresh instead of adding to the
  // last one.
  const int dy = juce::roundToInt(e.position.y - e.mouseDownPosition.y);
  if (dy == 0) return;
  const int s = range.getStart() / kCoarseTick;
  // The end is exclusive: ticks 100 to 200 cover the indices 10 to 19.
  const int end = range.getEnd() / kCoarseTick;
  // Untouched points are shifted from their generated values, so the whole selection is fetched
  // now, including parts outside the view.
  FillGeneratedCache(frame_parameter_, setting_.kind, generated_cache_, s, end);
  std::vector<double> user;
  frame_parameter_.GetFrameParameterInCoarseTicks(setting_.kind, user, false, s, end - s, false);
  // Screen y grows downwards, hence the minus: at 4 pixels per unit, dragging 8 pixels up gives
  // +2.
  const double delta = -dy / GetIntervalY();
  const std::vector<double> shifted = ShiftedValues(user, generated_cache_, s, delta);
  change_buffer_->Change(s, shifted, GetScoreBasedPosition(e.position, false));
  UpdateValueLabel(e, shifted, s);
}

void AcousticFeaturePanel::DrawStep(const juce::MouseEvent& e, Mode mode) {
  const CurveLaneView view = GetView();
  // A line runs from the press position on each step, while the pen and the eraser continue from
  // the last accepted point and so add piece after piece.
  const juce::Point<double> from = mode == Mode::kLine ? last_press_position_ : change_buffer_->last_point_;
  int left = static_cast<int>(std::trunc(from.x)) / kCoarseTick;
  int right = view.CoarseTickAt(e.position.x);
  double leftValue = from.y;
  double rightValue =
      mode == Mode::kLine && e.mods.isShiftDown() ? last_press_position_.y : view.ValueAtY(e.position.y);
  // The values are swapped along with the ticks, so a leftward stroke keeps each value at its own
  // end.
  if (right < left) {
    std::swap(left, right);
    std::swap(leftValue, rightValue);
  }
  const int size = frame_parameter_.GetSynthesizedDataSizeInCoarseTicks();
  const auto inRange = [&](double v) { return v >= setting_.min_value && v < setting_.max_value; };
  // A step with either end outside the range is dropped as a whole; the maximum itself counts as
  // outside.
  if (!inRange(leftValue) || !inRange(rightValue)) return;
  // Movement within one coarse tick ends here without touching last_point_, so small steps of the
  // pen add up until the pointer reaches another tick.
  if (!ClipStrokeToData(left, leftValue, right, rightValue, size)) return;
  const int n = right - left;
  // The eraser normally hands the points back to the generated curve. With shift it marks them as
  // having no value, provided the setting allows removal.
  const std::vector<double> values =
      mode == Mode::kEraser
          ? std::vector<double>(static_cast<std::size_t>(n) + 1,
                                e.mods.isShiftDown() && setting_.can_remove ? DW_NO_VALUE : DW_DONT_OVERWRITE)
          : LinearStroke(n, leftValue, rightValue);
  change_buffer_->Change(left, values, GetScoreBasedPosition(e.position, false));
  if (mode != Mode::kEraser) UpdateValueLabel(e, values, left);
}

void AcousticFeaturePanel::mouseUp(const juce::MouseEvent&) {
  value_label_.setVisible(false);
  // This is where a finished stroke or shift is written to the frame parameter.
  change_buffer_.reset();
  is_button_held_ = false;
  // Shared so that the lane enabled next can take over the same selection in enablementChanged.
  main_panel_status_.lane_selected_range_ = selected_range_;
}

void AcousticFeaturePanel::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
  if (modifiers.isAltDown() != is_alt_down_) {
    // Stored before the buffer is replaced, because the new buffer takes its connect mode from
    // this flag.
    is_alt_down_ = modifiers.isAltDown();
    if (change_buffer_ != nullptr) {
      // Copied out first, since ResetChangeBuffer destroys the buffer that holds it. Pressing or
      // releasing Alt in mid-stroke thus commits the part drawn so far under the old mode and
      // continues from the same point under the new one.
      const juce::Point<double> point = change_buffer_->last_point_;
      ResetChangeBuffer(juce::Time::getCurrentTime(), point);
    }
    repaint();
  }
  // Updated during a drag as well, though CurrentMode does not look at it until the button is
  // released.
  is_command_down_ = modifiers.isCommandDown();
}

void AcousticFeaturePanel::lookAndFeelChanged() {
  curve_colour_ = findColour(setting_.colour_id);
  display_mode_ = Config::GetInstance().GetDisplayModeOfNumericalValues();
}

void AcousticFeaturePanel::enablementChanged() {
  // Adopts the range last selected in a lane, so the selection carries over when the user switches
  // parameters.
  if (isEnabled()) selected_range_ = main_panel_status_.lane_selected_range_;
}

juce::MouseCursor AcousticFeaturePanel::CursorOf(Mode mode, bool overValue, const CustomMouseCursor& cursors,
                                                 const juce::MouseCursor& otherwise) {
  switch (mode) {
    case Mode::kPen: return cursors.pen_cursor_;
    case Mode::kEraser: return cursors.erasor_cursor_;
    case Mode::kLine: return juce::MouseCursor::CrosshairCursor;
    case Mode::kSelection:
    case Mode::kBulkSelection:
      // The up-down arrow announces that a press here will shift the selected values.
      return overValue ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor;
    case Mode::kNone: break;
  }
  return otherwise;
}

juce::MouseCursor AcousticFeaturePanel::getMouseCursor() {
  return CursorOf(CurrentMode(), is_over_value_, *this, Component::getMouseCursor());
}

void AcousticFeaturePanel::paint(juce::Graphics& g) {
  const CurveLaneView view = GetView();
  const int size = static_cast<int>(generated_cache_.size());
  const int w = view.start / kCoarseTick;
  // With no usable area, or with the view starting past the data, there is nothing to draw or
  // fetch.
  if (!view.IsValid() || w >= size) {
    stopTimer();
    return;
  }
  const int a = std::min(view.end / kCoarseTick, size);
  std::vector<double> edited;
  frame_parameter_.GetFrameParameterInCoarseTicks(setting_.kind, edited, false, w, a - w, false);
  if (generated_cache_.empty() || edited.empty()) return;

  // The selection counts even where it is scrolled out of view, because a later shift needs its
  // generated values.
  const bool selectionUnfetched =
      isEnabled() && HasSelectedRange() &&
      HasUnfetched(generated_cache_, selected_range_.getStart() / kCoarseTick, selected_range_.getEnd() / kCoarseTick);
  if (HasUnfetched(generated_cache_, w, a) || selectionUnfetched) {
    // A running timer is left alone; starting it again on each repaint would restart its interval
    // and could delay the fetch repeatedly.
    if (!isTimerRunning()) startTimer(kFetchPeriodMs);
  } else {
    stopTimer();
  }

  const bool enabled = isEnabled();
  // A disabled lane, like a connecting stroke, shows the single curve in force instead of
  // generated and edited curves side by side.
  const bool connectDisplay = !enabled || IsConnectMode();
  const CurveLanePaths paths =
      SplitCurvesForPainting(generated_cache_, edited, w, change_buffer_.get(), connectDisplay, enabled);
  PaintCurveLanePaths(g, view, w, paths, curve_colour_, enabled, connectDisplay, 0.0f);
  if (enabled) PaintSelectedRange(g, getHeight(), 0);
}

// Fetches one missing piece per tick, starting at the first gap, and repaints; that paint then
// decides whether the timer goes on. The searched span reaches from the earlier start to the later
// end of view and selection, including what lies between them.
void AcousticFeaturePanel::timerCallback() {
  if (!isVisible()) {
    stopTimer();
    return;
  }
  const int size = static_cast<int>(generated_cache_.size());
  const bool selection = isEnabled() && HasSelectedRange();
  int from = main_panel_status_.display_start_ / kCoarseTick;
  if (selection) from = std::min(from, selected_range_.getStart() / kCoarseTick);
  if (from >= size) {
    stopTimer();
    return;
  }
  from = std::max(from, 0);
  int to = std::min(main_panel_status_.display_end_ / kCoarseTick, size);
  if (selection && to < selected_range_.getEnd() / kCoarseTick)
    to = std::min(selected_range_.getEnd() / kCoarseTick, size);
  int i = from;
  while (i < to && generated_cache_[static_cast<std::size_t>(i)] != DONT_DATA_FILLED) ++i;
  if (i >= to) {
    stopTimer();
    return;
  }
  std::vector<double> out;
  frame_parameter_.GetFrameParameterInCoarseTicks(setting_.kind, out, true, i, -1, true);
  // An empty answer leaves the timer running: synthesis has not produced this piece yet.
  if (out.empty()) return;
  // Keeps all that was returned up to the end of the cache, even beyond the searched span, which
  // saves later requests.
  const int copied = std::min(static_cast<int>(out.size()), size - i);
  std::copy(out.begin(), out.begin() + copied, generated_cache_.begin() + i);
  repaint();
}

void AcousticFeaturePanel::CopyData(Clipboard& clipboard) {
  const int start = selected_range_.getStart();
  const int end = selected_range_.getEnd();
  if (start >= end || start < 0) return;
  const int s = start / kCoarseTick;
  std::vector<double> values;
  // Reads the user's values alone, so untouched points travel to the clipboard as markers and not
  // as generated numbers.
  frame_parameter_.GetFrameParameterInCoarseTicks(setting_.kind, values, false, s, end / kCoarseTick - s, false);
  if (values.empty()) return;
  // The id serves both as the source of the clipboard content and as the key of the curve;
  // PasteData checks the two.
  clipboard.Set(setting_.clipboard_id, juce::ValueTree(kClipboardValueType), {{setting_.clipboard_id, values}});
}

void AcousticFeaturePanel::CutData(Clipboard& clipboard) {
  // Copied first, because the deletion replaces the user's values.
  CopyData(clipboard);
  DeleteData();
}

void AcousticFeaturePanel::DeleteData() {
  const int start = selected_range_.getStart();
  const int end = selected_range_.getEnd();
  if (start >= end || start < 0) return;
  const int size = frame_parameter_.GetSynthesizedDataSizeInCoarseTicks();
  const int s = start / kCoarseTick;
  const int e = end / kCoarseTick;
  // A selection inside one coarse tick, such as 121 to 128, gives 12 for both ends and deletes
  // nothing. One that reaches past the data is left alone too.
  if (s >= e || e > size) return;
  // Deleting hands the points back to the generated curve; it does not mark them as removed.
  frame_parameter_.ChangeFrameParameterInCoarseTicks(
      setting_.kind, std::vector<double>(static_cast<std::size_t>(e - s), DW_DONT_OVERWRITE), s);
}

void AcousticFeaturePanel::PasteData(Clipboard& clipboard, double seconds) {
  if (!editable_) return;
  const int size = frame_parameter_.GetSynthesizedDataSizeInCoarseTicks();
  const int p = score_.tempo_track_->SecondsToTicks(seconds) / kCoarseTick;
  if (p < 0 || p >= size) return;
  int source = -1;
  juce::ValueTree tree;
  std::map<int, std::vector<double>> curves;
  clipboard.Get(source, tree, curves);
  // Content copied from a lane with another id is ignored, since its values belong to a different
  // parameter.
  if (source != setting_.clipboard_id) return;
  const auto found = curves.find(setting_.clipboard_id);
  if (found == curves.end() || found->second.empty()) return;
  std::vector<double> values = found->second;
  // Cuts off what would run past the data: at position 95 of 100, ten values are reduced to five.
  // The earlier check of p guarantees that at least one remains.
  if (p + static_cast<std::int64_t>(values.size()) > size) values.resize(static_cast<std::size_t>(size - p));
  frame_parameter_.ChangeFrameParameterInCoarseTicks(setting_.kind, values, p);
}

void AcousticFeaturePanel::SelectAllData() {
  // The range is in score ticks with an exclusive end, so 300 coarse values give 0 to 3000.
  // Without data it is empty and counts as no selection.
  selected_range_ = {0, kCoarseTick * frame_parameter_.GetSynthesizedDataSizeInCoarseTicks()};
  repaint();
}
