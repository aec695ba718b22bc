/*
 * Shows one lane of marks as labels and turns mouse, menu and text input into calls on marks_.
 * InitializeMarks builds the labels and UpdateMarkPosition places and shows them. The selection
 * lives in the labels, so it crosses a rebuild as clocks in reselect_clocks_, while
 * pending_edit_clock_ remembers a new mark until its label is placed. Label indices are passed on
 * as mark indices, so labels_ must keep the track's order. Index 0 is kept out of every deletion
 * here.
 */
#include "app/symbols/sub_musical_symbol_panel.h"

#include <algorithm>
#include <cmath>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/editor_foundation/zelbrook_styles.h"
#include "app/services/config.h"

namespace {

constexpr int kTopLineColourId = 21;
constexpr int kLabelWidth = 40;
const juce::Identifier kClock{"Clock"};
const juce::Identifier kKeyType{"Key"};

enum CommandIds {
  kInsertMeasure = 25,
  kInsertMeasures = 26,
  kBatchLyricEntry = 10,
  kProperty = 12,
  kDelete = 4098,
  kCut = 4099,
  kCopy = 4100,
  kPaste = 4101,
  kSelectAll = 4102,
};

void AddCommand(juce::PopupMenu& menu, juce::ApplicationCommandManager& manager, int id) {
  menu.addCommandItem(&manager, id, juce::translate(manager.getNameOfCommand(id)));
}

}  // namespace

SubMusicalSymbolPanel::SubMusicalSymbolPanel(const juce::String& name, IMusicalMark& marks, bool editable,
                                             const Score& score, const EventTrack& track,
                                             const juce::Identifier& markId, const juce::Range<int>& displayRange,
                                             const ControlPanelStatus& controlStatus,
                                             juce::ApplicationCommandManager& commandManager,
                                             SubMusicSymbolSetting setting)
    : juce::Component(name),
      showMenu([](juce::PopupMenu menu, const juce::PopupMenu::Options& options) {
        menu.showMenuAsync(options);
      }),
      marks_(marks),
      score_(score),
      editable_(editable),
      track_(track),
      mark_id_(markId),
      display_range_(displayRange),
      control_status_(controlStatus),
      command_manager_(commandManager),
      setting_(std::move(setting)) {
  InitializeMarks();
}

SubMusicalSymbolPanel::~SubMusicalSymbolPanel() { DetachLabels(); }

void SubMusicalSymbolPanel::DetachLabels() {
  for (const std::unique_ptr<MarkLabel>& label : labels_) {
    label->removeMouseListener(this);
    label->removeListener(this);
    removeChildComponent(label.get());
  }
  labels_.clear();
}

void SubMusicalSymbolPanel::InitializeMarks() {
  DetachLabels();
  bool reselected = false;
  for (const juce::ValueTree& event : track_.events_) {
    // Events of another type or without an integer clock get no label.
    if (!event.hasType(mark_id_) || !event[kClock].isInt()) continue;
    auto label = std::make_unique<MarkLabel>(event, setting_.getText);
    // Nested too, so that the events of the label's text editor reach the lane.
    label->addMouseListener(this, true);
    label->addListener(this);
    // In lanes with a chooser a double-click opens that instead of the label's text editor.
    if (setting_.addPopupItem) label->setEditable(false, false, false);
    // Added hidden; UpdateMarkPosition shows the label once it has a place.
    addChildComponent(label.get());
    // Matched by clock, because the labels that held the selection are gone by now.
    if (std::find(reselect_clocks_.begin(), reselect_clocks_.end(), ClockOf(event)) != reselect_clocks_.end()) {
      label->selected = true;
      reselected = true;
    }
    labels_.push_back(std::move(label));
  }
  if (reselected) sendChangeMessage();
  // Used up here, so that a later rebuild does not bring back an old selection.
  reselect_clocks_.clear();
}

