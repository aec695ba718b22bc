/*
 * Draws and edits two stacked curve bands, gathering each gesture in a ChangeBuffer that writes
 * its result when it is destroyed. A press creates the buffer or starts a selection, drags feed
 * it, and a release, a new press or an Alt toggle resets it and so commits. Generated values live
 * in two caches of equal size: paint starts the timer while needed entries are unread, and
 * timerCallback fills them and repaints. Painting, hit testing and drawing share the mapping of
 * BandView, while selected_range_, in ticks, steers copying, deleting and fetching.
 */
#include "app/lanes/detailed_vibrato_panel.h"

#include <algorithm>
#include <cmath>

#include "app/editor_foundation/clipboard.h"
#include "app/editor_foundation/zelbrook_styles.h"
#include "app/lanes/svg_data.h"
#include "app/services/config.h"

namespace {

// Ticks per cache entry. CurveLaneView has the same factor of 10 written into its own code, so the
// two must change together.
constexpr int kVibratoCoarseTick = 10;
constexpr int kVibratoFetchPeriodMs = 100;
constexpr double kVibratoHitDistance = 20.0;
constexpr int kBadgeWidth = 70;
constexpr int kBadgeHeight = 25;
constexpr int kSeparatorColourId = 20;
const juce::Identifier kVibratoClipboardValueType{"ClipboardValue"};
// CopyData stores the curves under these two keys and PasteData looks them up again.
constexpr int kAmplitudeClipKey = 4;
constexpr int kFrequencyClipKey = 5;

// Both bands show a value in the unit it is stored in, so the second argument has no effect.
double ShownAsStored(double value, double) { return value; }

// Amplitude in cents (colour 5), frequency in Hz (colour 6); both may be removed by the user.
const AcousticFeaturePanelSetting kBandSettings[] = {
    {DetailedVibratoPanel::kAmplitudeKind, 5, DetailedVibratoPanel::kClipboardId, 0.0, 400.0, true, true, ShownAsStored,
     "Cent"},
    {DetailedVibratoPanel::kFrequencyKind, 6, DetailedVibratoPanel::kClipboardId, 2.0, 10.0, true, true, ShownAsStored,
     "Hz"},
};

// Any row other than 0, including the -1 of RowAt, gives the frequency setting, so callers must
// reject -1 first.
const AcousticFeaturePanelSetting& SettingOf(int row) { return kBandSettings[row == 0 ? 0 : 1]; }

int RowOfKind(std::size_t kind) { return kind == DetailedVibratoPanel::kAmplitudeKind ? 0 : 1; }

bool IsSelectionType(AcousticFeaturePanel::Mode mode) {
  return mode == AcousticFeaturePanel::Mode::kSelection || mode == AcousticFeaturePanel::Mode::kBulkSelection;
}

bool IsDrawingType(AcousticFeaturePanel::Mode mode) {
  return mode == AcousticFeaturePanel::Mode::kPen || mode == AcousticFeaturePanel::Mode::kLine ||
         mode == AcousticFeaturePanel::Mode::kEraser;
}

// A wave swelling from left to right.
const char* const amplitude_icon_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 27.9 21"><path fill="none" stroke="#000000" )"
    R"(stroke-width="2" stroke-linecap="round" d="M1 10.5 Q3 8.5 5 10.5 T9 10.5 Q11.5 6 14 10.5 T19 10.5 )"
    R"(Q22.5 1.5 24 10.5 T26.9 10.5"/></svg>)";

// A wave of rising pace.
const char* const frequency_icon_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 22.1 23.1"><path fill="none" stroke="#000000" )"
    R"(stroke-width="2" stroke-linecap="round" d="M1 11.5 Q3.5 4 6 11.5 T11 11.5 Q12.75 5 14.5 11.5 )"
    R"(T18 11.5 Q19 6 20 11.5 T21.1 11.5"/></svg>)";

}  // namespace

DetailedVibratoPanel::ChangeBuffer::ChangeBuffer(std::size_t kind, IFrameParameter& frameParameter,
                                                 IGlobalParameter& globalParameter, juce::Time time,
                                                 juce::Point<double> point, std::vector<double> userCopy, bool connect)
    : AcousticFeaturePanel::ChangeBuffer(kind, frameParameter, time, point, std::move(userCopy), connect),
      global_parameter_(globalParameter) {}

// Resetting the owning pointer is what commits a gesture. An unchanged or empty buffer writes
// nothing.
DetailedVibratoPanel::ChangeBuffer::~ChangeBuffer() {
  if (!is_changed_ || start_ < 0 || values_.empty()) return;
  // Has to run before ChangeParameter, which copies values_ into the run it writes.
  if (is_connect_) AdjustConnection();
  ChangeParameter();
  // The base writes nothing more.
  values_.clear();
}

