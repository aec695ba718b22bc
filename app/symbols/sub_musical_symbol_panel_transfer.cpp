// Dragging, copying and pasting the marks of a symbol lane.

#include <algorithm>
#include <cmath>

#include "app/symbols/sub_musical_symbol_panel.h"

namespace {

constexpr int kIndicatorColourId = 26;
const juce::Identifier kClock{"Clock"};
const juce::Identifier kTimeType{"Time"};
const juce::Identifier kKeyType{"Key"};

// Ticks of one measure of the time signature `mark`.
int MeasureLength(const juce::ValueTree& mark) {
  // A whole note is 3840 ticks, split here by the beat type: 6/8 gives 6 * 3840 / 8 = 2880. A beat
  // type of zero or less gives 0 instead of a division by zero.
  const int beatType = mark["BeatType"];
  return beatType > 0 ? static_cast<int>(mark["Beats"]) * 3840 / beatType : 0;
}

// Works on a deep copy because ValueTree handles share their data: setting the clock on the
// label's own mark would alter it in place, outside the mark interface.
juce::ValueTree WithClock(const juce::ValueTree& mark, int clock) {
  juce::ValueTree copy = mark.createCopy();
  copy.setProperty(kClock, clock, nullptr);
  return copy;
}

}  // namespace

// Starts one drag for the whole selection. The description carries just the index of the label
// under the mouse, which becomes the anchor from which the indicator and the drop measure the
// shift.
void SubMusicalSymbolPanel::mouseDrag(const juce::MouseEvent& e) {
  if (e.mods.isPopupMenu() || !e.mouseWasDraggedSinceMouseDown()) return;
  if (isDragAndDropActive()) {
    repaint();
    return;
  }
  if (std::none_of(labels_.begin(), labels_.end(), [](const std::unique_ptr<MarkLabel>& l) { return l->selected; }))
    return;
  const int index = LabelIndexOf(e.eventComponent);
  if (index >= 0 && labels_[static_cast<size_t>(index)]->selected) {
    // Without an image JUCE would take a snapshot of the source component, so a single pixel is
    // passed.
    juce::Image image(juce::Image::RGB, 1, 1, true);
    startDragging(index, this, juce::ScaledImage(image, 1.0), false);
  }
  repaint();
}

bool SubMusicalSymbolPanel::isInterestedInDragSource(const SourceDetails&) { return true; }

bool SubMusicalSymbolPanel::shouldDrawDragImageWhenOver() { return false; }

void SubMusicalSymbolPanel::PaintMarkPositionIndicator(juce::Graphics& g, juce::Point<int> mouse,
                                                       const juce::var& description) const {
  if (mouse.x < 0 || mouse.x >= getWidth() || mouse.y < 0 || mouse.y >= getHeight()) return;
  if (!description.isInt() || static_cast<int>(description) < 0 ||
      static_cast<int>(description) >= static_cast<int>(labels_.size()))
    return;
  const std::optional<int> drop = ClockAt(static_cast<float>(mouse.x));
  if (!drop) return;
  const int anchor = ClockOfLabel(description);
  g.setColour(findColour(kIndicatorColourId));
  for (const std::unique_ptr<MarkLabel>& label : labels_) {
    if (!label->selected) continue;
    const int clock = ClockOf(label->mark);
    // These are the same shifts as in DropTargets; change both together, or the bars and the
    // landing clocks drift apart.
    const int landing = setting_.moveByMeasure ? MeasureShift(clock, anchor, *drop)
                                               : TickShift(clock, anchor, Quantise(*drop));
    g.fillRect(juce::Rectangle<float>(XOfClock(landing), 0.0f, 2.0f, static_cast<float>(getHeight())));
  }
}

