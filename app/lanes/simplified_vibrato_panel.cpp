/*
 * Shows the pitch curve where vibrato is present, groups runs of such ticks into selectable
 * blocks, and turns strokes, erasing and clipboard actions into changes of vibrato amplitude and
 * frequency. A timer fills three caches of generated values piece by piece, and blocks are built
 * from them only while it is stopped. A pen or line press opens a change buffer, drags merge
 * segments into it, and destroying it on release is what writes the edit. Blocks are child
 * components whose mouse events also reach the panel, so handlers first convert positions to panel
 * coordinates.
 */
#include "app/lanes/simplified_vibrato_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/editor_foundation/clipboard.h"

namespace {

// Ticks per coarse tick. Caches, block starts and lengths, and the parameter calls count coarse
// ticks, while the view and the collective range count ticks: tick 257 lies in coarse tick 25.
constexpr int kSimpleCoarseTick = 10;
// Each timer run fetches at most one piece per cache, so this is also the pause between pieces.
constexpr int kSimpleFetchPeriodMs = 100;
// Pixels added around a block on every side, which keeps a flat or very short region large enough
// to click.
constexpr int kBlockFrame = 4;
constexpr int kPitchColourId = 7;
constexpr int kDrawingColourId = 0;
// ln(2) / 12, one semitone as a distance in natural-log F0.
constexpr double kSemitone = 0.057762265046662105;
// The frequency written at every tick a stroke changes; the stroke's height decides only the
// amplitude.
constexpr double kDrawnRate = 3.0;
const juce::Identifier kSimpleClipboardValueType{"ClipboardValue"};
// Curve keys inside the clip. CopyData and PasteData must agree on them, or a paste finds empty
// curves.
constexpr int kAmplitudeKey = 4;
constexpr int kFrequencyKey = 5;

// A real user value counts as present whatever the voice generated. DW_NO_VALUE hides the
// generated value, and any other user marker falls through to it, so the tick is then absent only
// if the generated value is a marker or not fetched yet.
bool IsAbsent(double user, double generated) {
  return IsCurveMarker(user) && (user == DW_NO_VALUE || IsCurveMarker(generated) || generated == DONT_DATA_FILLED);
}

// What erasing writes over a tick: the removal where the voice generated a value, else no user value.
double RemovalOver(double generated) { return IsRealCurveValue(generated) ? DW_NO_VALUE : DW_DONT_OVERWRITE; }

// Start and length are coarse ticks, the range is in ticks, and both ends are exclusive. Start 5
// with length 3 covers 50 to 80, so a range from 80 to 90 misses it and one from 79 to 90 hits it.
bool Overlaps(int start, int length, const juce::Range<int>& range) {
  const int begin = kSimpleCoarseTick * start;
  const int end = std::max(kSimpleCoarseTick * (start + length), begin);
  return begin < range.getEnd() && range.getStart() < end;
}

}  // namespace

// Nothing is written here or in Merge. The last position is where the first pen segment will
// start.
SimplifiedVibratoPanel::ChangeBuffer::ChangeBuffer(IFrameParameter& frameParameter, juce::Point<double> lastPosition)
    : frame_parameter_(frameParameter), last_position_(lastPosition) {}

// Widens the buffer to cover both the old values and the new segment. With values at 10 to 12 and
// a segment at 15 to 16, the result runs from 10 to 16, and 13 and 14 hold DW_DONT_OVERWRITE so
// the gap is left alone on writing.
void SimplifiedVibratoPanel::ChangeBuffer::Merge(int first, const std::vector<double>& segment) {
  if (!is_started_) {
    start_ = first;
    values_ = segment;
    is_started_ = true;
    return;
  }
  const int begin = std::min(start_, first);
  const int end = std::max(start_ + static_cast<int>(values_.size()), first + static_cast<int>(segment.size()));
  std::vector<double> merged(static_cast<std::size_t>(end - begin), DW_DONT_OVERWRITE);
  // The old values go in first so that the newer segment wins where the two overlap.
  std::copy(values_.begin(), values_.end(), merged.begin() + (start_ - begin));
  std::copy(segment.begin(), segment.end(), merged.begin() + (first - begin));
  start_ = begin;
  values_ = std::move(merged);
}

