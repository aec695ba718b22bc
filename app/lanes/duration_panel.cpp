/*
 * Draws a lane of phoneme state end times, five per phoneme, and turns mouse gestures and edit
 * commands into changes of those times. Two parallel vectors hold the generated and the edited
 * ends in seconds; they are fetched on first need and converted to ticks lazily for drawing and
 * hit testing. mouseMove picks the boundary under the pointer, mouseDown opens a change buffer for
 * it, drags alter only that working copy, and mouseUp destroys the buffer, which writes the
 * result. The eraser instead collects indices in reset_indices_ and writes them on release. No
 * edit touches edited_times_ directly, so ClearElapsedTimes has to run before a written change is
 * fetched back.
 */
#include "app/lanes/duration_panel.h"

#include <algorithm>
#include <cmath>

#include "app/editor_foundation/clipboard.h"
#include "app/editor_foundation/zelbrook_styles.h"
#include "app/services/config.h"

namespace {

constexpr std::size_t kStatesPerPhoneme = 5;
constexpr double kStateGap = 0.005;    // seconds kept between a moved state end and its neighbours
constexpr double kPhonemeGap = 0.025;  // seconds kept between a moved phoneme end and its neighbours
// Lies a hair above kStateGap, so a state left at 5 ms with a small rounding error still counts as
// short.
constexpr double kShortState = 0.0050000001;
// In mouseMove a boundary is near if it passes either this tick limit or the pixel limit below;
// the eraser uses the tick limit alone.
constexpr int kNearTicks = 40;
constexpr float kNearPixels = 15.0f;
constexpr int kBottomBand = 40;  // pixels at the bottom where phoneme ends are grabbed
// Serves both as the clipboard's source id and as the key of the offset curve, so PasteData must
// look for the same value.
constexpr int kClipboardId = 1;
const juce::Identifier kClipboardValueType{"ClipboardValue"};

// Indices count from zero, so the phoneme ends are 4, 9, 14 and so on.
bool IsPhonemeEnd(std::size_t i) { return i % kStatesPerPhoneme == kStatesPerPhoneme - 1; }

}  // namespace

DurationPanel::Role DurationPanel::ToolRole(int tool, bool command) {
  switch (tool) {
    case 0:
    case 5: return command ? Role::kMove : Role::kSelection;
    case 1: return command ? Role::kMove : Role::kBulkSelection;
    case 2:
    case 3: return command ? Role::kErase : Role::kMove;
    case 4: return command ? Role::kSelection : Role::kErase;
    default: return Role::kNone;
  }
}

// A phoneme move rewrites nine ends, the four before the boundary, the boundary and the four after
// it: boundary 9 gives start_ 5 and covers 5 to 13. A state move rewrites one.
DurationPanel::ChangeBuffer::ChangeBuffer(IDurationParameter& durationParameter, bool isPhoneme,
                                          std::size_t boundaryIndex, juce::Time time, std::vector<double> times)
    : duration_parameter_(&durationParameter),
      is_phoneme_(isPhoneme),
      boundary_index_(boundaryIndex),
      time_(time),
      start_(static_cast<int>(boundaryIndex) - (isPhoneme ? 4 : 0)),
      values_(isPhoneme ? 9 : 1, 0.0),
      times_(std::move(times)) {
  // The sign is tested first because a negative start would become a huge unsigned number. With 15
  // times, boundary 9 fits (5 + 9 = 14), while boundary 14 does not (10 + 9 = 19).
  is_valid_ = start_ >= 0 && static_cast<std::size_t>(start_) + values_.size() <= times_.size();
}

DurationPanel::ChangeBuffer::~ChangeBuffer() {
  // Each accepted step overwrites values_, so only the last position is written. Any reset() of
  // change_buffer_ is therefore a commit, not a cancel.
  if (is_changed_ && is_valid_)
    duration_parameter_->ChangeElapsedTimeParameter(values_, static_cast<std::size_t>(start_));
}

DurationPanel::DurationPanel(IDurationParameter& durationParameter, const Score& score, bool editable,
                             double horizontalScale, const ControlPanelStatus& controlStatus,
                             MainPanelStatus& mainStatus)
    : BasePanel(score, editable, horizontalScale, controlStatus, mainStatus), duration_parameter_(durationParameter) {
  value_label_.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
  value_label_.setColour(juce::Label::textColourId, juce::Colours::white);
  value_label_.setSize(100, 15);
  value_label_.setFont(juce::Font(13.0f));
  // Adds the label hidden; MoveStateBoundary shows it and mouseUp hides it again.
  addChildComponent(value_label_);
  lookAndFeelChanged();
}