void SubMusicalSymbolPanel::UpdateMarkPosition() {
  for (size_t i = 0; i < labels_.size(); ++i) {
    MarkLabel& label = *labels_[i];
    const juce::var clock = label.mark[kClock];
    // The range excludes its end, so a mark exactly at the right edge is hidden.
    if (!HasGeometry() || !label.mark.hasType(mark_id_) || !clock.isInt() ||
        !display_range_.contains(static_cast<int>(clock))) {
      label.setVisible(false);
      continue;
    }
    label.setBounds(juce::roundToInt(XOfClock(clock)), 0, kLabelWidth, getHeight());
    label.setVisible(true);
    // Set by AddMarkAt. The editor is opened only here, where the new label is placed and visible,
    // and the reset to -1 makes it open once.
    if (static_cast<int>(clock) == pending_edit_clock_) {
      label.selected = true;
      label.repaint();
      OpenEditor(static_cast<int>(i));
      pending_edit_clock_ = -1;
      sendChangeMessage();
    }
  }
}

void SubMusicalSymbolPanel::SetEditable(bool editable) {
  editable_ = editable;
  setEnabled(editable);
  // Locking the lane drops the selection; unlocking leaves it as it is.
  if (!editable)
    for (const std::unique_ptr<MarkLabel>& label : labels_) {
      label->selected = false;
      label->repaint();
    }
  repaint();
}

void SubMusicalSymbolPanel::StoreSelectedState() {
  reselect_clocks_.clear();
  for (const std::unique_ptr<MarkLabel>& label : labels_)
    if (label->selected) reselect_clocks_.push_back(ClockOf(label->mark));
}

std::pair<std::vector<juce::ValueTree>, std::vector<int>> SubMusicalSymbolPanel::GetSelectedSymbols() const {
  std::pair<std::vector<juce::ValueTree>, std::vector<int>> selected;
  for (size_t i = 0; i < labels_.size(); ++i) {
    if (!labels_[i]->selected) continue;
    // Copies, so that the caller can alter them without touching the track. The two lists run in
    // parallel: marks and their indices.
    selected.first.push_back(labels_[i]->mark.createCopy());
    selected.second.push_back(static_cast<int>(i));
  }
  return selected;
}

void SubMusicalSymbolPanel::UpdateMarkSelected(juce::Range<int> range) {
  if (!setting_.rangeSelectable) return;
  // If a measure-bound lane gets a range with an end inside a measure, this is false and the loop
  // below deselects all marks.
  const bool onMeasures =
      !setting_.moveByMeasure || (MeasureStart(range.getStart()) == range.getStart() &&
                                  MeasureStart(range.getEnd()) == range.getEnd());
  for (const std::unique_ptr<MarkLabel>& label : labels_) {
    label->selected = onMeasures && range.contains(ClockOf(label->mark));
    label->repaint();
  }
}

void SubMusicalSymbolPanel::SelectAllData() {
  for (const std::unique_ptr<MarkLabel>& label : labels_) {
    label->selected = true;
    label->repaint();
  }
  sendChangeMessage();
}

void SubMusicalSymbolPanel::DeleteData() {
  if (!editable_) return;
  std::vector<int> indices;
  // Starts at 1, so the first mark stays even when selected, and the lane keeps its opening value.
  for (size_t i = 1; i < labels_.size(); ++i)
    if (labels_[i]->selected) indices.push_back(static_cast<int>(i));
  if (!indices.empty()) marks_.DeleteMarks(indices, mark_id_, KeyFlag());
}

// Guards the divisions by the range's length and by PixelsPerClock.
bool SubMusicalSymbolPanel::HasGeometry() const {
  return getWidth() > 0 && display_range_.getEnd() > display_range_.getStart();
}

float SubMusicalSymbolPanel::PixelsPerClock() const {
  return static_cast<float>(getWidth()) / static_cast<float>(display_range_.getLength());
}

float SubMusicalSymbolPanel::XOfClock(int clock) const {
  return PixelsPerClock() * static_cast<float>(clock - display_range_.getStart());
}

std::optional<int> SubMusicalSymbolPanel::ClockAt(float x) const {
  if (!HasGeometry()) return std::nullopt;
  // With 400 pixels for clocks 0 to 4000 a clock is 0.1 pixels wide, so x = 50 gives 500.
  return static_cast<int>(static_cast<float>(display_range_.getStart()) + x / PixelsPerClock());
}

int SubMusicalSymbolPanel::Quantise(int clock) const {
  const int ticks = control_status_.quantization_.ticks;
  // Zero ticks means no grid, and a step of 1 leaves the clock alone. With 240 ticks, clock 620
  // goes to 720.
  const double q = ticks == 0 ? 1.0 : static_cast<double>(ticks);
  return static_cast<int>(std::round(static_cast<double>(clock) / q) * q);
}

