/*
 * Turns presses and drags of the bulk tool into one tick range on the shared main panel status and
 * draws that range as a band. A lane's RangeSelector passes the event to PressAt or DragTo, which
 * snap it through GetScoreBasedPosition and publish the range. A press must come before a drag,
 * since it fixes the anchor that drags extend. Copy and delete read the published range, not the
 * anchor, and leave the work on the track to the wrapper.
 */
#include "app/editor_foundation/collective_selection_panel.h"

#include <algorithm>
#include <cmath>

#include "app/document/singer_tags.h"
#include "app/editor_foundation/clipboard.h"

namespace {

// The end is exclusive: a note at 480 lasting 240 ends at 720, the first tick it no longer covers.
int EndOf(const juce::ValueTree& note) {
  return ClockOf(note) + static_cast<int>(note.getProperty(ATTRIBUTE_DURATION));
}

}  // namespace

void CollectiveSelectionPanel::RangeSelector::UpdateCollectiveSelectedRangeWithMouseDown(const juce::MouseEvent& e) {
  if (collective_selection_panel_ != nullptr) collective_selection_panel_->PressAt(e);
}

void CollectiveSelectionPanel::RangeSelector::UpdateCollectiveSelectedRangeWithMouseDrag(const juce::MouseEvent& e) {
  if (collective_selection_panel_ != nullptr) collective_selection_panel_->DragTo(e);
}

CollectiveSelectionPanel::CollectiveSelectionPanel(DWSingerWrapper& wrapper, const Score& score,
                                                   const ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus,
                                                   bool editable)
    : ClippedField(0.0),
      editable_(editable),
      wrapper_(wrapper),
      score_(score),
      control_panel_status_(controlStatus),
      main_panel_status_(mainStatus) {
  // Lets the mouse through to the lanes below, which send it back by way of RangeSelector;
  // otherwise this layer would swallow the input of the other tools as well.
  setInterceptsMouseClicks(false, false);
}

double CollectiveSelectionPanel::GetScoreBasedPosition(juce::Point<float> p, bool quantise) const {
  const int start = main_panel_status_.display_start_;
  const int span = main_panel_status_.display_end_ - start;
  const int width = getWidth();
  // Before the first layout the view or the panel has no extent; the view start is the only sound answer.
  if (span <= 0 || width <= 0) return start;
  const double x = std::clamp(static_cast<double>(p.x), 0.0, static_cast<double>(width));
  // The unsnapped tick stays the reference: each candidate below is judged by its distance from
  // it, not from the grid line.
  const double raw = start + x / (static_cast<double>(width) / span);

  double grid = raw;
  if (quantise) {
    const int length = control_panel_status_.quantization_.ticks;
    const double unit = length == 0 ? 1.0 : static_cast<double>(length);
    grid = std::trunc(unit * std::round(raw / unit));
  }

  const NoteTrack& notes = score_.note_track_;
  int index = -1;
  const juce::ValueTree before = notes.GetEvent(static_cast<int>(raw), index);
  double result = grid;
  if (before.isValid()) {
    const double s = ClockOf(before);
    // A negative duration counts as zero length, so e never lies before s.
    const double e = std::max(EndOf(before), ClockOf(before));
    // A grid line inside the note is dropped in favour of the note's nearer end: for a note from
    // 480 to 720, raw 500 gives 480 and raw 610 gives 720, with a tie going to the start.
    // Otherwise the note's end wins only if it is strictly nearer than the grid line.
    if (s <= grid && grid < e)
      result = std::abs(s - raw) > std::abs(e - raw) ? e : s;
    else
      result = std::abs(e - raw) < std::abs(grid - raw) ? e : grid;
  }
  const juce::ValueTree after = notes.CreateCopyOfEvent(index + 1);
  // The following note's start must also be strictly nearer: with raw 900 and a result of 960, a
  // note at 930 gives 930.
  if (after.isValid() && std::abs(result - raw) > std::abs(ClockOf(after) - raw)) result = ClockOf(after);
  return result;
}

bool CollectiveSelectionPanel::Accepts(const juce::MouseEvent& e) const {
  // Only PressAt updates the hidden flag, so a drag that began with the command key stays ignored
  // even after the key is released.
  return !hidden_by_command_press_ && control_panel_status_.edit_tool_ == kBulkSelectionTool && editable_ &&
         !e.mods.isPopupMenu();
}

int CollectiveSelectionPanel::SnappedTick(const juce::MouseEvent& e) {
  // The event arrives in the lane's coordinates and is converted to this panel's. Alt turns off
  // the grid only; note boundaries still attract the position.
  return static_cast<int>(GetScoreBasedPosition(e.getEventRelativeTo(this).position, !e.mods.isAltDown()));
}

void CollectiveSelectionPanel::PressAt(const juce::MouseEvent& e) {
  const bool hidden = e.mods.isCommandDown();
  // Has to run before Accepts, which tests this flag; that way a press without the command key
  // shows the band again and sets the range in the same call.
  if (hidden != hidden_by_command_press_) {
    hidden_by_command_press_ = hidden;
    repaint();
  }
  if (!Accepts(e)) return;
  const int t = SnappedTick(e);
  juce::Range<int> range;
  if (e.mods.isShiftDown()) {
    // The anchor itself stays put: after a plain press at 480, a shift-press at 960 gives 480 to
    // 960, and another at 240 gives 240 to 480.
    range = {std::min(anchor_.getStart(), t), std::max(anchor_.getEnd(), t)};
  } else {
    anchor_ = {t, t};
    range = anchor_;
  }
  main_panel_status_.SetCollectiveSelectedRangeX(range);
}