// Commits a move still in progress while the other members exist. The parameter object is held by
// reference and must outlive the panel.
DurationPanel::~DurationPanel() { change_buffer_.reset(); }

void DurationPanel::lookAndFeelChanged() {
  // The display mode and the state line setting are read only here, so a changed setting takes
  // effect at the next look-and-feel change.
  display_mode_ = Config::GetInstance().GetDisplayModeOfNumericalValues();
  generated_phoneme_colour_ = findColour(28);
  generated_state_colour_ = findColour(29);
  edited_phoneme_colour_ = findColour(30);
  edited_state_colour_ = findColour(31);
  shows_state_lines_ = Config::GetInstance().GetToDisplayStateLine();
}

void DurationPanel::GetElapsedTimeParameterIfNeeded() {
  if (generated_times_.empty()) {
    duration_parameter_.GetElapsedTimeParameter(generated_times_, true);
    // A tick of -1 means not converted yet. Each tick vector must keep the size of its time
    // vector, since both are read with the same index.
    generated_ticks_.assign(generated_times_.size(), -1);
  }
  if (edited_times_.empty()) {
    duration_parameter_.GetElapsedTimeParameter(edited_times_, false);
    edited_ticks_.assign(edited_times_.size(), -1);
  }
}

// All four vectors go together so that no cached tick outlives its time. hover_index_ and a
// running change buffer are left alone, which is why mouseDown and paint compare them with the
// current size.
void DurationPanel::ClearElapsedTimes() {
  generated_times_.clear();
  edited_times_.clear();
  generated_ticks_.clear();
  edited_ticks_.clear();
}

bool DurationPanel::HasConsistentTimes() {
  GetElapsedTimeParameterIfNeeded();
  return !edited_times_.empty() && generated_times_.size() == edited_times_.size();
}

bool DurationPanel::HasExtent() const {
  return getWidth() > 0 && main_panel_status_.display_end_ > main_panel_status_.display_start_;
}

// Linear map from pixels to ticks: with ticks 0 to 1920 shown on 960 pixels, x = 480 gives tick
// 960. It divides by the width, so callers check HasExtent first.
double DurationPanel::TickAt(double x) const {
  const int start = main_panel_status_.display_start_;
  return start + static_cast<double>(main_panel_status_.display_end_ - start) / getWidth() * x;
}

float DurationPanel::XOfTick(double tick) const {
  const int start = main_panel_status_.display_start_;
  return static_cast<float>(getWidth() / static_cast<double>(main_panel_status_.display_end_ - start) * (tick - start));
}

double DurationPanel::SecondsOfTick(double tick) const {
  // The fraction is dropped before the conversion, so pointer times have a resolution of one tick:
  // 960.8 is looked up as 960.
  return score_.tempo_track_->TicksToSeconds(static_cast<int>(std::trunc(tick)));
}

// Converts once and keeps the result, so the cached tick reflects the tempo track as it was at the
// first use until ClearElapsedTimes runs.
int DurationPanel::GeneratedTick(std::size_t i) {
  if (generated_ticks_[i] < 0) generated_ticks_[i] = score_.tempo_track_->SecondsToTicks(generated_times_[i]);
  return generated_ticks_[i];
}

int DurationPanel::EditedTick(std::size_t i) {
  if (edited_ticks_[i] < 0) edited_ticks_[i] = score_.tempo_track_->SecondsToTicks(edited_times_[i]);
  return edited_ticks_[i];
}

int DurationPanel::DisplayedTick(std::size_t i) {
  if (reset_indices_.contains(static_cast<int>(i))) return GeneratedTick(i);
  // Not cached, because the working copy changes with each drag step. The index must lie within
  // that copy; paint compares the sizes beforehand.
  if (change_buffer_ != nullptr) return score_.tempo_track_->SecondsToTicks(change_buffer_->times_[i]);
  return EditedTick(i);
}

// Binary search, so the edited times must be in ascending order. Paired with UpperEdited it gives
// a half-open index range that includes boundaries lying exactly on either limit.
std::size_t DurationPanel::LowerEdited(double seconds) const {
  return static_cast<std::size_t>(std::lower_bound(edited_times_.begin(), edited_times_.end(), seconds) -
                                  edited_times_.begin());
}