int SubMusicalSymbolPanel::MeasureStart(int clock) const {
  const TimeSignatureTrack& beats = *score_.time_signature_track_;
  // The measure index has a fraction: a clock halfway through measure 3 has index 3.5 and goes
  // back to the start of measure 3.
  return beats.GetMeasureClock(static_cast<int>(std::floor(beats.GetMeasureIndex(clock))));
}

int SubMusicalSymbolPanel::MeasureShift(int clock, int anchor, int target) const {
  const TimeSignatureTrack& beats = *score_.time_signature_track_;
  // The distance is rounded to whole measures: from index 1.2 to 3.0 is 1.8, so 2. A clock at
  // index 4.5 then moves to the start of measure 6, losing its offset within the measure.
  const int d = static_cast<int>(std::round(beats.GetMeasureIndex(target) - beats.GetMeasureIndex(anchor)));
  return beats.GetMeasureClock(static_cast<int>(std::floor(beats.GetMeasureIndex(clock))) + d);
}

int SubMusicalSymbolPanel::TickShift(int clock, int anchor, int target) {
  // Computed in 64 bits so that the sum cannot overflow, then limited to valid clocks: 100 moved
  // from 500 to 200 would be -200 and becomes 0.
  const juce::int64 shifted = static_cast<juce::int64>(clock) + target - anchor;
  return static_cast<int>(std::clamp<juce::int64>(shifted, 0, std::numeric_limits<int>::max()));
}

bool SubMusicalSymbolPanel::KeyFlag() const {
  // Only the key lane can pass true, and only while the setting is on.
  return mark_id_ == kKeyType && Config::GetInstance().GetAdjustingBackgroundAndLyrics();
}

int SubMusicalSymbolPanel::LabelIndexOf(const juce::Component* component) const {
  // Climbs through the parents, because events can come from a text editor inside a label. Gives
  // -1 for the lane itself.
  for (; component != nullptr && component != this; component = component->getParentComponent())
    for (size_t i = 0; i < labels_.size(); ++i)
      if (labels_[i].get() == component) return static_cast<int>(i);
  return -1;
}

int SubMusicalSymbolPanel::ClockOfLabel(int index) const { return ClockOf(labels_[static_cast<size_t>(index)]->mark); }

void SubMusicalSymbolPanel::OpenEditor(int index) {
  MarkLabel& label = *labels_[static_cast<size_t>(index)];
  if (!setting_.addPopupItem) {
    label.showEditor();
    return;
  }
  juce::PopupMenu menu;
  const int clock = ClockOf(label.mark);
  setting_.addPopupItem(menu, marks_, label.mark, index,
                        [safe = juce::Component::SafePointer(this), clock] {
                          if (safe != nullptr) safe->reselect_clocks_ = {clock};
                        });
  showMenu(menu, juce::PopupMenu::Options()
                     .withParentComponent(findParentComponentOfClass<juce::AudioProcessorEditor>())
                     .withTargetComponent(&label));
}

void SubMusicalSymbolPanel::mouseDown(const juce::MouseEvent& e) {
  if (!editable_) return;
  const int index = LabelIndexOf(e.eventComponent);
  const bool popup = e.mods.isPopupMenu();
  if (index < 0) {
    // A right-click on empty lane keeps the selection, so the menu's commands can still act on it;
    // a plain click clears it.
    if (popup) return;
    for (const std::unique_ptr<MarkLabel>& label : labels_) {
      label->selected = false;
      label->repaint();
    }
    sendChangeMessage();
    return;
  }
  const int tool = control_status_.edit_tool_;
  const bool command = e.mods.isCommandDown();
  // Tool 4 erases unless the command key is held, and tools 2 and 3 erase only while it is held.
  const bool erases = (tool == 4 && !command) || ((tool == 2 || tool == 3) && command);
  if (erases) {
    if (popup || index == 0) return;
    DeleteLabelsOrMark(index);
    sendChangeMessage();
    return;
  }
  SelectOnPress(e, index);
}

void SubMusicalSymbolPanel::DeleteLabelsOrMark(int index) {
  // Erasing an unselected mark removes just that one; erasing a selected mark removes the whole
  // selection apart from the first mark.
  if (!labels_[static_cast<size_t>(index)]->selected) {
    marks_.DeleteMark(index, mark_id_, KeyFlag());
    return;
  }
  std::vector<int> indices;
  for (size_t i = 1; i < labels_.size(); ++i)
    if (labels_[i]->selected) indices.push_back(static_cast<int>(i));
  marks_.DeleteMarks(indices, mark_id_, KeyFlag());
}