// Builds the companion run in two passes. The first takes over markers, user values or generated
// values, and the second fills the entries that had none of these. values_ itself stays unclamped,
// since only the copy is limited to the band's range.
void DetailedVibratoPanel::ChangeBuffer::ChangeParameter() {
  const std::size_t other = kind_ == kAmplitudeKind ? kFrequencyKind : kAmplitudeKind;
  const AcousticFeaturePanelSetting& own = SettingOf(RowOfKind(kind_));
  std::vector<double> span = values_;
  // The markers are huge negative numbers, so clamping would turn them into the band's minimum and
  // lose their meaning.
  for (double& v : span)
    if (!IsCurveMarker(v)) v = std::clamp(v, own.min_value, own.max_value);

  const int n = static_cast<int>(span.size());
  std::vector<double> generated;
  std::vector<double> user;
  frame_parameter_->GetFrameParameterInCoarseTicks(other, generated, true, start_, n, false);
  frame_parameter_->GetFrameParameterInCoarseTicks(other, user, false, start_, n, false);
  // If a read returns fewer entries than requested, all runs are cut to the shortest so that the
  // indexing below stays in bounds.
  const std::size_t m = std::min({span.size(), generated.size(), user.size()});
  if (m == 0) return;
  span.resize(m);

  // Restoring or removing one curve restores or removes the other; elsewhere the other curve keeps its value.
  std::vector<double> companion(m, 0.0);
  // An entry set to false has no value yet. The gap loop below replaces its 0.0 before anything is
  // written.
  std::vector<bool> set(m, true);
  for (std::size_t i = 0; i < m; ++i) {
    if (IsCurveMarker(span[i]))
      companion[i] = span[i];
    else if (IsRealCurveValue(user[i]))
      companion[i] = user[i];
    else if (IsRealCurveValue(generated[i]))
      companion[i] = generated[i];
    else
      set[i] = false;
  }

  const bool available = global_parameter_.IsGlobalParameterAvailable();
  // Used for a gap without a real value on either side. A global amplitude of 5 gives 400 * 0.5 =
  // 200 cents and a global frequency of 1 gives 2 + 8 * 0.5 = 6 Hz, the same results as when the
  // globals are unavailable.
  const double fallback =
      other == kAmplitudeKind
          ? 400.0 * (available ? global_parameter_.GetGlobalParameter(GLOBAL_VIBRATO_AMPLITUDE) / 10.0 : 0.5)
          : 2.0 + 8.0 * (available ? global_parameter_.GetGlobalParameter(GLOBAL_VIBRATO_FREQUENCY) * 0.5 : 0.5);
  for (std::size_t r0 = 0; r0 < m;) {
    if (set[r0]) {
      ++r0;
      continue;
    }
    // [r0, r1) becomes the longest stretch of unset entries, so its neighbours are never values
    // filled in by this loop.
    std::size_t r1 = r0;
    while (r1 < m && !set[r1]) ++r1;
    // The entry before the gap can be a copied marker, which must not enter the interpolation as a
    // number.
    const bool hasBefore = r0 > 0 && IsRealCurveValue(companion[r0 - 1]);
    const double before = hasBefore ? companion[r0 - 1] : fallback;
    const auto length = static_cast<double>(r1 - r0);
    for (std::size_t j = r0; j < r1; ++j) {
      if (r1 < m && IsRealCurveValue(companion[r1])) {
        const double f = companion[r1];
        // With 100 before, 400 after and a gap of two, the step is 300 / 3, which gives 200 and
        // 300. Without a real value before the gap, the value after it fills the whole gap.
        companion[j] = hasBefore ? before + static_cast<double>(j - r0 + 1) * (f - before) / (length + 1.0) : f;
      } else {
        // A gap that ends at a marker or at the end of the run holds the value before it, or the
        // fallback.
        companion[j] = before;
      }
    }
    r0 = r1;
  }
  frame_parameter_->ChangeFrameVibratoParameterInCoarseTicks(kind_, span, start_, other, companion, start_);
}

DetailedVibratoPanel::DetailedVibratoPanel(IFrameParameter& frameParameter, IGlobalParameter& globalParameter,
                                           const Score& score, bool editable, double horizontalScale,
                                           const ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus)
    : BasePanel(score, editable, horizontalScale, controlStatus, mainStatus),
      frame_parameter_(frameParameter),
      global_parameter_(globalParameter) {
  value_label_.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
  value_label_.setColour(juce::Label::textColourId, juce::Colours::white);
  value_label_.setFont(juce::Font(13.0f));
  value_label_.setSize(100, 15);
  // Adds the label hidden; UpdateValueLabel shows it during a drag and mouseUp hides it again.
  addChildComponent(value_label_);
  // Gives both caches their size, so it has to come before anything indexes them.
  ClearParameter();
  display_mode_ = Config::GetInstance().GetDisplayModeOfNumericalValues();
  amplitude_icon_ = SvgData::CreateDrawable(amplitude_icon_svg);
  frequency_icon_ = SvgData::CreateDrawable(frequency_icon_svg);
}