// Commits the gesture: the drawn heights are compared with the pitch curve and become an amplitude
// per tick. Destroying the buffer is the only way a stroke gets written, so the frame parameter
// must outlive it.
SimplifiedVibratoPanel::ChangeBuffer::~ChangeBuffer() {
  if (!is_started_ || start_ < 0 || values_.empty()) return;
  const int size = frame_parameter_.GetSynthesizedDataSizeInCoarseTicks();
  // The data can shrink while the gesture runs, to nothing while synthesis restarts.
  if (start_ >= size) return;
  // The sum is made in 64 bits so that a large start cannot overflow, and the part of the stroke
  // beyond the data is cut off.
  if (start_ + static_cast<std::int64_t>(values_.size()) > size)
    values_.resize(static_cast<std::size_t>(size - start_));
  const int count = static_cast<int>(values_.size());
  std::vector<double> generated;
  std::vector<double> user;
  // The same parameter is read twice, once as generated and once as the user's edit, because the
  // user's pitch takes precedence tick by tick below.
  frame_parameter_.GetFrameParameterInCoarseTicks(8, generated, true, start_, count, false);
  frame_parameter_.GetFrameParameterInCoarseTicks(8, user, false, start_, count, false);
  const std::size_t m = std::min({values_.size(), generated.size(), user.size()});
  if (m == 0) return;
  // Amplitude starts as "leave alone" and frequency as the drawn rate, so a skipped tick has to
  // reset only its frequency.
  std::vector<double> amplitude(m, DW_DONT_OVERWRITE);
  std::vector<double> frequency(m, kDrawnRate);
  for (std::size_t i = 0; i < m; ++i) {
    const bool hasUser = !IsCurveMarker(user[i]);
    // Without any pitch there is nothing to measure from, and a marker in the buffer means the
    // stroke never touched this tick; both leave the tick unchanged.
    if ((!hasUser && IsCurveMarker(generated[i])) || IsCurveMarker(values_[i])) {
      frequency[i] = DW_DONT_OVERWRITE;
      continue;
    }
    const double pitch = hasUser ? user[i] : generated[i];
    // The amplitude is the distance from the pitch in cents, limited to 400. A stroke 0.0289 above
    // the pitch gives about 50, and one equally far below gives the same, since the sign is
    // dropped.
    amplitude[i] = std::clamp(std::abs(values_[i] - pitch) / kSemitone * 100.0, 0.0, 400.0);
  }
  // Both curves go out in one call with the same start, so amplitude and frequency stay paired
  // tick for tick.
  frame_parameter_.ChangeFrameVibratoParameterInCoarseTicks(9, amplitude, start_, 10, frequency, start_);
}

SimplifiedVibratoPanel::SimplifiedVibratoPanel(IFrameParameter& frameParameter, const Score& score, bool editable,
                                               double horizontalScale, const ControlPanelStatus& controlStatus,
                                               MainPanelStatus& mainStatus, double minLogF0, double maxLogF0)
    : BasePanel(score, editable, horizontalScale, controlStatus, mainStatus),
      frame_parameter_(frameParameter),
      min_log_f0_(minLogF0),
      max_log_f0_(maxLogF0) {
  // Gives the caches their size; until then they are empty and nothing can be fetched or painted.
  ClearParameter();
  main_panel_status_.collective_selected_range_listeners_.add(this);
}

SimplifiedVibratoPanel::~SimplifiedVibratoPanel() {
  main_panel_status_.collective_selected_range_listeners_.remove(this);
  stopTimer();
  // A stroke still open at this point is written now, because the buffer commits in its
  // destructor.
  change_buffer_.reset();
  drag_start_.reset();
  // The panel is a mouse listener of every block, so it is taken off each one before the blocks
  // are destroyed.
  for (const auto& block : vibrato_blocks_) block->removeMouseListener(this);
  vibrato_blocks_.clear();
}

// Returns the panel to the unfetched state for the present data size. It does not restart the
// timer: the next paint does that when it finds unfetched ticks in view.
void SimplifiedVibratoPanel::ClearParameter() {
  stopTimer();
  for (const auto& block : vibrato_blocks_) {
    block->removeMouseListener(this);
    removeChildComponent(block.get());
  }
  vibrato_blocks_.clear();
  // A negative size would turn into a huge unsigned count, hence the floor at zero.
  const auto size = static_cast<std::size_t>(std::max(0, frame_parameter_.GetSynthesizedDataSizeInCoarseTicks()));
  for (std::vector<double>* cache : {&amplitude_cache_, &frequency_cache_, &pitch_cache_})
    cache->assign(size, DONT_DATA_FILLED);
}

// Collects the scroll position and scale that all conversions between pixels and values go
// through. It is built anew on each use, so it follows scrolling and resizing without any update
// step.
CurveLaneView SimplifiedVibratoPanel::GetView() const {
  const double range = std::max(max_log_f0_, min_log_f0_) - min_log_f0_;
  CurveLaneView view;
  view.width = getWidth();
  view.height = getHeight();
  view.start = main_panel_status_.display_start_;
  view.end = main_panel_status_.display_end_;
  // With a minimum of 4, a maximum of 6 and a vertical_view_hi_ of 0.25, the base is 4 + 0.25 * 2
  // = 4.5.
  view.base = min_log_f0_ + (0.5 - main_panel_status_.vertical_view_hi_) * range;
  view.interval_y = GetIntervalY();
  return view;
}

// Pixels per unit of log F0. A height of 200 showing half of a range of 2 gives 200 / (0.5 * 2) =
// 200.
double SimplifiedVibratoPanel::GetIntervalY() const {
  const double range = std::max(max_log_f0_, min_log_f0_) - min_log_f0_;
  return getHeight() / ((main_panel_status_.vertical_view_hi_ - main_panel_status_.vertical_view_lo_) * range);
}

bool SimplifiedVibratoPanel::IsUsable() const { return GetView().IsValid(); }

// The base class supplies the tick and this panel replaces y with a log F0 value. Clamping to the
// panel's height makes a pointer above or below it read as the edge value. In an invalid view the
// base position is returned unchanged.
juce::Point<double> SimplifiedVibratoPanel::GetScoreBasedPosition(juce::Point<float> position, bool quantize) const {
  const juce::Point<double> tick = BasePanel::GetScoreBasedPosition(position, quantize);
  const CurveLaneView view = GetView();
  if (!view.IsValid()) return tick;
  return {tick.x, view.ValueAtY(std::clamp(static_cast<double>(position.y), 0.0, view.height))};
}