void SubMusicalSymbolPanel::SelectOnPress(const juce::MouseEvent& e, int index) {
  const bool popup = e.mods.isPopupMenu();
  MarkLabel& pressed = *labels_[static_cast<size_t>(index)];
  if (e.mods.isShiftDown()) {
    if (popup) return;
    // Selects the whole span between the outermost selected marks and the pressed one: with 2 and
    // 5 selected, pressing 8 selects 2 to 8.
    int low = index, high = index;
    for (int i = 0; i < static_cast<int>(labels_.size()); ++i) {
      if (!labels_[static_cast<size_t>(i)]->selected) continue;
      low = std::min(low, i);
      high = std::max(high, i);
    }
    for (int i = low; i <= high; ++i) {
      labels_[static_cast<size_t>(i)]->selected = true;
      labels_[static_cast<size_t>(i)]->repaint();
    }
  } else if (e.mods.isCommandDown()) {
    if (popup) return;
    pressed.selected = !pressed.selected;
  } else if (!pressed.selected) {
    // Reached only for an unselected mark. Pressing one that is already selected keeps the group
    // together.
    for (const std::unique_ptr<MarkLabel>& label : labels_) {
      if (label->selected) label->repaint();
      label->selected = false;
    }
    pressed.selected = true;
  }
  pressed.repaint();
  sendChangeMessage();
}

void SubMusicalSymbolPanel::mouseUp(const juce::MouseEvent& e) {
  if (!e.mods.isPopupMenu() || e.mouseWasDraggedSinceMouseDown() || !editable_) return;
  // The lane also hears its labels' text editors; a right-click there does not open the lane's
  // menu.
  if (dynamic_cast<juce::TextEditor*>(e.eventComponent) != nullptr) return;
  ShowContextMenu(e, LabelIndexOf(e.eventComponent));
}

void SubMusicalSymbolPanel::ShowContextMenu(const juce::MouseEvent& e, int labelIndex) {
  juce::PopupMenu menu;
  for (const int id : {kCut, kCopy, kPaste, kDelete, kSelectAll}) AddCommand(menu, command_manager_, id);
  menu.addSeparator();
  juce::PopupMenu measures;
  AddCommand(measures, command_manager_, kInsertMeasure);
  AddCommand(measures, command_manager_, kInsertMeasures);
  menu.addSubMenu(juce::translate("Measure"), measures);
  if (control_status_.main_panel_ == -1) {
    menu.addSeparator();
    AddCommand(menu, command_manager_, kBatchLyricEntry);
  }
  const auto selectedCount =
      std::count_if(labels_.begin(), labels_.end(), [](const std::unique_ptr<MarkLabel>& l) { return l->selected; });
  // Property concerns a single mark, so it is missing when several are selected.
  if (labelIndex >= 0 && selectedCount <= 1) {
    menu.addSeparator();
    AddCommand(menu, command_manager_, kProperty);
  }
  juce::PopupMenu::Options options =
      juce::PopupMenu::Options().withParentComponent(findParentComponentOfClass<juce::AudioProcessorEditor>());
  if (labelIndex >= 0)
    options = options.withTargetComponent(labels_[static_cast<size_t>(labelIndex)].get());
  else
    options = options.withTargetScreenArea(
        juce::Rectangle<int>(1, 1).withPosition(localPointToGlobal(e.getEventRelativeTo(this).getPosition())));
  showMenu(menu, options);
}

void SubMusicalSymbolPanel::mouseDoubleClick(const juce::MouseEvent& e) {
  const int index = LabelIndexOf(e.eventComponent);
  if (index >= 0) {
    // Lanes without a chooser leave the double-click to the label. Either way no new mark is added
    // on top of an existing one.
    if (setting_.addPopupItem) OpenEditor(index);
    return;
  }
  if (!editable_) return;
  const std::optional<int> clock = ClockAt(e.getEventRelativeTo(this).position.x);
  if (clock) AddMarkAt(*clock);
}