// Commits an open gesture while the panel's other members still exist, after the timer has been
// stopped.
DetailedVibratoPanel::~DetailedVibratoPanel() {
  stopTimer();
  change_buffer_.reset();
}

// The caches take the length of the synthesized data at this moment and keep it until the next
// call. A negative size counts as empty.
void DetailedVibratoPanel::ClearParameter() {
  stopTimer();
  const auto size = static_cast<std::size_t>(std::max(0, frame_parameter_.GetSynthesizedDataSizeInCoarseTicks()));
  amplitude_cache_.assign(size, DONT_DATA_FILLED);
  frequency_cache_.assign(size, DONT_DATA_FILLED);
}

bool DetailedVibratoPanel::IsUsable() const {
  // Below 6 px of height a band has no value extent.
  return getWidth() > 0 && main_panel_status_.display_end_ > main_panel_status_.display_start_ && Middle() > 2;
}

// At a height of 100 the amplitude band covers y 1 to 48 and the frequency band 51 to 98. The
// pixels left out are the ones that paintOverChildren covers with separators.
int DetailedVibratoPanel::RowAt(juce::Point<int> position) const {
  if (!IsUsable() || position.x < 0 || position.x >= getWidth()) return -1;
  const int m = Middle();
  if (position.y > 0 && position.y <= m - 2) return 0;
  if (position.y > m && position.y <= getHeight() - 2) return 1;
  return -1;
}

// Both views measure y from the top of the lane, so only the bottom line differs. At a height of
// 100, amplitude has its bottom at 49 and 48 / 400 = 0.12 px per cent, which puts 400 cents at y
// 1. Frequency has its bottom at 99 and 48 / 8 = 6 px per Hz, which puts 10 Hz at y 51.
CurveLaneView DetailedVibratoPanel::BandView(int row) const {
  const int m = Middle();
  const AcousticFeaturePanelSetting& setting = SettingOf(row);
  CurveLaneView view;
  view.width = getWidth();
  // The band's bottom line: the lower bound of its values.
  view.height = row == 0 ? m - 1 : 2 * m - 1;
  view.start = main_panel_status_.display_start_;
  view.end = main_panel_status_.display_end_;
  view.base = setting.min_value;
  view.interval_y = (m - 2) / (setting.max_value - setting.min_value);
  return view;
}

// Keeps the tick of the base class and replaces y with the value in the band under the pointer, so
// the points stored by gestures are pairs of tick and value.
juce::Point<double> DetailedVibratoPanel::GetScoreBasedPosition(juce::Point<float> position, bool quantize) const {
  const juce::Point<double> tick = BasePanel::GetScoreBasedPosition(position, quantize);
  if (!IsUsable()) return tick;
  const double y = std::clamp(static_cast<double>(position.y), 0.0, static_cast<double>(getHeight()));
  const int pixel = juce::roundToInt(y);
  // A position on a separator counts as amplitude and may give a value outside the range: at a
  // height of 100, y 50 gives (49 - 50) / 0.12, about -8 cents.
  const int row = pixel > Middle() && pixel <= getHeight() - 2 ? 1 : 0;
  return {tick.x, BandView(row).ValueAtY(y)};
}

// The two output values are meaningful only when this returns true. Early exits can leave them
// untouched.
bool DetailedVibratoPanel::IsMouseOverOnValue(const juce::Point<float>& position, double& generated, double& edited,
                                              int row) const {
  const CurveLaneView view = BandView(row);
  if (!IsUsable() || !view.IsValid()) return false;
  const std::vector<double>& cache = CacheOf(row);
  // The tick is rounded to the nearest whole one before the division, so 19.6 becomes 20 and falls
  // into entry 2.
  const int i = static_cast<int>(std::trunc(view.TickAt(position.x) + 0.5)) / kVibratoCoarseTick;
  if (i < 0 || i >= static_cast<int>(cache.size())) return false;
  // Without a generated value there is nothing to compare yet. Once the timer has filled the
  // entry, a later mouse move can succeed.
  if (cache[static_cast<std::size_t>(i)] == DONT_DATA_FILLED) return false;
  generated = cache[static_cast<std::size_t>(i)];
  edited = frame_parameter_.GetFrameParameterValue(SettingOf(row).kind, false, i);
  // A real user value hides the generated one. If the user value is a marker, the generated curve
  // is tested.
  const double value = IsRealCurveValue(edited) ? edited : generated;
  if (!IsRealCurveValue(value)) return false;
  return std::abs(position.y - view.YOfValue(value)) < kVibratoHitDistance;
}