void CollectiveSelectionPanel::DragTo(const juce::MouseEvent& e) {
  if (!Accepts(e)) return;
  const int t = SnappedTick(e);
  // Starts from the anchor on each event, not from the last range, so dragging back shrinks the
  // selection again.
  int lo = std::min(anchor_.getStart(), t);
  int hi = std::max(anchor_.getEnd(), t);
  const NoteTrack& notes = score_.note_track_;

  // Both ends grow to cover whole notes.
  int index = -1;
  juce::ValueTree first = notes.GetEvent(lo, index);
  if (!first.isValid() || EndOf(first) < lo) first = notes.CreateCopyOfEvent(index + 1);
  // The start moves only if it lies inside a note: for one from 480 to 720, lo = 600 becomes 480,
  // while lo = 720 stays because the note has ended there.
  if (first.isValid() && ClockOf(first) <= lo && lo < EndOf(first)) {
    lo = ClockOf(first);
    hi = std::max(hi, lo);
  }
  const juce::ValueTree last = notes.GetEvent(hi, index);
  // The mirror case leaves out a note that only begins at hi: for one from 480 to 720, hi = 480
  // stays and hi = 600 becomes 720.
  if (last.isValid() && ClockOf(last) < hi && hi <= EndOf(last)) {
    hi = EndOf(last);
    lo = std::min(lo, hi);
  }
  main_panel_status_.SetCollectiveSelectedRangeX({lo, hi});
  repaint();
}

void CollectiveSelectionPanel::CutData(Clipboard& clipboard) {
  // Copying comes first, because DeleteData empties the very range that CopyData reads.
  CopyData(clipboard);
  DeleteData();
}

void CollectiveSelectionPanel::CopyData(Clipboard& clipboard) {
  juce::ValueTree clip(TAG_CLIPBOARD_VALUE);
  const juce::Range<int> range = main_panel_status_.collective_selected_range_;
  if (!range.isEmpty()) wrapper_.CopyCollectiveSelection(range, clip);
  // With nothing copied, the clipboard keeps its earlier clip.
  if (clip.getNumChildren() > 0) clipboard.Set(CLIP_SOURCE_ID, clip, {});
}

void CollectiveSelectionPanel::PasteData(Clipboard& clipboard, double seconds) {
  int source = -1;
  juce::ValueTree clip;
  std::map<int, std::vector<double>> curves;
  clipboard.Get(source, clip, curves);
  // The source is still -1 if the clipboard was never set, so that case is turned away here
  // together with clips that carry another lane's id.
  if (source != CLIP_SOURCE_ID || !clip.isValid() || clip.getNumChildren() == 0) return;
  wrapper_.PasteCollectiveSelection(clip, score_.tempo_track_->SecondsToTicks(seconds), keep_tempo_);
}

void CollectiveSelectionPanel::DeleteData() {
  // Deleting is a replacement by no content, which the invalid tree stands for.
  wrapper_.ChangeCollectiveSelection({main_panel_status_.collective_selected_range_}, juce::ValueTree(), keep_tempo_);
}

void CollectiveSelectionPanel::SelectAllData() {
  double seconds = 0.0;
  const int end = wrapper_.GetEndTime(seconds) ? score_.tempo_track_->SecondsToTicks(seconds) : 0;
  // The anchor is not moved, so a later shift-press extends from the last plain press and not from
  // this selection.
  main_panel_status_.SetCollectiveSelectedRangeX({0, std::max(end, 0)});
}

void CollectiveSelectionPanel::CollectiveSelectedRangeChanged(const juce::Range<int>&) { repaint(); }

bool CollectiveSelectionPanel::TickToX(int tick, double& x) const {
  const int start = main_panel_status_.display_start_;
  const int span = main_panel_status_.display_end_ - start;
  if (span <= 0 || getWidth() <= 0) return false;
  // The cast comes first so that the product is formed in double; 10,000,000 ticks times 1,000
  // pixels would overflow an int.
  x = static_cast<double>(tick - start) * getWidth() / span;
  return true;
}

void CollectiveSelectionPanel::paint(juce::Graphics& g) {
  if (!isEnabled() || hidden_by_command_press_ || control_panel_status_.edit_tool_ != kBulkSelectionTool) return;
  const juce::Range<int> range = main_panel_status_.collective_selected_range_;
  double start = 0.0;
  double end = 0.0;
  if (!TickToX(range.getStart(), start) || !TickToX(range.getEnd(), end)) return;
  const float width = static_cast<float>(getWidth());
  const float height = static_cast<float>(getHeight());
  const float x1 = static_cast<float>(start);
  const float x2 = static_cast<float>(end);
  const float left = std::max(x1, 0.0f);
  const float right = std::min(x2, width);
  if (right > left) {
    g.setColour(juce::Colours::darkgrey.withAlpha(static_cast<juce::uint8>(0x80)));
    g.fillRect(left - 0.5f, 0.0f, right - left, height);
  }
  // Drawn outside the width test above, so the empty range left by a plain press still shows as a
  // line, unlike in BasePanel::PaintSelectedRange. An end exactly on the panel's edge gets no
  // line.
  g.setColour(juce::Colours::cyan);
  if (x1 > 0.0f && x1 < width) g.fillRect(x1 - 0.5f, 0.0f, 1.0f, height);
  if (x2 > 0.0f && x2 < width) g.fillRect(x2 - 0.5f, 0.0f, 1.0f, height);
}