std::size_t DurationPanel::UpperEdited(double seconds) const {
  return static_cast<std::size_t>(std::upper_bound(edited_times_.begin(), edited_times_.end(), seconds) -
                                  edited_times_.begin());
}

DurationPanel::Role DurationPanel::CurrentRole() const {
  // While the button is held, the Command state from the press counts, so pressing or releasing
  // the key during a drag does not change the role.
  return ToolRole(control_panel_status_.edit_tool_, is_button_held_ ? is_command_pressed_ : is_command_down_);
}

juce::String DurationPanel::GetTimeLabelString(double generated, double edited) const {
  const juce::String difference(edited - generated, 2);
  // For generated 1.00 and edited 1.25, mode 1 gives "1.25sec", mode 2 "(+0.25)1.25sec" and mode 3
  // "+0.25sec". A negative difference brings its own minus sign, so only the plus is added by
  // hand.
  switch (display_mode_) {
    case 1: return juce::String(edited, 2) + "sec";
    case 2:
      if (generated == edited) return juce::String(edited, 2) + "sec";
      return (generated < edited ? "(+" : "(") + difference + ")" + juce::String(edited, 2) + "sec";
    case 3: return (generated < edited ? "+" : "") + difference + "sec";
    default: return {};
  }
}

void DurationPanel::mouseEnter(const juce::MouseEvent& e) { is_command_down_ = e.mods.isCommandDown(); }

void DurationPanel::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
  is_command_down_ = modifiers.isCommandDown();
}

void DurationPanel::enablementChanged() {
  // Adopts the shared range when the lane becomes enabled; mouseUp writes the lane's own range
  // back to the same place.
  if (isEnabled()) selected_range_ = main_panel_status_.lane_selected_range_;
}

void DurationPanel::mouseMove(const juce::MouseEvent& e) {
  setTooltip({});
  if (!HasExtent() || !HasConsistentTimes()) return;
  const std::size_t count = edited_times_.size();
  const double pointer = TickAt(e.position.x);
  // Without state lines only phoneme ends are visible, so the whole height then grabs phoneme
  // ends.
  const bool phonemeMode = e.position.y >= getHeight() - kBottomBand || !shows_state_lines_;
  std::optional<std::size_t> best;
  double bestDistance = 0.0;
  const auto consider = [&](std::size_t i) {
    const double d = EditedTick(i) - pointer;
    // Returning false ends the scan, since ticks ascend and later boundaries only get farther
    // away. With ends at 100, 200 and 300 and the pointer at 210, the distances 110, 10, 90 stop
    // it at 300 and keep 200.
    if (best && std::abs(d) >= std::abs(bestDistance)) return false;
    best = i;
    bestDistance = d;
    return true;
  };
  if (phonemeMode) {
    // Both loops leave out the final boundary of the timing, because a move needs a neighbour on
    // its right.
    if (count >= 6)
      for (std::size_t i = 4; i + 1 < count && consider(i); i += kStatesPerPhoneme) {
      }
  } else {
    for (std::size_t i = 0; i + 1 < count && consider(i); ++i) {
    }
  }
  const double pixelsPerTick =
      getWidth() / static_cast<double>(main_panel_status_.display_end_ - main_panel_status_.display_start_);
  // The pixel test takes over when zoomed out: at 0.1 pixels per tick, a boundary 140 ticks away
  // is 14 pixels away and still near. Zoomed in, 40 ticks may span far more than 15 pixels.
  const bool near = best && (std::abs(bestDistance) <= kNearTicks ||
                             std::abs(std::trunc(bestDistance)) * pixelsPerTick < kNearPixels);
  if (!near) {
    is_grab_available_ = false;
    is_near_boundary_ = false;
    return;
  }
  if (CurrentRole() == Role::kMove) {
    is_phoneme_grab_ = phonemeMode;
    is_grab_available_ = true;
    setTooltip(GetTimeLabelString(generated_times_[*best], edited_times_[*best]));
  } else {
    is_phoneme_grab_ = false;
  }
  // mouseDown does no hit test of its own; it relies on this flag, hover_index_ and
  // is_phoneme_grab_ as the last pointer move left them.
  is_near_boundary_ = true;
  hover_index_ = *best;
}