juce::String DetailedVibratoPanel::ConvertToTooltipText(double generated, double edited, int row) const {
  return CurveTooltipText(SettingOf(row), generated, edited, 0.0, display_mode_);
}

juce::String DetailedVibratoPanel::ConvertToTooltipText(double value, int row) const {
  return SettingOf(row).ValueText(value, 0.0, display_mode_);
}

bool DetailedVibratoPanel::HasSelectedRange() const { return selected_range_.getStart() < selected_range_.getEnd(); }

void DetailedVibratoPanel::mouseMove(const juce::MouseEvent& e) {
  // The tooltip and the flag are cleared first, so that each early return below also removes what
  // an earlier position had set.
  setTooltip({});
  is_over_value_ = false;
  const int row = RowAt(e.getPosition());
  if (!editable_ || !isEnabled() || row < 0) return;
  double generated = 0.0;
  double edited = 0.0;
  if (!IsMouseOverOnValue(e.position, generated, edited, row)) return;
  setTooltip(ConvertToTooltipText(generated, edited, row));
  const int tick = static_cast<int>(std::trunc(GetScoreBasedPosition(e.position, false).x));
  is_over_value_ = selected_range_.contains(tick) || main_panel_status_.collective_selected_range_.contains(tick);
}

void DetailedVibratoPanel::mouseEnter(const juce::MouseEvent& e) { is_command_down_ = e.mods.isCommandDown(); }

// While the button is held, the Command state from the press counts, so pressing or releasing the
// key midway does not switch the tool.
AcousticFeaturePanel::Mode DetailedVibratoPanel::CurrentMode() const {
  return AcousticFeaturePanel::EffectiveMode(control_panel_status_.edit_tool_,
                                             is_button_held_ ? is_command_pressed_ : is_command_down_);
}

bool DetailedVibratoPanel::IsConnectMode() const {
  const Mode mode = CurrentMode();
  return is_alt_down_ && (mode == Mode::kPen || mode == Mode::kLine);
}

juce::MouseCursor DetailedVibratoPanel::getMouseCursor() {
  return AcousticFeaturePanel::CursorOf(CurrentMode(), is_over_value_, *this, Component::getMouseCursor());
}

void DetailedVibratoPanel::ResetChangeBuffer(const juce::Time& time, const juce::Point<double>& point,
                                             std::size_t kind) {
  // The old gesture must be committed before the user curve is read, or the copy for the new
  // gesture would lack that edit.
  change_buffer_.reset();
  std::vector<double> userCopy;
  frame_parameter_.GetFrameParameterInCoarseTicks(kind, userCopy, false, 0,
                                                  frame_parameter_.GetSynthesizedDataSizeInCoarseTicks(), false);
  change_buffer_ = std::make_unique<ChangeBuffer>(kind, frame_parameter_, global_parameter_, time, point,
                                                  std::move(userCopy), IsConnectMode());
}

void DetailedVibratoPanel::mouseDown(const juce::MouseEvent& e) {
  // Commits a gesture that is still open, even if the new press is then ignored.
  change_buffer_.reset();
  sendChangeMessage();
  is_command_pressed_ = e.mods.isCommandDown();
  is_button_held_ = false;
  if (!editable_ || !isEnabled() || e.mods.isPopupMenu()) return;
  const int row = RowAt(e.getPosition());
  if (row < 0) return;
  is_button_held_ = true;
  const std::size_t kind = SettingOf(row).kind;
  const Mode mode = AcousticFeaturePanel::EffectiveMode(control_panel_status_.edit_tool_, is_command_pressed_);
  if (IsDrawingType(mode)) {
    last_press_position_ = GetScoreBasedPosition(e.position, false);
    // Drawing drops the selection. An empty range starting at -1 fails the guards in CopyData,
    // DeleteData and ShiftSelectedValues.
    selected_range_ = {-1, -1};
    ResetChangeBuffer(e.mouseDownTime, last_press_position_, kind);
  } else if (IsSelectionType(mode)) {
    double generated = 0.0;
    double edited = 0.0;
    const int tick = static_cast<int>(std::trunc(GetScoreBasedPosition(e.position, false).x));
    const bool inRange = selected_range_.contains(tick) || main_panel_status_.collective_selected_range_.contains(tick);
    // Pressing a drawn value inside a selection prepares a shift. Later, mouseDrag tells a shift
    // from a new selection by whether change_buffer_ exists.
    if (inRange && IsMouseOverOnValue(e.position, generated, edited, row)) {
      last_press_position_ = GetScoreBasedPosition(e.position, false);
      ResetChangeBuffer(e.mouseDownTime, last_press_position_, kind);
    } else {
      UpdateCollectiveSelectedRangeWithMouseDown(e);
      last_press_position_ = GetScoreBasedPosition(e.position, ShouldBeQuantize(e));
      const int t = static_cast<int>(std::trunc(last_press_position_.x));
      // The empty range at the pressed tick is widened by dragging. A bulk selection is kept in
      // the collective range, so the panel's own range is emptied.
      selected_range_ = mode == Mode::kBulkSelection ? juce::Range<int>(-1, -1) : juce::Range<int>(t, t);
    }
  }
  repaint();
}