// Amplitude and frequency must both be present, each from the user or the voice, and the pitch
// must be real. Callers test for unfetched pitch themselves.
bool SimplifiedVibratoPanel::HasVibrato(double userAmplitude, double userFrequency, double generatedAmplitude,
                                        double generatedFrequency, double pitch) {
  return !IsAbsent(userAmplitude, generatedAmplitude) && !IsAbsent(userFrequency, generatedFrequency) &&
         !IsCurveMarker(pitch);
}

// Loads generated values for the visible window, one piece per run, and on the first run with
// nothing left to load stops itself and rebuilds the blocks.
void SimplifiedVibratoPanel::timerCallback() {
  const int tool = control_panel_status_.edit_tool_;
  bool work;
  // A hidden panel still loads while tool 1 is active without the command key. During a press the
  // key state latched at mouse down counts, otherwise the live one.
  if (is_button_held_ && is_command_pressed_)
    work = isVisible();
  else if (!is_button_held_)
    work = isVisible() || (!is_command_down_ && tool == 1);
  else
    work = isVisible() || tool == 1;
  const int size = static_cast<int>(pitch_cache_.size());
  const int a = std::max(0, main_panel_status_.display_start_ / kSimpleCoarseTick);
  const int b = std::min(main_panel_status_.display_end_ / kSimpleCoarseTick, size);
  if (work && a < size && a < b && HasUnfetched(pitch_cache_, a, b)) {
    const std::pair<std::vector<double>*, std::size_t> caches[] = {
        {&pitch_cache_, 11}, {&amplitude_cache_, 9}, {&frequency_cache_, 10}};
    for (const auto& [cache, kind] : caches) {
      // Each cache continues from its own first unfetched tick, so the three may fill at different
      // speeds.
      const auto found = std::find(cache->begin() + a, cache->begin() + b, DONT_DATA_FILLED);
      if (found == cache->begin() + b) continue;
      const int i = static_cast<int>(found - cache->begin());
      std::vector<double> out;
      frame_parameter_.GetFrameParameterInCoarseTicks(kind, out, true, i, -1, true);
      // The call may return more or less than the window needs. Only what fits before b is copied,
      // and an empty result leaves the cache as it was for the next run to try again.
      const int copied = std::min(static_cast<int>(out.size()), b - i);
      std::copy(out.begin(), out.begin() + copied, cache->begin() + i);
    }
    repaint();
    // Returning with the timer still running is what brings the next piece.
    return;
  }
  // The timer has to stop first, because UpdatePosition looks for regions only while it is not
  // running.
  stopTimer();
  UpdatePosition();
  repaint();
}

void SimplifiedVibratoPanel::paint(juce::Graphics& g) {
  const CurveLaneView view = GetView();
  const int size = static_cast<int>(pitch_cache_.size());
  const int a = std::max(0, view.start / kSimpleCoarseTick);
  if (!view.IsValid() || a >= size) return;
  const int b = std::min(view.end / kSimpleCoarseTick, size);
  // Scrolling to ticks that were never loaded restarts the fetch from here; the running check
  // keeps repeated paints from resetting the timer's interval.
  if (HasUnfetched(pitch_cache_, a, b) && !isTimerRunning()) startTimer(kSimpleFetchPeriodMs);
  std::vector<double> ua;
  std::vector<double> uf;
  frame_parameter_.GetFrameParameterInCoarseTicks(9, ua, false, a, b - a, false);
  frame_parameter_.GetFrameParameterInCoarseTicks(10, uf, false, a, b - a, false);
  // The calls may return fewer values than asked for, and b - a can be negative, so the count is
  // limited to what every source holds.
  const std::size_t n = std::min({ua.size(), uf.size(), static_cast<std::size_t>(std::max(0, b - a))});
  // Ticks without vibrato, or with pitch not yet fetched, keep the marker, so only vibrato
  // stretches supply pitch to the trace.
  std::vector<double> shown(n, DW_NO_VALUE);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = static_cast<std::size_t>(a) + k;
    if (pitch_cache_[i] != DONT_DATA_FILLED &&
        HasVibrato(ua[k], uf[k], amplitude_cache_[i], frequency_cache_[i], pitch_cache_[i]))
      shown[k] = pitch_cache_[i];
  }
  const bool enabled = isEnabled();
  g.setColour(getLookAndFeel().findColour(kPitchColourId));
  g.strokePath(StrokePathOfRuns(TraceCurveRuns(view, a, shown)), juce::PathStrokeType(enabled ? 2.0f : 1.5f));
  // A disabled panel shows just the thinner curve, without the stroke in progress or the selected
  // range.
  if (!enabled) return;
  if (change_buffer_ != nullptr && !change_buffer_->values_.empty() &&
      change_buffer_->start_ + static_cast<int>(change_buffer_->values_.size()) > a) {
    const int end = std::min(view.end / kSimpleCoarseTick,
                             change_buffer_->start_ + static_cast<int>(change_buffer_->values_.size()));
    // The stroke is cut at the right edge of the view. If the view ends at 100 and the buffer
    // starts at 120, the difference of -20 becomes 0 and nothing is drawn.
    const std::vector<double> drawn(change_buffer_->values_.begin(),
                                    change_buffer_->values_.begin() + std::max(0, end - change_buffer_->start_));
    g.setColour(getLookAndFeel().findColour(kDrawingColourId));
    g.strokePath(StrokePathOfRuns(TraceCurveRuns(view, change_buffer_->start_, drawn)), juce::PathStrokeType(2.0f));
  }
  PaintSelectedRange(g, getHeight(), 0);
}