void DurationPanel::mouseDown(const juce::MouseEvent& e) {
  reset_indices_.clear();
  sendChangeMessage();
  is_command_pressed_ = e.mods.isCommandDown();
  if (e.mods.isPopupMenu() || !HasExtent()) return;
  is_button_held_ = true;
  const Role role = ToolRole(control_panel_status_.edit_tool_, is_command_pressed_);
  if (role == Role::kMove) {
    // Commits any leftover move before a new working copy is taken.
    change_buffer_.reset();
    if (editable_ && isEnabled() && e.mods.isLeftButtonDown() && is_near_boundary_) {
      GetElapsedTimeParameterIfNeeded();
      // The timing may have shrunk since the pointer last moved (an undo refetches it).
      const std::size_t reach = hover_index_ + (is_phoneme_grab_ ? 5 : 1);
      // A phoneme move needs the whole following phoneme, a state move just the next end. With 15
      // times, phoneme boundary 9 reaches 14 and is accepted, while boundary 14 would reach 19.
      if (reach < edited_times_.size())
        change_buffer_ = std::make_unique<ChangeBuffer>(duration_parameter_, is_phoneme_grab_, hover_index_,
                                                        e.mouseDownTime, edited_times_);
    }
  } else if (role == Role::kErase) {
    erase_start_tick_ = TickAt(e.position.x);
  }
  if (role == Role::kSelection || role == Role::kBulkSelection) {
    if (role == Role::kBulkSelection) UpdateCollectiveSelectedRangeWithMouseDown(e);
    last_press_position_ = GetScoreBasedPosition(e.position, ShouldBeQuantize(e));
    const int t = static_cast<int>(std::trunc(last_press_position_.x));
    // A plain selection starts empty at the pressed tick and grows in mouseDrag. A bulk selection
    // clears the lane's own range.
    selected_range_ = role == Role::kSelection ? juce::Range<int>(t, t) : juce::Range<int>(-1, -1);
  } else {
    selected_range_ = {-1, -1};
  }
  repaint();
}

void DurationPanel::mouseDrag(const juce::MouseEvent& e) {
  // The dragged test keeps the slight jitter of a click from moving a boundary.
  if (!editable_ || !isEnabled() || !e.mouseWasDraggedSinceMouseDown() || !HasExtent()) return;
  switch (ToolRole(control_panel_status_.edit_tool_, is_command_pressed_)) {
    case Role::kErase: UpdateRemoveBuffer(e); break;
    case Role::kSelection: {
      const int a = static_cast<int>(std::trunc(last_press_position_.x));
      const int b = static_cast<int>(std::trunc(GetScoreBasedPosition(e.position, ShouldBeQuantize(e)).x));
      // Ordered by hand because the pointer may go left of the press position.
      selected_range_ = {std::min(a, b), std::max(a, b)};
      break;
    }
    case Role::kBulkSelection: UpdateCollectiveSelectedRangeWithMouseDrag(e); break;
    case Role::kMove:
    case Role::kNone: UpdateChangeBuffer(e); break;
  }
  repaint();
}

void DurationPanel::UpdateChangeBuffer(const juce::MouseEvent& e) {
  if (change_buffer_ == nullptr) return;
  // The press time ties the buffer to its gesture. A drag that belongs to another press ends the
  // old move, which writes whatever had been accepted so far.
  if (change_buffer_->boundary_index_ >= change_buffer_->times_.size() || e.mouseDownTime != change_buffer_->time_) {
    change_buffer_.reset();
    return;
  }
  const double seconds = SecondsOfTick(TickAt(e.position.x));
  if (change_buffer_->is_phoneme_)
    MovePhonemeBoundary(seconds);
  else
    MoveStateBoundary(e, seconds);
}

void DurationPanel::MoveStateBoundary(const juce::MouseEvent& e, double seconds) {
  ChangeBuffer& buffer = *change_buffer_;
  std::vector<double>& s = buffer.times_;
  const std::size_t i = buffer.boundary_index_;
  if (i + 1 >= s.size()) return;
  const double l = i == 0 ? 0.0 : s[i - 1];
  const double r = s[i + 1];
  // Between neighbours at 1.000 and 1.100, a pointer at 1.200 is held at 1.095.
  const double t = std::min(r - kStateGap, std::max(l + kStateGap, seconds));
  // Rejects the step if the neighbours leave no room: with 1.000 and 1.004 the clamp yields 0.999,
  // which lies before the left neighbour.
  if (!(l < t && t < r)) return;
  buffer.values_[0] = std::max(0.0, t);
  if (buffer.is_valid_) {
    buffer.is_changed_ = true;
    // Updates the working copy so that painting follows the drag; the two neighbours stay as they
    // were.
    s[static_cast<std::size_t>(buffer.start_)] = buffer.values_[0];
  }
  if (i < generated_times_.size()) {
    value_label_.setText(GetTimeLabelString(generated_times_[i], t), juce::dontSendNotification);
    value_label_.setTopLeftPosition(e.getPosition().translated(0, 20));
    value_label_.setVisible(true);
  }
}