void DetailedVibratoPanel::mouseDrag(const juce::MouseEvent& e) {
  // A drag after an ignored press (a popup click, outside the bands) does nothing.
  if (!is_button_held_ || !editable_ || !isEnabled() || !e.mouseWasDraggedSinceMouseDown()) return;
  const int row = RowAt(e.getPosition());
  // Outside both bands the gesture rests in its last state until the pointer comes back.
  if (row < 0) return;
  const Mode mode = AcousticFeaturePanel::EffectiveMode(control_panel_status_.edit_tool_, is_command_pressed_);
  if (IsDrawingType(mode)) {
    UpdateDraggingLine(e, row);
  } else if (IsSelectionType(mode)) {
    if (change_buffer_ != nullptr) {
      ShiftSelectedValues(e, row);
    } else if (mode == Mode::kBulkSelection) {
      UpdateCollectiveSelectedRangeWithMouseDrag(e);
    } else {
      const int a = static_cast<int>(std::trunc(last_press_position_.x));
      const int b = static_cast<int>(std::trunc(GetScoreBasedPosition(e.position, ShouldBeQuantize(e)).x));
      // Ordering the two ends lets a selection be dragged to the left as well.
      selected_range_ = {std::min(a, b), std::max(a, b)};
    }
  }
  repaint();
}

void DetailedVibratoPanel::ShiftSelectedValues(const juce::MouseEvent& e, int row) {
  const AcousticFeaturePanelSetting& setting = SettingOf(row);
  // A buffer belongs to one curve, so dragging across into the other band changes nothing there.
  if (change_buffer_->kind_ != setting.kind) return;
  const juce::Range<int> range =
      AcousticFeaturePanel::EffectiveMode(control_panel_status_.edit_tool_, is_command_pressed_) == Mode::kBulkSelection
          ? main_panel_status_.collective_selected_range_
          : selected_range_;
  if (range.getStart() < 0 || range.getEnd() <= range.getStart()) return;
  // Measured from the press and not from the previous drag event, so the offset is always the
  // total one.
  const int dy = juce::roundToInt(e.position.y - e.mouseDownPosition.y);
  if (dy == 0) return;
  // Both ends are truncated and the end is exclusive: ticks 105 to 250 select entries 10 to 24.
  const int s = range.getStart() / kVibratoCoarseTick;
  const int end = range.getEnd() / kVibratoCoarseTick;
  std::vector<double>& cache = CacheOf(row);
  // The timer may not have reached the selected entries yet, and ShiftedValues receives this cache
  // along with the user values.
  FillGeneratedCache(frame_parameter_, setting.kind, cache, s, end);
  std::vector<double> user;
  frame_parameter_.GetFrameParameterInCoarseTicks(setting.kind, user, false, s, end - s, false);
  // Screen y grows downwards, hence the minus sign. At a height of 100, moving up 12 px gives 12 *
  // 400 / 48 = 100 cents, or 12 * 8 / 48 = 2 Hz.
  const double delta = -dy * (setting.max_value - setting.min_value) / (Middle() - 2);
  const std::vector<double> shifted = ShiftedValues(user, cache, s, delta);
  change_buffer_->Change(s, shifted, GetScoreBasedPosition(e.position, false));
  UpdateValueLabel(e, shifted, s, row);
}