void SimplifiedVibratoPanel::resized() { UpdatePosition(); }

// Existing blocks are laid out even during a fetch, so they follow scrolling; new ones are looked
// for only once the caches have settled.
void SimplifiedVibratoPanel::UpdatePosition() {
  if (!IsUsable()) return;
  if (!isTimerRunning()) FindRegions();
  LayOutBlocks();
}

// Adds a block for each vibrato run that both starts and ends inside the visible window. Blocks
// found earlier are kept, so the list grows as the user scrolls until ClearParameter empties it.
void SimplifiedVibratoPanel::FindRegions() {
  const int a = std::max(0, main_panel_status_.display_start_ / kSimpleCoarseTick);
  const int size = frame_parameter_.GetSynthesizedDataSizeInCoarseTicks();
  // The lookups below index the caches by data tick, so caches shorter than the data would be read
  // past their end.
  for (const std::vector<double>* cache : {&amplitude_cache_, &frequency_cache_, &pitch_cache_})
    if (static_cast<int>(cache->size()) < size) return;
  const int b = std::min(size, main_panel_status_.display_end_ / kSimpleCoarseTick);
  if (b - a <= 1) return;
  std::vector<double> ua;
  std::vector<double> uf;
  frame_parameter_.GetFrameParameterInCoarseTicks(9, ua, false, a, b - a, false);
  frame_parameter_.GetFrameParameterInCoarseTicks(10, uf, false, a, b - a, false);
  const int e = std::min({b, a + static_cast<int>(ua.size()), a + static_cast<int>(uf.size())});
  if (e - a <= 1) return;
  const auto has = [&](int t) {
    const auto i = static_cast<std::size_t>(t);
    const auto k = static_cast<std::size_t>(t - a);
    return HasVibrato(ua[k], uf[k], amplitude_cache_[i], frequency_cache_[i], pitch_cache_[i]);
  };
  // An unfetched tick says nothing about vibrato, so it may neither open nor close a region.
  const auto unfetched = [&](int t) {
    const auto i = static_cast<std::size_t>(t);
    return amplitude_cache_[i] == DONT_DATA_FILLED || frequency_cache_[i] == DONT_DATA_FILLED ||
           pitch_cache_[i] == DONT_DATA_FILLED;
  };
  // The start of the region being walked; -1 while none is open.
  int open = -1;
  // Starts at a + 1 because a start is recognised by the tick before it. With a at 20 and vibrato
  // at 20 to 24 and 30 to 35, the first run is passed over and the second becomes start 30, length
  // 6, closed at tick 36.
  for (int t = a + 1; t < e; ++t) {
    if (open < 0) {
      if (has(t) && !has(t - 1) && !unfetched(t)) open = t;
      continue;
    }
    if (has(t) || unfetched(t)) continue;
    const int s = open;
    open = -1;
    // The same window is searched again after each resize and fetch, so a region with equal start
    // and length must not be added twice.
    const bool known = std::any_of(vibrato_blocks_.begin(), vibrato_blocks_.end(),
                                   [&](const auto& block) { return block->start() == s && block->length() == t - s; });
    if (known) continue;
    const std::vector<double> curve(pitch_cache_.begin() + s, pitch_cache_.begin() + t);
    auto block = std::make_unique<VibratoBlock>(frame_parameter_, control_panel_status_, s, curve);
    block->setVisible(true);
    addChildComponent(block.get());
    // Presses on the block now reach this panel's handlers too, with the block as the event
    // component.
    block->addMouseListener(this, false);
    block->setVisible(isEnabled());
    // Insertion keeps the list ordered by start, which the shift selection in SelectOnPress relies
    // on.
    const auto at = std::find_if(vibrato_blocks_.begin(), vibrato_blocks_.end(),
                                 [&](const auto& other) { return other->start() >= s; });
    vibrato_blocks_.insert(at, std::move(block));
  }
}

// Places each block around its ticks and its lowest and highest pitch. Minimum and maximum are
// taken because y in pixels falls as the value rises.
void SimplifiedVibratoPanel::LayOutBlocks() {
  const CurveLaneView view = GetView();
  for (const auto& block : vibrato_blocks_) {
    const double x1 = view.XOfCoarseTick(block->start());
    const double x2 = view.XOfCoarseTick(block->start() + block->length());
    const double y1 = view.YOfValue(block->max_value());
    const double y2 = view.YOfValue(block->min_value());
    const int left = juce::roundToInt(std::min(x1, x2));
    const int top = juce::roundToInt(std::min(y1, y2));
    // The edges are rounded and then subtracted, not the width itself. Edges at 10.4 and 20.6 give
    // left 10 and width 11, and with the frame the block spans 6 to 25.
    const int width = juce::roundToInt(std::max(x1, x2)) - left;
    const int height = juce::roundToInt(std::max(y1, y2)) - top;
    block->setBounds(left - kBlockFrame, top - kBlockFrame, std::max(width, -2 * kBlockFrame) + 2 * kBlockFrame,
                     std::max(height, -2 * kBlockFrame) + 2 * kBlockFrame);
  }
}