void SubMusicalSymbolPanel::itemDropped(const SourceDetails& details) {
  if (details.sourceComponent.get() != this || !details.description.isInt()) return;
  const int dragged = details.description;
  // The labels can be rebuilt while a drag is under way, so the index is checked against the
  // present list. Passing also proves the list is not empty, which labels_.front() below relies
  // on.
  if (dragged < 0 || dragged >= static_cast<int>(labels_.size())) return;
  const std::optional<int> drop = ClockAt(static_cast<float>(details.localPosition.x));
  if (!drop) return;
  // Alt is read at the moment of the drop, so the choice between copy and move does not depend on
  // how the drag began.
  const bool copy = juce::ModifierKeys::currentModifiers.isAltDown();
  // Both target functions pick marks by their selected flag, so the first mark must lose it before
  // they run. For a copy it stays selected, as the original keeps its place.
  if (!copy && labels_.front()->selected) {
    // The lane's first mark never moves.
    labels_.front()->selected = false;
    labels_.front()->repaint();
    sendChangeMessage();
  }
  const auto [indices, copies] = mark_id_ == kTimeType ? MeasureMapTargets(dragged, *drop, copy)
                                                       : DropTargets(dragged, *drop, copy);
  if (copy)
    marks_.AddMarks(copies, KeyFlag());
  else
    marks_.ChangeMarks(indices, copies, KeyFlag());
}

// The two lists run in parallel: each index belongs to the mark at the same position. In tick mode
// the drop point is quantised, not the single marks.
std::pair<std::vector<int>, std::vector<juce::ValueTree>> SubMusicalSymbolPanel::DropTargets(int dragged, int drop,
                                                                                              bool) const {
  const int anchor = ClockOfLabel(dragged);
  std::pair<std::vector<int>, std::vector<juce::ValueTree>> targets;
  for (size_t i = 0; i < labels_.size(); ++i) {
    if (!labels_[i]->selected) continue;
    const int clock = ClockOf(labels_[i]->mark);
    const int landing = setting_.moveByMeasure ? MeasureShift(clock, anchor, drop)
                                               : TickShift(clock, anchor, Quantise(drop));
    targets.first.push_back(static_cast<int>(i));
    targets.second.push_back(WithClock(labels_[i]->mark, landing));
  }
  return targets;
}