// Moves the phoneme end at i and stretches or squeezes the states on both sides in proportion. The
// outer edges, i - 5 and i + 5, stay fixed. In values_, slots 0 to 3 are the ends before the
// boundary, 4 is the boundary and 5 to 8 are the ends after it.
void DurationPanel::MovePhonemeBoundary(double seconds) {
  ChangeBuffer& buffer = *change_buffer_;
  const std::vector<double>& s = buffer.times_;
  const std::size_t i = buffer.boundary_index_;
  if (i < 4 || i + 5 >= s.size()) return;
  // The first phoneme has no end before it, so it begins at time zero.
  const double l = i == 4 ? 0.0 : s[i - 5];
  const double m = s[i + 5];
  // Both phonemes must have room for the 25 ms margins, else the rescale would divide by zero or run backwards.
  if (s[i] - l <= 0.0 || m - s[i] <= 0.0 || m - l < 2 * kPhonemeGap) return;
  // With the outer edges at 1.0 and 1.5, a pointer at 1.6 is held at 1.475.
  const double o = std::min(m - kPhonemeGap, std::max(l + kPhonemeGap, seconds));
  std::vector<double>& v = buffer.values_;
  v[4] = std::max(0.0, o);

  // Durations of the second to fifth state. The first state needs no entry, because it takes
  // whatever remains after l.
  const double before[] = {s[i - 3] - s[i - 4], s[i - 2] - s[i - 3], s[i - 1] - s[i - 2], s[i] - s[i - 1]};
  const bool beforeShort = std::any_of(std::begin(before), std::end(before), [](double d) { return d <= kShortState; });
  const double a = beforeShort ? kStateGap : 0.0;
  // If a state is short, 25 ms are set aside and handed back as 5 ms for each of the five states.
  // Growing a phoneme from 0.2 to 0.3 s gives the factor 1.5 without short states and 0.275 / 0.2
  // = 1.375 with them. At the minimum length of 25 ms the factor is 0 and each state gets 5 ms.
  const double w = ((o - l) - (beforeShort ? kPhonemeGap : 0.0)) / (s[i] - l);
  // Runs backwards from the new end, since each end is derived from the one after it. With the end
  // at 1.3, states of 0.04 and a factor of 1.5, the ends become 1.24, 1.18, 1.12 and 1.06.
  for (int k = 3; k >= 0; --k) v[k] = std::max(0.0, v[k + 1] - (before[k] * w + a));

  // The mirror case: the first four states of the next phoneme, with the fifth taking the rest up
  // to m.
  const double after[] = {s[i + 1] - s[i], s[i + 2] - s[i + 1], s[i + 3] - s[i + 2], s[i + 4] - s[i + 3]};
  const bool afterShort = std::any_of(std::begin(after), std::end(after), [](double d) { return d <= kShortState; });
  const double b = afterShort ? kStateGap : 0.0;
  const double vScale = ((m - o) - (afterShort ? kPhonemeGap : 0.0)) / (m - s[i]);
  // Runs forwards, as each end builds on the one before it.
  for (int k = 5; k <= 8; ++k) v[k] = std::max(0.0, after[k - 5] * vScale + b + v[k - 1]);

  // The copy has to come last, because both halves are computed from the old times through s. The
  // next drag step then rescales this result, not the timing at the press.
  if (buffer.is_valid_) {
    buffer.is_changed_ = true;
    std::copy(v.begin(), v.end(), buffer.times_.begin() + buffer.start_);
  }
}

void DurationPanel::mouseUp(const juce::MouseEvent& e) {
  value_label_.setVisible(false);
  if (ToolRole(control_panel_status_.edit_tool_, is_command_pressed_) == Role::kErase)
    FinishReset(e);
  else
    change_buffer_.reset();
  // Cleared only after FinishReset, which still needs the start tick and the marks.
  erase_start_tick_.reset();
  reset_indices_.clear();
  is_button_held_ = false;
  main_panel_status_.lane_selected_range_ = selected_range_;
}