void SimplifiedVibratoPanel::DeselectAll() {
  for (const auto& block : vibrato_blocks_) {
    if (!block->is_selected()) continue;
    block->set_selected(false);
    block->repaint();
  }
}

void SimplifiedVibratoPanel::ClearSelectedState() {
  for (const auto& block : vibrato_blocks_) {
    block->set_selected(false);
    block->repaint();
  }
}

// The new range replaces the block selection instead of adding to it. The timer started here also
// brings a later refresh of the regions and their layout.
void SimplifiedVibratoPanel::CollectiveSelectedRangeChanged(const juce::Range<int>& range) {
  if (!isTimerRunning()) startTimer(kSimpleFetchPeriodMs);
  DeselectAll();
  for (const auto& block : vibrato_blocks_) {
    if (!Overlaps(block->start(), block->length(), range)) continue;
    block->set_selected(true);
    block->repaint();
  }
}

void SimplifiedVibratoPanel::enablementChanged() {
  for (const auto& block : vibrato_blocks_) block->setVisible(isEnabled());
}

void SimplifiedVibratoPanel::mouseMove(const juce::MouseEvent&) { repaint(); }

void SimplifiedVibratoPanel::mouseExit(const juce::MouseEvent&) { repaint(); }

// The key may have changed while the pointer was elsewhere, so its state is read afresh on entry.
void SimplifiedVibratoPanel::mouseEnter(const juce::MouseEvent& e) { is_command_down_ = e.mods.isCommandDown(); }

void SimplifiedVibratoPanel::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
  is_command_down_ = modifiers.isCommandDown();
}

// Uses the command state latched at mouse down, so pressing or releasing the key during a drag
// does not switch modes.
SimplifiedVibratoPanel::Mode SimplifiedVibratoPanel::PressMode() const {
  return AcousticFeaturePanel::EffectiveMode(control_panel_status_.edit_tool_, is_command_pressed_);
}

juce::MouseCursor SimplifiedVibratoPanel::getMouseCursor() {
  const Mode mode = AcousticFeaturePanel::EffectiveMode(control_panel_status_.edit_tool_,
                                                        is_button_held_ ? is_command_pressed_ : is_command_down_);
  return AcousticFeaturePanel::CursorOf(mode, false, *this, Component::getMouseCursor());
}

// Starts every gesture. The event may come from a block, so the position is converted to this
// panel, while the original event still tells which component was hit.
void SimplifiedVibratoPanel::mouseDown(const juce::MouseEvent& event) {
  const juce::MouseEvent e = event.getEventRelativeTo(this);
  if (!IsUsable()) return;
  is_button_held_ = true;
  pointer_ = e.position;
  // The eraser follows the exact pointer, so this point is not quantized, unlike the press
  // position below.
  drag_start_ = std::make_unique<juce::Point<double>>(GetScoreBasedPosition(e.position, false));
  // Must be set before PressMode is called, which reads it.
  is_command_pressed_ = e.mods.isCommandDown();
  last_press_position_ = GetScoreBasedPosition(e.position, ShouldBeQuantize(e));
  const Mode mode = PressMode();
  // Handled before the editable check, so a press can start a range selection in a read-only panel
  // as well.
  if (mode == Mode::kBulkSelection) {
    UpdateCollectiveSelectedRangeWithMouseDown(e);
    return;
  }
  if (!editable_) {
    DeselectAll();
    repaint();
    return;
  }
  // Strokes wait until the timer is idle.
  if ((mode == Mode::kPen || mode == Mode::kLine) && !isTimerRunning()) {
    // An earlier buffer is destroyed first, so its edit is written before the new one begins.
    change_buffer_.reset();
    change_buffer_ = std::make_unique<ChangeBuffer>(frame_parameter_, last_press_position_);
  }
  if (event.eventComponent == this) {
    DeselectAll();
    repaint();
    return;
  }
  auto* block = dynamic_cast<VibratoBlock*>(event.eventComponent);
  // Only a press directly on a block erases here; a press on empty space has returned above and
  // erases by dragging. A popup click never erases.
  if (mode == Mode::kEraser) {
    if (block != nullptr && !e.mods.isPopupMenu()) EraseVibratoBlock(*block);
    return;
  }
  SelectOnPress(e, block);
  repaint();
}

// Applies the usual click rules: shift extends, command toggles, and a plain click selects one
// block. A null or unlisted block clears the selection.
void SimplifiedVibratoPanel::SelectOnPress(const juce::MouseEvent& e, VibratoBlock* block) {
  const auto found = std::find_if(vibrato_blocks_.begin(), vibrato_blocks_.end(),
                                  [&](const auto& candidate) { return candidate.get() == block; });
  if (found == vibrato_blocks_.end()) {
    DeselectAll();
    return;
  }
  const bool popup = e.mods.isPopupMenu();
  const bool shift = e.mods.isShiftDown();
  const bool command = e.mods.isCommandDown();
  // A popup click keeps the selection it was made on.
  if (popup && (shift || command)) return;
  const auto k = static_cast<std::size_t>(found - vibrato_blocks_.begin());
  const auto select = [&](std::size_t i, bool selected) {
    if (vibrato_blocks_[i]->is_selected() == selected) return;
    vibrato_blocks_[i]->set_selected(selected);
    vibrato_blocks_[i]->repaint();
  };
  // Fills everything from the first selected block before the clicked one to the last selected
  // block after it. With 1 and 6 selected, a shift click on 3 selects 1 to 6; with only 1
  // selected, it selects 1 to 3.
  if (shift) {
    std::size_t from = k;
    for (std::size_t i = 0; i < k; ++i)
      if (vibrato_blocks_[i]->is_selected()) {
        from = i;
        break;
      }
    std::size_t to = k;
    // The test runs before the decrement, so the body sees the last index down to k + 1 and the
    // unsigned counter cannot wrap.
    for (std::size_t i = vibrato_blocks_.size(); i-- > k + 1;)
      if (vibrato_blocks_[i]->is_selected()) {
        to = i;
        break;
      }
    for (std::size_t i = from; i <= to; ++i) select(i, true);
  } else if (command) {
    select(k, !vibrato_blocks_[k]->is_selected());
  } else if (!vibrato_blocks_[k]->is_selected()) {
    // Reached only for an unselected block; a plain click on a selected one keeps the whole group.
    DeselectAll();
    select(k, true);
  }
}