void DetailedVibratoPanel::UpdateDraggingLine(const juce::MouseEvent& e, int row) {
  const AcousticFeaturePanelSetting& setting = SettingOf(row);
  if (change_buffer_ == nullptr || change_buffer_->kind_ != setting.kind || !IsUsable()) return;
  const Mode mode = AcousticFeaturePanel::EffectiveMode(control_panel_status_.edit_tool_, is_command_pressed_);
  // A line is always drawn from the pressed point, while pen and eraser continue from the buffer's
  // last point.
  const juce::Point<double> from = mode == Mode::kLine ? last_press_position_ : change_buffer_->last_point_;
  const CurveLaneView view = BandView(row);
  int left = static_cast<int>(std::trunc(from.x)) / kVibratoCoarseTick;
  int right = static_cast<int>(std::trunc(GetScoreBasedPosition(e.position, false).x)) / kVibratoCoarseTick;
  double leftValue = from.y;
  // Shift keeps a line horizontal at the pressed value.
  double rightValue =
      mode == Mode::kLine && e.mods.isShiftDown() ? last_press_position_.y : view.ValueAtY(e.position.y);
  // When dragging to the left, the values are swapped together with the ticks so that each end
  // keeps its own value.
  if (right < left) {
    std::swap(left, right);
    std::swap(leftValue, rightValue);
  }
  const auto inRange = [&](double v) { return v >= setting.min_value && v < setting.max_value; };
  // A step with either end outside the range is skipped as a whole, and the maximum itself counts
  // as outside.
  if (!inRange(leftValue) || !inRange(rightValue)) return;
  if (!ClipStrokeToData(left, leftValue, right, rightValue, frame_parameter_.GetSynthesizedDataSizeInCoarseTicks()))
    return;
  const int n = right - left;
  const bool erasing = mode == Mode::kEraser;
  const std::vector<double> values =
      erasing
          ? std::vector<double>(static_cast<std::size_t>(n) + 1, e.mods.isShiftDown() ? DW_NO_VALUE : DW_DONT_OVERWRITE)
          : LinearStroke(n, leftValue, rightValue);
  change_buffer_->Change(left, values, GetScoreBasedPosition(e.position, false));
  if (!erasing) UpdateValueLabel(e, values, left, row);
}

void DetailedVibratoPanel::UpdateValueLabel(const juce::MouseEvent& e, const std::vector<double>& values, int start,
                                            int row) {
  const CurveLaneView view = BandView(row);
  if (!IsUsable()) return;
  const int i = view.CoarseTickAt(e.position.x);
  const std::vector<double>& cache = CacheOf(row);
  // The pointer can lie outside the changed run, for example after the stroke was clipped to the
  // data. The label then stays as it was.
  if (i < start || i >= start + static_cast<int>(values.size())) return;
  if (i < 0 || i >= static_cast<int>(cache.size())) return;
  double generated = cache[static_cast<std::size_t>(i)];
  // Reads just this one generated value when the timer has not fetched it yet, without storing it
  // in the cache.
  if (generated == DONT_DATA_FILLED) generated = frame_parameter_.GetFrameParameterValue(SettingOf(row).kind, true, i);
  value_label_.setText(ConvertToTooltipText(generated, values[static_cast<std::size_t>(i - start)], row),
                       juce::dontSendNotification);
  value_label_.setVisible(true);
  value_label_.setTopLeftPosition(e.getPosition().translated(0, 20));
}

// Dropping the buffer writes the gesture. The selection is also saved in the shared panel status,
// from which enablementChanged restores it.
void DetailedVibratoPanel::mouseUp(const juce::MouseEvent&) {
  value_label_.setVisible(false);
  change_buffer_.reset();
  is_button_held_ = false;
  main_panel_status_.vibrato_range_ = selected_range_;
}

void DetailedVibratoPanel::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
  if (modifiers.isAltDown() != is_alt_down_) {
    // Must be updated before ResetChangeBuffer, which reads it through IsConnectMode.
    is_alt_down_ = modifiers.isAltDown();
    if (change_buffer_ != nullptr) {
      // A buffer's connect flag is fixed when it is created, so toggling Alt splits the gesture
      // into two commits. The point and kind are copied first because ResetChangeBuffer destroys
      // the buffer they come from.
      const juce::Point<double> point = change_buffer_->last_point_;
      const std::size_t kind = change_buffer_->kind_;
      ResetChangeBuffer(juce::Time::getCurrentTime(), point, kind);
    }
    repaint();
  }
  is_command_down_ = modifiers.isCommandDown();
}

void DetailedVibratoPanel::lookAndFeelChanged() {
  display_mode_ = Config::GetInstance().GetDisplayModeOfNumericalValues();
}

void DetailedVibratoPanel::enablementChanged() {
  if (isEnabled()) selected_range_ = main_panel_status_.vibrato_range_;
}

// Looks at the visible entries and, while the panel is enabled, at the selected ones. Unread
// entries elsewhere do not keep the timer running.
bool DetailedVibratoPanel::NeedsFetch() const {
  // ClearParameter gives both caches the same size, so one size serves for both.
  const int size = static_cast<int>(amplitude_cache_.size());
  const int w = std::max(0, main_panel_status_.display_start_ / kVibratoCoarseTick);
  if (w >= size) return false;
  const int a = std::min(main_panel_status_.display_end_ / kVibratoCoarseTick, size);
  const bool selection = isEnabled() && HasSelectedRange();
  const int s = selected_range_.getStart() / kVibratoCoarseTick;
  const int e = selected_range_.getEnd() / kVibratoCoarseTick;
  for (const std::vector<double>* cache : {&amplitude_cache_, &frequency_cache_})
    if (HasUnfetched(*cache, w, a) || (selection && HasUnfetched(*cache, s, e))) return true;
  return false;
}