void DurationPanel::FinishReset(const juce::MouseEvent& e) {
  // A lane that cannot be edited keeps its timing.
  if (!editable_ || !isEnabled() || !HasExtent()) return;
  // Covers the stretch between the last drag event and the release. It also makes a plain click
  // work as a sweep of zero length that resets moved boundaries close by.
  UpdateRemoveBuffer(e);
  if (reset_indices_.isEmpty() || !HasConsistentTimes()) return;
  const int lo = *std::min_element(reset_indices_.begin(), reset_indices_.end());
  const int hi = *std::max_element(reset_indices_.begin(), reset_indices_.end());
  // One write has to span all marks, so unmarked ends in between are sent with their edited times.
  // Marks 3, 4 and 7 write 3 to 7, with 5 and 6 unchanged.
  std::vector<double> values(edited_times_.begin() + lo, edited_times_.begin() + hi + 1);
  for (const int k : reset_indices_)
    values[static_cast<std::size_t>(k - lo)] = generated_times_[static_cast<std::size_t>(k)];
  duration_parameter_.ChangeElapsedTimeParameter(values, static_cast<std::size_t>(lo));
}

void DurationPanel::UpdateRemoveBuffer(const juce::MouseEvent& e) {
  const double pointer = TickAt(e.position.x);
  // Outside the lane only the start follows the pointer, so the path travelled there is not erased
  // when the pointer comes back.
  if (!erase_start_tick_ || !getLocalBounds().contains(e.getPosition())) {
    erase_start_tick_ = pointer;
    return;
  }
  // Marking compares the two timings entry by entry, so both must be held and of one size.
  if (!HasConsistentTimes()) return;
  const std::size_t n = edited_times_.size();
  const double lo = std::min(std::max(pointer, 0.0), std::max(*erase_start_tick_, 0.0));
  const double hi = std::max(std::max(pointer, 0.0), std::max(*erase_start_tick_, 0.0));
  std::size_t s = LowerEdited(SecondsOfTick(lo));
  std::size_t r = UpperEdited(SecondsOfTick(hi));
  // Widens the swept range by one boundary on each side if that boundary is less than 40 ticks
  // away, so the pointer need not cross it exactly.
  if (s > 0 && EditedTick(s - 1) + kNearTicks > lo) --s;
  if (r < n && EditedTick(r) - kNearTicks < hi) ++r;
  const bool allStates = e.position.y < getHeight() - kBottomBand && shows_state_lines_;
  const std::vector<double>& g = generated_times_;
  const std::vector<double>& ed = edited_times_;
  for (std::size_t i = s; i < r; ++i) {
    // Boundaries that already have the generated time are skipped. In the bottom band, or with
    // state lines hidden, a sweep starts only from phoneme ends, though the loops below may still
    // mark states.
    if (g[i] == ed[i] || !(allStates || IsPhonemeEnd(i))) continue;
    reset_indices_.addIfNotAlreadyThere(static_cast<int>(i));
    // Putting this end back moves it earlier, so earlier ends may now be too close. With generated
    // 1.1 here and the previous end edited to 1.09, 1.09 > 1.1 - 0.025 marks that one too; the
    // walk goes on until a gap suffices.
    if (ed[i] > g[i]) {
      for (std::size_t k = i; k >= 1 && ed[k - 1] > g[k] - kPhonemeGap; --k)
        reset_indices_.addIfNotAlreadyThere(static_cast<int>(k - 1));
    } else {
      // The same walk to the right, for an end that moves later when it is put back.
      for (std::size_t j = i + 1; j < n && ed[j] < g[j - 1] + kPhonemeGap; ++j)
        reset_indices_.addIfNotAlreadyThere(static_cast<int>(j));
    }
  }
  // The next step begins here, so consecutive drag events sweep the lane without gaps, while the
  // marks add up until the release.
  erase_start_tick_ = pointer;
}

juce::MouseCursor DurationPanel::getMouseCursor() {
  switch (CurrentRole()) {
    case Role::kMove:
      return is_grab_available_ ? juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor) : pen_cursor_;
    case Role::kErase: return erasor_cursor_;
    case Role::kSelection:
    case Role::kBulkSelection: return juce::MouseCursor::NormalCursor;
    case Role::kNone: break;
  }
  return Component::getMouseCursor();
}

void DurationPanel::paint(juce::Graphics& g) {
  if (!HasExtent() || !HasConsistentTimes()) return;
  // The working copy may stem from a timing of another length that has since been fetched anew;
  // DisplayedTick would then read past its end.
  if (change_buffer_ != nullptr && change_buffer_->times_.size() != edited_times_.size()) return;
  PaintBoundaries(g);
  PaintLabels(g);
  if (isEnabled()) PaintSelectedRange(g, getHeight(), 0);
}