void SimplifiedVibratoPanel::mouseDrag(const juce::MouseEvent& event) {
  // JUCE sends a drag to the component that was pressed, so a drag that began on a block does
  // nothing here.
  if (event.eventComponent != this || !editable_ || !is_button_held_) return;
  const juce::MouseEvent e = event.getEventRelativeTo(this);
  pointer_ = e.position;
  switch (PressMode()) {
    case Mode::kEraser: {
      if (drag_start_ == nullptr || !e.mouseWasDraggedSinceMouseDown()) return;
      const juce::Point<double> p = GetScoreBasedPosition(e.position, false);
      // Tests the whole line since the last drag event, so a fast move still catches blocks lying
      // between two pointer positions.
      const juce::Line<double> stroke(*drag_start_, p);
      std::vector<const VibratoBlock*> crossed;
      for (const auto& block : vibrato_blocks_) {
        const juce::Rectangle<float> bounds = block->getBounds().toFloat();
        // The pixel bounds include the frame, so a stroke passing within 4 pixels of the region
        // counts as a hit.
        const juce::Rectangle<double> area(GetScoreBasedPosition(bounds.getTopLeft(), false),
                                           GetScoreBasedPosition(bounds.getBottomRight(), false));
        if (area.intersects(stroke)) crossed.push_back(block.get());
      }
      for (const VibratoBlock* block : crossed) EraseVibratoBlock(*block);
      *drag_start_ = p;
      return;
    }
    case Mode::kSelection: UpdateSelectedVibratoBlockWithMouseDrag(e); break;
    case Mode::kBulkSelection:
      // The range has to be updated first, because the block selection after it reads that range.
      UpdateCollectiveSelectedRangeWithMouseDrag(e);
      UpdateSelectedVibratoBlockWithMouseDrag(e);
      break;
    case Mode::kPen:
    case Mode::kLine: UpdateDraggingLine(e); break;
    case Mode::kNone: return;
  }
  repaint();
}

void SimplifiedVibratoPanel::mouseUp(const juce::MouseEvent&) {
  drag_start_.reset();
  // This is the commit of a pen or line stroke; with no buffer open it does nothing.
  change_buffer_.reset();
  is_button_held_ = false;
  repaint();
}

// Draws the selection band above the blocks. The press corner is kept as tick and value and
// converted at each paint, so it stays on its place in the score if the view moves.
void SimplifiedVibratoPanel::paintOverChildren(juce::Graphics& g) {
  if (!is_button_held_ || PressMode() != Mode::kSelection || !IsUsable()) return;
  const CurveLaneView view = GetView();
  const double pressTick = std::trunc(last_press_position_.x);
  const double pointerTick = std::trunc(GetScoreBasedPosition(pointer_, false).x);
  const auto xOf = [&](double tick) { return view.width * (tick - view.start) / (view.end - view.start); };
  const juce::Point<float> press(static_cast<float>(xOf(pressTick)),
                                 static_cast<float>(view.YOfValue(last_press_position_.y)));
  const juce::Point<float> pointer(static_cast<float>(xOf(pointerTick)),
                                   static_cast<float>(juce::roundToInt(pointer_.y)));
  g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x80)));
  g.fillRect(juce::Rectangle<float>(press, pointer));
}

void SimplifiedVibratoPanel::UpdateSelectedVibratoBlockWithMouseDrag(const juce::MouseEvent& e) {
  const juce::Point<double> p = GetScoreBasedPosition(e.position, ShouldBeQuantize(e));
  // The selection is rebuilt on every drag event, so blocks the band no longer reaches are
  // released.
  DeselectAll();
  const bool bulk = PressMode() == Mode::kBulkSelection;
  // The band is measured in coarse ticks and log F0, the same units as the blocks. A drag from
  // tick 257 to 431 covers 25 to 43.
  const juce::Rectangle<double> band(
      juce::Point<double>(static_cast<int>(std::trunc(last_press_position_.x)) / kSimpleCoarseTick,
                          last_press_position_.y),
      juce::Point<double>(static_cast<int>(std::trunc(p.x)) / kSimpleCoarseTick, p.y));
  for (auto it = vibrato_blocks_.rbegin(); it != vibrato_blocks_.rend(); ++it) {
    VibratoBlock& block = **it;
    bool selected;
    if (bulk) {
      selected = Overlaps(block.start(), block.length(), main_panel_status_.collective_selected_range_);
    } else {
      const juce::Rectangle<double> area(block.start(), block.min_value(), block.length(),
                                         block.max_value() - block.min_value());
      // An empty band selects nothing: a drag from tick 251 to 258 stays within coarse tick 25 and
      // has no width. Comparisons are strict, so merely touching edges do not count.
      selected = !band.isEmpty() && !area.isEmpty() && band.getX() < area.getRight() && area.getX() < band.getRight() &&
                 band.getY() < area.getBottom() && area.getY() < band.getBottom();
    }
    if (!selected) continue;
    block.set_selected(true);
    block.repaint();
  }
}