void SubMusicalSymbolPanel::AddMarkAt(int clock) {
  int at = Quantise(clock);
  if (setting_.snapToMeasure) {
    const TimeSignatureTrack& beats = *score_.time_signature_track_;
    for (int j = 0; j < static_cast<int>(labels_.size()); ++j) {
      const int t = ClockOfLabel(j);
      // Looks for a mark whose own measure holds the click: with 3840-clock measures and a mark at
      // 3840, clicks from 3840 up to 7680 edit that mark.
      if (t > clock || clock >= beats.GetMeasureClock(static_cast<int>(std::floor(beats.GetMeasureIndex(t) + 1))))
        continue;
      labels_[static_cast<size_t>(j)]->selected = true;
      labels_[static_cast<size_t>(j)]->repaint();
      OpenEditor(j);
      return;
    }
    // Uses the raw clock, as quantising first could round up into the next measure: with 960
    // ticks, 3700 would become 3840.
    at = MeasureStart(clock);
  }
  int inForce = -1;
  // A new mark starts with the value in force at its clock, so adding it changes nothing until it
  // is edited. Without such a value no mark is added.
  juce::ValueTree copy = track_.GetEvent(at, inForce);
  if (!copy.isValid()) return;
  // A ValueTree refers to shared data; without the copy, setting the clock would move the existing
  // mark.
  copy = copy.createCopy();
  copy.setProperty(kClock, at, nullptr);
  if (marks_.AddMark(copy, KeyFlag())) pending_edit_clock_ = at;
  repaint();
}

void SubMusicalSymbolPanel::labelTextChanged(juce::Label* changed) {
  const int index = LabelIndexOf(changed);
  if (index < 0) return;
  MarkLabel& label = *labels_[static_cast<size_t>(index)];
  juce::ValueTree copy = label.mark.createCopy();
  // Evaluated left to right: the text must be accepted, the mark must really differ, and only then
  // is the change sent. Failing at any step puts the old text back.
  const bool accepted = setting_.updateMark(copy, label.getText()) && !copy.isEquivalentTo(label.mark) &&
                        marks_.ChangeMark(index, copy, KeyFlag());
  if (!accepted) {
    label.setText(label.getMarkText(label.mark), juce::dontSendNotification);
    return;
  }
  if (onMarksEdited) onMarksEdited({copy});
  reselect_clocks_ = {ClockOf(copy)};
}

void SubMusicalSymbolPanel::paint(juce::Graphics& g) {
  g.setColour(findColour(kTopLineColourId));
  g.drawRect(0, 0, getWidth(), 1, 1);
  PaintLeftEdgeValue(g);
  if (isDragAndDropActive()) PaintMarkPositionIndicator(g, getMouseXYRelative(), getCurrentDragDescription());
}

void SubMusicalSymbolPanel::PaintLeftEdgeValue(juce::Graphics& g) {
  // Labels are 40 pixels wide, so a label starting within the first 40 pixels covers x = 39 and
  // would collide with the text; then nothing is drawn.
  if (labels_.empty() || getComponentAt(39, getHeight() / 2) != this) return;
  const int start = display_range_.getStart();
  const MarkLabel* inForce = nullptr;
  // Finds the first mark past the left edge and takes the one before it. With marks at 0, 3840 and
  // 7680 and a start of 5000, that is 3840.
  for (size_t i = 1; i < labels_.size() && inForce == nullptr; ++i)
    if (ClockOf(labels_[i]->mark) > start) inForce = labels_[i - 1].get();
  // No later mark lies past the edge, so the last one applies, provided it is not itself past the
  // edge.
  if (inForce == nullptr && ClockOf(labels_.back()->mark) <= start) inForce = labels_.back().get();
  if (inForce == nullptr) return;
  g.setColour(findColour(juce::Label::textColourId));
  g.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 15.0f, juce::Font::plain));
  g.drawText(setting_.getText(inForce->mark), juce::Rectangle<int>(2, 0, 36, getHeight()),
             juce::Justification::centredLeft, true);
}

// A new width changes the pixels per clock, so the labels have to be placed again.
void SubMusicalSymbolPanel::resized() { UpdateMarkPosition(); }

void SubMusicalSymbolPanel::changeListenerCallback(juce::ChangeBroadcaster*) {
  // Repainting the parent covers this lane as well; a lane without a parent does nothing.
  if (juce::Component* parent = getParentComponent()) parent->repaint();
}