// Also controls the fetching: each repaint starts or stops the timer according to NeedsFetch, so
// scrolling to unread entries resumes it.
void DetailedVibratoPanel::paint(juce::Graphics& g) {
  if (!IsUsable()) {
    stopTimer();
    return;
  }
  if (NeedsFetch()) {
    if (!isTimerRunning()) startTimer(kVibratoFetchPeriodMs);
  } else {
    stopTimer();
  }
  PaintBand(g, 0);
  PaintBand(g, 1);
  if (isEnabled()) PaintSelectedRange(g, getHeight(), 0);
}

// Reads the user values for the visible entries on each paint, while generated values come from
// the cache and may still be unread.
void DetailedVibratoPanel::PaintBand(juce::Graphics& g, int row) {
  const AcousticFeaturePanelSetting& setting = SettingOf(row);
  const std::vector<double>& cache = CacheOf(row);
  const CurveLaneView view = BandView(row);
  const int size = static_cast<int>(cache.size());
  const int w = std::max(0, view.start / kVibratoCoarseTick);
  if (w >= size) return;
  const int a = std::min(view.end / kVibratoCoarseTick, size);
  std::vector<double> edited;
  frame_parameter_.GetFrameParameterInCoarseTicks(setting.kind, edited, false, w, a - w, false);
  // Limits the user values to the visible entries. The inner maximum keeps a negative count from
  // becoming a huge unsigned size.
  edited.resize(std::min(edited.size(), static_cast<std::size_t>(std::max(0, a - w))));

  const bool enabled = isEnabled();
  const bool connectDisplay = !enabled || IsConnectMode();
  // Only the band being edited gets the open gesture. The other curve gets its companion values at
  // the commit.
  const ChangeBuffer* buffer =
      change_buffer_ != nullptr && change_buffer_->kind_ == setting.kind ? change_buffer_.get() : nullptr;
  const CurveLanePaths paths = SplitCurvesForPainting(cache, edited, w, buffer, connectDisplay, enabled);
  // The last argument is the y of the band's maximum value, 1 or 51 at a height of 100, which
  // matches BandView.
  PaintCurveLanePaths(g, view, w, paths, getLookAndFeel().findColour(setting.colour_id), enabled, connectDisplay,
                      static_cast<float>(row == 0 ? 1 : Middle() + 1));
}

void DetailedVibratoPanel::paintOverChildren(juce::Graphics& g) {
  if (!isEnabled() || !IsUsable()) return;
  const int width = getWidth();
  const int m = Middle();
  g.setColour(getLookAndFeel().findColour(kSeparatorColourId).withAlpha(static_cast<juce::uint8>(0xCC)));
  // The first and last bars lie half outside the lane, so one pixel of each shows, while the
  // middle one shows both.
  for (const int y : {-1, m - 1, getHeight() - 1}) g.fillRect(0, y, width, 2);

  const auto badge = [&](int row, int y, const juce::Drawable* icon, const juce::String& text) {
    g.setColour(getLookAndFeel().findColour(SettingOf(row).colour_id));
    g.fillRect(3, y, kBadgeWidth, kBadgeHeight);
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 15.0f, juce::Font::bold));
    // Without an icon the text gets the whole badge.
    if (icon == nullptr) {
      g.drawFittedText(text, 3, y, kBadgeWidth, kBadgeHeight, juce::Justification::centred, 1);
      return;
    }
    icon->drawWithin(g, juce::Rectangle<float>(5.0f, static_cast<float>(y + 2), 21.0f, 21.0f),
                     juce::RectanglePlacement::centred, 1.0f);
    // Starts right of the icon and ends at the badge's right edge: 28 + 45 = 3 + 70.
    g.drawFittedText(text, 28, y, 45, kBadgeHeight, juce::Justification::centred, 1);
  };
  badge(0, 3, amplitude_icon_.get(), juce::translate("Amp."));
  badge(1, m + 3, frequency_icon_.get(), juce::translate("Frq."));
}

// Fills each band from its first unread entry and then repaints, which lets paint decide whether
// another round is needed.
void DetailedVibratoPanel::timerCallback() {
  if (!isVisible()) {
    stopTimer();
    return;
  }
  const int size = static_cast<int>(amplitude_cache_.size());
  int from = std::max(0, main_panel_status_.display_start_ / kVibratoCoarseTick);
  int to = std::min(main_panel_status_.display_end_ / kVibratoCoarseTick, size);
  if (isEnabled() && HasSelectedRange()) {
    // The span is widened to hold both the view and the selection, along with what lies between
    // them: a view of entries 10 to 20 and a selection of 50 to 60 give 10 to 60.
    from = std::max(0, std::min(from, selected_range_.getStart() / kVibratoCoarseTick));
    to = std::max(to, std::min(selected_range_.getEnd() / kVibratoCoarseTick, size));
  }
  for (const int row : {0, 1}) {
    std::vector<double>& cache = CacheOf(row);
    int i = from;
    while (i < to && cache[static_cast<std::size_t>(i)] != DONT_DATA_FILLED) ++i;
    if (i >= to) {
      // One complete band stops the timer even if the other is not finished. The repaint below
      // leads back to paint, which restarts it while NeedsFetch holds.
      stopTimer();
      continue;
    }
    std::vector<double> out;
    frame_parameter_.GetFrameParameterInCoarseTicks(SettingOf(row).kind, out, true, i, -1, true);
    // The result may be longer than the wanted span. As `to` never exceeds the cache size, this
    // limit also keeps the copy inside the cache.
    const int copied = std::min(static_cast<int>(out.size()), to - i);
    std::copy(out.begin(), out.begin() + copied, cache.begin() + i);
  }
  repaint();
}