void DurationPanel::PaintBoundaries(juce::Graphics& g) {
  const int start = main_panel_status_.display_start_;
  const int end = main_panel_status_.display_end_;
  const auto visible = [&](int tick) { return tick >= start && tick < end; };
  const auto h = static_cast<float>(getHeight());
  for (std::size_t i = 0; i < edited_times_.size(); ++i) {
    const bool phonemeEnd = IsPhonemeEnd(i);
    if (!phonemeEnd && !shows_state_lines_) continue;
    const int generated = GeneratedTick(i);
    const int edited = DisplayedTick(i);
    const juce::Colour generatedColour = phonemeEnd ? generated_phoneme_colour_ : generated_state_colour_;
    const juce::Colour editedColour = phonemeEnd ? edited_phoneme_colour_ : edited_state_colour_;
    const float xg = XOfTick(generated);
    const float xe = XOfTick(edited);
    g.setColour(generatedColour);
    // Compared in ticks, so a difference smaller than one tick is drawn as an unmoved boundary
    // with a single full-height line.
    if (edited == generated) {
      if (visible(generated)) g.fillRect(xg - 0.5f, 0.0f, 1.0f, h);
      continue;
    }
    // A moved boundary is drawn in three parts. At a height of 160 the generated line fills 0 to
    // 20, a slanted connector runs from 20 to 40 and the edited line fills the rest.
    if (visible(generated)) g.fillRect(xg - 0.5f, 0.0f, 1.0f, h / 8);
    if (visible(generated) || visible(edited)) g.drawLine(xg, h / 8, xe, h / 4, 1.0f);
    if (visible(edited)) {
      g.setColour(editedColour);
      g.fillRect(xe - 0.5f, h / 4, 1.0f, h - h / 4);
    }
  }
}

void DurationPanel::PaintLabels(juce::Graphics& g) {
  std::vector<std::string> phonemes;
  duration_parameter_.GetPhonemeSequence(phonemes);
  const std::size_t n = edited_times_.size();
  if (phonemes.size() < 3 || n < 10) return;
  const int start = main_panel_status_.display_start_;
  const int end = main_panel_status_.display_end_;
  const auto visible = [&](int tick) { return tick >= start && tick < end; };
  const int h = getHeight();
  g.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 15.0f, juce::Font::plain));
  // The first and last symbols get no label. Phoneme p runs from the end at 5p - 1 to the end at
  // 5p + 4, so p = 1 lies between indices 4 and 9, hence the minimum of ten times above.
  for (std::size_t p = 1; p + 1 < phonemes.size() && kStatesPerPhoneme * p + 4 < n; ++p) {
    const std::string& symbol = phonemes[p];
    if (symbol == "sil" || symbol == "pau" || symbol == "br") continue;
    // Taking the displayed ticks lets the labels follow a running move or a marked reset.
    const int first = DisplayedTick(kStatesPerPhoneme * p - 1);
    const int last = DisplayedTick(kStatesPerPhoneme * p + 4);
    if (!visible(first) && !visible(last)) continue;
    const float x1 = XOfTick(first);
    const float w = XOfTick(last) - x1 - 2.0f;
    // Two pixels are kept free before the next phoneme, so one that is no wider than that gets no
    // box.
    if (w <= 0.0f) continue;
    g.setColour(findColour(32));
    g.fillRect(x1, static_cast<float>(h - 40), w, 35.0f);
    g.setColour(findColour(juce::TextEditor::highlightedTextColourId));
    g.drawText(symbol, juce::Rectangle<float>(x1 + 2.0f, static_cast<float>(h - 40), w, 35.0f),
               juce::Justification::bottomLeft, true);
  }
}

bool DurationPanel::SelectedBoundaries(std::size_t& first, std::size_t& count) const {
  const std::size_t n = edited_times_.size();
  // Reads the held edited times without fetching them, so callers run HasConsistentTimes first.
  first = LowerEdited(SecondsOfTick(selected_range_.getStart()));
  if (first >= n) return false;
  const std::size_t upper = UpperEdited(SecondsOfTick(selected_range_.getEnd()));
  // The count can be 0 although the result is true: with ends at 1.0, 1.1 and 1.2 s, a range from
  // 1.02 to 1.08 s contains none.
  count = std::min(n - first, upper > first ? upper - first : 0);
  return true;
}