// Writes the removal over the block's ticks. The block object itself stays in the list, as only
// the parameter is changed here.
void SimplifiedVibratoPanel::EraseVibratoBlock(const VibratoBlock& block) {
  const int s = block.start();
  const int n = block.length();
  // A region closes on a tick inside the caches, so a block that still matches them has s + n
  // below their size.
  if (s < 0 || n <= 0 || s + n >= static_cast<int>(amplitude_cache_.size()) ||
      s + n >= static_cast<int>(frequency_cache_.size()))
    return;
  std::vector<double> amplitude(static_cast<std::size_t>(n));
  std::vector<double> frequency(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    amplitude[static_cast<std::size_t>(i)] = RemovalOver(amplitude_cache_[static_cast<std::size_t>(s + i)]);
    frequency[static_cast<std::size_t>(i)] = RemovalOver(frequency_cache_[static_cast<std::size_t>(s + i)]);
  }
  frame_parameter_.ChangeFrameVibratoParameterInCoarseTicks(9, amplitude, s, 10, frequency, s);
}

void SimplifiedVibratoPanel::UpdateDraggingLine(const juce::MouseEvent& e) {
  if (change_buffer_ == nullptr || !IsUsable()) return;
  const CurveLaneView view = GetView();
  const bool line = PressMode() == Mode::kLine;
  // A line runs from the press point on every drag event, while the pen joins on to where its last
  // accepted segment ended.
  const juce::Point<double> anchor = line ? last_press_position_ : change_buffer_->last_position_;
  int left = static_cast<int>(std::trunc(anchor.x)) / kSimpleCoarseTick;
  // Maps the pointer to a tick by proportion: with a view from 1000 to 3000 over 500 pixels, x =
  // 100 gives tick 1400, coarse tick 140.
  const float tick = static_cast<float>(view.start) +
                     static_cast<float>(view.end - view.start) / static_cast<float>(view.width) * e.position.x;
  int right = static_cast<int>(std::trunc(tick)) / kSimpleCoarseTick;
  double leftValue = anchor.y;
  // Shift holds a line level at the height of the press.
  double rightValue = line && e.mods.isShiftDown() ? last_press_position_.y : view.ValueAtY(e.position.y);
  // Drawing leftwards swaps both ends together with their values, because the segment is built
  // from left to right.
  if (right < left) {
    std::swap(left, right);
    std::swap(leftValue, rightValue);
  }
  const double top = std::max(max_log_f0_, min_log_f0_);
  const auto inRange = [&](double v) { return v >= min_log_f0_ && v < top; };
  // A move with an end outside the F0 range is dropped. The last position is not updated, so the
  // pen's next accepted move joins on from before it.
  if (!inRange(leftValue) || !inRange(rightValue)) return;
  if (!ClipStrokeToData(left, leftValue, right, rightValue, frame_parameter_.GetSynthesizedDataSizeInCoarseTicks()))
    return;
  const std::vector<double> segment = LinearStroke(right - left, leftValue, rightValue);
  change_buffer_->last_position_ = GetScoreBasedPosition(e.position, false);
  change_buffer_->Merge(left, segment);
}

int SimplifiedVibratoPanel::SelectedCount() const {
  return static_cast<int>(std::count_if(vibrato_blocks_.begin(), vibrato_blocks_.end(),
                                        [](const auto& block) { return block->is_selected(); }));
}

// The first selected tick and the tick after the last, including any unselected gap between.
// Without a selection the pair is the two integer limits, whose difference would overflow, so
// callers check SelectedCount first.
std::pair<int, int> SimplifiedVibratoPanel::SelectedSpan() const {
  int lo = std::numeric_limits<int>::max();
  int hi = std::numeric_limits<int>::min();
  for (const auto& block : vibrato_blocks_) {
    if (!block->is_selected()) continue;
    lo = std::min(lo, block->start());
    hi = std::max(hi, block->start() + block->length());
  }
  return {lo, hi};
}