// Copies user values only, so generated values do not reach the clipboard. Nothing is stored
// unless both curves return data.
void DetailedVibratoPanel::CopyData(Clipboard& clipboard) {
  const int a = selected_range_.getStart();
  const int b = selected_range_.getEnd();
  if (a >= b || a < 0) return;
  const int s = a / kVibratoCoarseTick;
  const int count = b / kVibratoCoarseTick - s;
  std::vector<double> amplitude;
  std::vector<double> frequency;
  frame_parameter_.GetFrameParameterInCoarseTicks(kAmplitudeKind, amplitude, false, s, count, false);
  frame_parameter_.GetFrameParameterInCoarseTicks(kFrequencyKind, frequency, false, s, count, false);
  if (amplitude.empty() || frequency.empty()) return;
  clipboard.Set(kClipboardId, juce::ValueTree(kVibratoClipboardValueType),
                {{kAmplitudeClipKey, amplitude}, {kFrequencyClipKey, frequency}});
}

// The copy has to come first, since DeleteData overwrites the user values it reads.
void DetailedVibratoPanel::CutData(Clipboard& clipboard) {
  CopyData(clipboard);
  DeleteData();
}

void DetailedVibratoPanel::DeleteData() {
  const int a = selected_range_.getStart();
  const int b = selected_range_.getEnd();
  if (a >= b || a < 0) return;
  const int s = a / kVibratoCoarseTick;
  const int e = b / kVibratoCoarseTick;
  // A selection that ends beyond the data is refused as a whole and not shortened. One that lies
  // within a single coarse tick, such as 12 to 18, has no entries.
  if (s >= e || e > frame_parameter_.GetSynthesizedDataSizeInCoarseTicks()) return;
  // Writing "no user value" to both curves lets the generated vibrato show again.
  const std::vector<double> values(static_cast<std::size_t>(e - s), DW_DONT_OVERWRITE);
  frame_parameter_.ChangeFrameVibratoParameterInCoarseTicks(kAmplitudeKind, values, s, kFrequencyKind, values, s);
}

void DetailedVibratoPanel::PasteData(Clipboard& clipboard, double seconds) {
  if (!editable_) return;
  const int size = frame_parameter_.GetSynthesizedDataSizeInCoarseTicks();
  const int t = score_.tempo_track_->SecondsToTicks(seconds);
  // Division truncates toward zero, so ticks -9 to -1 still paste at entry 0, while -10 would give
  // -1.
  if (t < -9 || t / kVibratoCoarseTick >= size) return;
  int source = -1;
  juce::ValueTree tree;
  std::map<int, std::vector<double>> curves;
  clipboard.Get(source, tree, curves);
  // Data stored under another panel's id is ignored.
  if (source != kClipboardId) return;
  const int p = t / kVibratoCoarseTick;
  const auto take = [&](int key) {
    const auto found = curves.find(key);
    std::vector<double> values = found == curves.end() ? std::vector<double>{} : found->second;
    // Cuts off what would run past the data: with a size of 100 and a paste at 95, twelve values
    // become five. The check of t above keeps size - p positive.
    if (p + static_cast<std::int64_t>(values.size()) > size) values.resize(static_cast<std::size_t>(size - p));
    return values;
  };
  const std::vector<double> amplitude = take(kAmplitudeClipKey);
  const std::vector<double> frequency = take(kFrequencyClipKey);
  // A single curve is enough to paste; the missing one is passed on as an empty run.
  if (amplitude.empty() && frequency.empty()) return;
  frame_parameter_.ChangeFrameVibratoParameterInCoarseTicks(kAmplitudeKind, amplitude, p, kFrequencyKind, frequency, p);
}

void DetailedVibratoPanel::SelectAllData() {
  // The selection is kept in ticks, so 300 entries give the range 0 to 3000.
  selected_range_ = {0, kVibratoCoarseTick * frame_parameter_.GetSynthesizedDataSizeInCoarseTicks()};
  repaint();
}