void DurationPanel::DeleteData() {
  if (selected_range_.isEmpty() || !HasConsistentTimes()) return;
  std::size_t i = 0;
  std::size_t size = 0;
  if (!SelectedBoundaries(i, size)) return;
  // Boundaries that would collide with a reset one go back as well.
  while (i >= 1 && edited_times_[i - 1] > generated_times_[i] - kPhonemeGap) {
    // The size grows along with the step to the left, so the right end of the range stays put.
    --i;
    ++size;
  }
  const std::size_t n = edited_times_.size();
  while (i + size < n && edited_times_[i + size] < generated_times_[i + size - 1] + kPhonemeGap) ++size;
  duration_parameter_.ChangeElapsedTimeParameter(
      std::vector<double>(generated_times_.begin() + static_cast<std::ptrdiff_t>(i),
                          generated_times_.begin() + static_cast<std::ptrdiff_t>(i + size)),
      i);
}

void DurationPanel::CopyData(Clipboard& clipboard) {
  std::size_t i = 0;
  std::size_t count = 0;
  if (!HasConsistentTimes() || !SelectedBoundaries(i, count)) return;
  std::vector<double> offsets(count);
  // Stores differences to the generated times instead of absolute times, so that the edit can be
  // applied to other phonemes.
  for (std::size_t k = 0; k < count; ++k) offsets[k] = edited_times_[i + k] - generated_times_[i + k];
  juce::ValueTree tree(kClipboardValueType);
  // Remembers which state of its phoneme the copy began with: boundary 7 is stored as 2, and
  // PasteData starts at the same state.
  tree.setProperty(Clipboard::DURATION_INDEX_NAME, static_cast<int>(i % kStatesPerPhoneme), nullptr);
  clipboard.Set(kClipboardId, tree, {{kClipboardId, offsets}});
}

void DurationPanel::CutData(Clipboard& clipboard) {
  // Copying comes first because the offsets describe the edits that the delete puts back.
  CopyData(clipboard);
  DeleteData();
}

void DurationPanel::PasteData(Clipboard& clipboard, double seconds) {
  if (!HasConsistentTimes()) return;
  int source = -1;
  juce::ValueTree tree;
  std::map<int, std::vector<double>> curves;
  clipboard.Get(source, tree, curves);
  std::vector<double> offsets = curves[kClipboardId];
  // A missing curve also ends here, since the map lookup creates an empty vector for an absent
  // key.
  if (offsets.empty() || source != kClipboardId || !tree.isValid()) return;
  const std::size_t n = generated_times_.size();
  const auto q = static_cast<std::size_t>(std::lower_bound(generated_times_.begin(), generated_times_.end(), seconds) -
                                          generated_times_.begin());
  // Rounds up to the start of a phoneme: q = 7 gives 11 / 5 = 2 and thus 10, while q = 5 stays 5.
  // With a stored position of 2, the first case pastes from index 12.
  const std::size_t c = (q + 4) / kStatesPerPhoneme * kStatesPerPhoneme;
  const int position = static_cast<int>(tree.getProperty(Clipboard::DURATION_INDEX_NAME));
  // A negative position would place the paste before the first boundary.
  if (position < 0) return;
  const std::size_t index = c + static_cast<std::size_t>(position);
  if (index + 1 >= n) return;
  // Cuts off what would reach the final boundary, because each pasted end needs a right neighbour.
  // With 15 times and index 12, five offsets shrink to two, for 12 and 13.
  if (index + offsets.size() + 1 > n) offsets.resize(n - index - 1);
  std::vector<double> results(offsets.size());
  bool changed = false;
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    const std::size_t at = index + k;
    const double previous = at < 1 ? 0.0 : generated_times_[at - 1];
    const double next = generated_times_[at + 1];
    const double candidate = generated_times_[at] + offsets[k];
    // An offset applies only if the end stays strictly between its generated neighbours. With
    // neighbours at 1.0 and 1.2, a generated 1.1 plus 0.15 gives 1.25, so that end keeps its
    // edited time.
    results[k] = previous < candidate && candidate < next ? candidate : edited_times_[at];
    changed = changed || results[k] != edited_times_[at];
  }
  // A paste that would alter nothing is not written, so it creates no change.
  if (changed) duration_parameter_.ChangeElapsedTimeParameter(results, index);
}

void DurationPanel::SelectAllData() {
  // Cleared first, so that an empty timing leaves nothing selected.
  selected_range_ = {-1, -1};
  GetElapsedTimeParameterIfNeeded();
  if (!edited_times_.empty()) selected_range_ = {0, EditedTick(edited_times_.size() - 1)};
  repaint();
}