// Counts in measures rather than ticks, since moving a time signature changes the length of the
// measures after it. Marks are first assigned to measures, then clocks are summed from zero. With
// 4/4 at measure 0, 3/4 at measure 2 and 6/8 moved from measure 4 to 5, the 6/8 lands at 2 * 3840
// + 3 * 2880 = 16320.
std::pair<std::vector<int>, std::vector<juce::ValueTree>> SubMusicalSymbolPanel::MeasureMapTargets(int dragged,
                                                                                                    int drop,
                                                                                                    bool copy) const {
  const TimeSignatureTrack& beats = *score_.time_signature_track_;
  const auto measureOf = [&](size_t i) {
    return static_cast<int>(std::floor(beats.GetMeasureIndex(ClockOf(labels_[i]->mark))));
  };
  // Measure indices have fractions, so the shift is rounded to whole measures: from 2.0 to 4.6
  // gives 3.
  const int d = static_cast<int>(std::round(beats.GetMeasureIndex(drop) - beats.GetMeasureIndex(ClockOfLabel(dragged))));

  // Which label ends up in each measure; a moved mark displaces one that stays.
  std::vector<int> slots;
  // The measure must not be negative, as the cast would turn it into a huge size.
  const auto take = [&slots](int measure, int label, bool force) {
    if (static_cast<size_t>(measure) >= slots.size()) slots.resize(static_cast<size_t>(measure) + 1, -1);
    int& slot = slots[static_cast<size_t>(measure)];
    if (slot == -1 || force) slot = label;
  };
  // A copy leaves the originals in place, so they claim their measures before the shifted marks
  // do.
  if (copy)
    for (size_t i = 0; i < labels_.size(); ++i) take(measureOf(i), static_cast<int>(i), true);
  // Runs backwards so that, of several selected marks falling into one measure, the lowest index
  // is written last and wins.
  for (size_t i = labels_.size(); i-- > 0;) {
    const bool moved = labels_[i]->selected;
    take(std::max(0, measureOf(i) + (moved ? d : 0)), static_cast<int>(i), moved);
  }

  // The clock of each filled measure, counting measures in the time signature that governs them.
  std::vector<std::optional<juce::int64>> slotClocks(slots.size());
  int beatsAtZero = 4, beatTypeAtZero = 4;
  beats.GetTimeSignature(0, beatsAtZero, beatTypeAtZero);
  juce::int64 length = beatTypeAtZero > 0 ? beatsAtZero * 3840 / beatTypeAtZero : 0;
  juce::int64 running = 0;
  size_t previous = 0;
  for (size_t m = 0; m < slots.size(); ++m) {
    if (slots[m] == -1) continue;
    // Here the length is still that of the previous filled measure, so it must be replaced after
    // this sum, not before.
    running += static_cast<juce::int64>(m - previous) * length;
    slotClocks[m] = running;
    length = MeasureLength(labels_[static_cast<size_t>(slots[m])]->mark);
    previous = m;
  }

  std::pair<std::vector<int>, std::vector<juce::ValueTree>> targets;
  for (size_t i = 0; i < labels_.size(); ++i) {
    if (!labels_[i]->selected) continue;
    // A mark shifted to before measure 0 is left out, so the result can be shorter than the
    // selection.
    const int m = measureOf(i) + d;
    if (m < 0 || static_cast<size_t>(m) >= slots.size() || !slotClocks[static_cast<size_t>(m)]) continue;
    const juce::int64 clock = *slotClocks[static_cast<size_t>(m)];
    if (clock > std::numeric_limits<int>::max()) continue;
    targets.first.push_back(static_cast<int>(i));
    targets.second.push_back(WithClock(labels_[i]->mark, static_cast<int>(clock)));
  }
  return targets;
}

void SubMusicalSymbolPanel::CopyData(Clipboard& clipboard) {
  juce::ValueTree clip("ClipboardValue");
  // A ValueTree node has one parent at most, so copies go into the clip. Their clocks stay
  // absolute until PasteData shifts them. With nothing selected the clipboard keeps its content.
  for (const std::unique_ptr<MarkLabel>& label : labels_)
    if (label->selected) clip.appendChild(label->mark.createCopy(), nullptr);
  if (clip.getNumChildren() > 0) clipboard.Set(setting_.clipboardId, clip, {});
}

void SubMusicalSymbolPanel::PasteData(Clipboard& clipboard, double seconds) {
  if (!editable_) return;
  int source = -1;
  juce::ValueTree clip;
  std::map<int, std::vector<double>> curves;
  clipboard.Get(source, clip, curves);
  // The id ties a clip to its kind of lane; one copied under another id is ignored.
  if (source != setting_.clipboardId || clip.getNumChildren() == 0) return;
  const int position = score_.tempo_track_->SecondsToTicks(seconds);
  const int target = setting_.moveByMeasure ? MeasureStart(position) : Quantise(position);
  // The earliest mark is the anchor, found by scanning so that the order within the clip does not
  // matter.
  int anchor = ClockOf(clip.getChild(0));
  for (const juce::ValueTree& mark : clip) anchor = std::min(anchor, ClockOf(mark));
  std::vector<juce::ValueTree> copies;
  for (const juce::ValueTree& mark : clip) {
    const int clock = ClockOf(mark);
    // Key signatures shift by measures whatever the setting says; other marks shift by ticks, even
    // when the target is a measure start.
    copies.push_back(WithClock(mark, mark_id_ == kKeyType ? MeasureShift(clock, anchor, target)
                                                          : TickShift(clock, anchor, target)));
  }
  marks_.AddMarks(copies, KeyFlag());
}