// Copies the selected span with generated values filled in where the user set none. Ticks of
// unselected blocks and gaps stay DW_DONT_OVERWRITE, and the clip holds no start tick, so its
// first value lands wherever it is pasted.
void SimplifiedVibratoPanel::CopyData(Clipboard& clipboard) {
  if (SelectedCount() == 0) return;
  const auto [lo, hi] = SelectedSpan();
  if (hi > static_cast<int>(amplitude_cache_.size()) || hi > static_cast<int>(frequency_cache_.size())) return;
  std::vector<double> ua;
  std::vector<double> uf;
  frame_parameter_.GetFrameParameterInCoarseTicks(9, ua, false, lo, hi - lo, false);
  frame_parameter_.GetFrameParameterInCoarseTicks(10, uf, false, lo, hi - lo, false);
  const int m = std::min({static_cast<int>(ua.size()), static_cast<int>(uf.size()), hi - lo});
  std::vector<double> amplitude(static_cast<std::size_t>(std::max(m, 0)), DW_DONT_OVERWRITE);
  std::vector<double> frequency(amplitude.size(), DW_DONT_OVERWRITE);
  const auto pick = [](double user, double generated, double& out) {
    if (user != DW_DONT_OVERWRITE)
      out = user;
    else if (IsRealCurveValue(generated))
      out = generated;
  };
  for (const auto& block : vibrato_blocks_) {
    if (!block->is_selected()) continue;
    for (int t = block->start(); t < block->start() + block->length() && t - lo < m; ++t) {
      const auto k = static_cast<std::size_t>(t - lo);
      // If either curve is removed at a tick there is no vibrato to copy, so both stay unset
      // there.
      if (ua[k] == DW_NO_VALUE || uf[k] == DW_NO_VALUE) continue;
      pick(ua[k], amplitude_cache_[static_cast<std::size_t>(t)], amplitude[k]);
      pick(uf[k], frequency_cache_[static_cast<std::size_t>(t)], frequency[k]);
    }
  }
  clipboard.Set(kClipboardId, juce::ValueTree(kSimpleClipboardValueType),
                {{kAmplitudeKey, amplitude}, {kFrequencyKey, frequency}});
}

void SimplifiedVibratoPanel::CutData(Clipboard& clipboard) {
  // Copying comes first, since deleting overwrites the user values that the copy reads.
  CopyData(clipboard);
  DeleteData();
}

// Writes the clip's curves from the coarse tick at the given time, cut to the data length.
void SimplifiedVibratoPanel::PasteData(Clipboard& clipboard, double seconds) {
  if (!editable_) return;
  const int size = frame_parameter_.GetSynthesizedDataSizeInCoarseTicks();
  const int t = score_.tempo_track_->SecondsToTicks(seconds);
  // Integer division truncates towards zero, so ticks -9 to -1 still give coarse tick 0, whereas
  // -10 would give -1.
  if (t < -9) return;
  const int k = t / kSimpleCoarseTick;
  if (k >= size) return;
  int source = -1;
  juce::ValueTree tree;
  std::map<int, std::vector<double>> curves;
  clipboard.Get(source, tree, curves);
  // Clips placed on the clipboard under another source id are ignored.
  if (source != kClipboardId) return;
  std::vector<double> amplitude = curves[kAmplitudeKey];
  std::vector<double> frequency = curves[kFrequencyKey];
  // Cut at the end of the data; neither curve is padded.
  for (std::vector<double>* curve : {&amplitude, &frequency})
    if (k + static_cast<std::int64_t>(curve->size()) > size) curve->resize(static_cast<std::size_t>(size - k));
  const int m = static_cast<int>(std::min(amplitude.size(), frequency.size()));
  std::vector<double> ua;
  std::vector<double> uf;
  frame_parameter_.GetFrameParameterInCoarseTicks(9, ua, false, k, m, false);
  frame_parameter_.GetFrameParameterInCoarseTicks(10, uf, false, k, m, false);
  // Ticks the clip holds nothing for keep the user's values.
  for (std::size_t i = 0; i < amplitude.size() && i < ua.size(); ++i)
    if (amplitude[i] == DW_DONT_OVERWRITE) amplitude[i] = ua[i];
  for (std::size_t i = 0; i < frequency.size() && i < uf.size(); ++i)
    if (frequency[i] == DW_DONT_OVERWRITE) frequency[i] = uf[i];
  if (amplitude.empty() && frequency.empty()) return;
  frame_parameter_.ChangeFrameVibratoParameterInCoarseTicks(9, amplitude, k, 10, frequency, k);
}

// Reads the user's values over the whole span, replaces only the ticks of selected blocks, and
// writes everything back in one call. Unselected ticks between two selected blocks thus get their
// own values again.
void SimplifiedVibratoPanel::DeleteData() {
  if (SelectedCount() == 0) return;
  const auto [lo, hi] = SelectedSpan();
  if (hi > static_cast<int>(amplitude_cache_.size()) || hi > static_cast<int>(frequency_cache_.size())) return;
  std::vector<double> amplitude;
  std::vector<double> frequency;
  frame_parameter_.GetFrameParameterInCoarseTicks(9, amplitude, false, lo, hi - lo, false);
  frame_parameter_.GetFrameParameterInCoarseTicks(10, frequency, false, lo, hi - lo, false);
  // The calls may return less than asked for, so both curves are cut to one common length before
  // being changed and written.
  const int m = std::min({static_cast<int>(amplitude.size()), static_cast<int>(frequency.size()), hi - lo});
  amplitude.resize(static_cast<std::size_t>(std::max(m, 0)));
  frequency.resize(amplitude.size());
  for (const auto& block : vibrato_blocks_) {
    if (!block->is_selected()) continue;
    for (int t = block->start(); t < block->start() + block->length() && t - lo < m; ++t) {
      const auto k = static_cast<std::size_t>(t - lo);
      amplitude[k] = RemovalOver(amplitude_cache_[static_cast<std::size_t>(t)]);
      frequency[k] = RemovalOver(frequency_cache_[static_cast<std::size_t>(t)]);
    }
  }
  frame_parameter_.ChangeFrameVibratoParameterInCoarseTicks(9, amplitude, lo, 10, frequency, lo);
}

void SimplifiedVibratoPanel::SelectAllData() {}
