/*
 * Stacks four mark lanes over one visible range and mediates between them and the rest of the
 * editor. A lane's change message clears the selection in the other lanes and is passed on to the
 * listeners with the selected marks. Delete, cut, copy and select-all go to the lane that holds a
 * selection, while paste picks its lane by what the clipboard contains. A plain click is turned
 * into a clock on the grid, then into seconds for the play position. Tempo edits are checked
 * against the voice's recommended range on the way.
 */
#include "app/symbols/musical_symbol_panel.h"

#include <cmath>

#include "app/editor_foundation/status_bar_container.h"

namespace {

const juce::Identifier kTempo{"Tempo"};

}  // namespace

// The command key swaps a tool's cursor for another: tool 2 shows the pen, or the eraser with the
// key held. Numbers outside 0 to 5 give kOwn, for which getMouseCursor falls back to the
// component's own cursor.
MusicalSymbolPanel::CursorKind MusicalSymbolPanel::CursorFor(int tool, bool command) {
  switch (tool) {
    case 0:
    case 1:
    case 5:
      return command ? CursorKind::kPen : CursorKind::kNormal;
    case 2:
    case 3:
      return command ? CursorKind::kEraser : CursorKind::kPen;
    case 4:
      return command ? CursorKind::kNormal : CursorKind::kEraser;
    default:
      return CursorKind::kOwn;
  }
}

// The header declares display_range_ ahead of the lanes, so it is already set when they are
// constructed with it; keep that order. An end before the start is raised to the start, so 960 to
// 480 becomes an empty range at 960.
MusicalSymbolPanel::MusicalSymbolPanel(IMusicalMark& marks, bool editable, const Score& score, double seconds,
                                       const MainPanelStatus& mainPanelStatus,
                                       const ControlPanelStatus& controlStatus,
                                       juce::ApplicationCommandManager& commandManager, int headerWidth,
                                       int laneHeight, int rulerHeight, bool showsTempoSyncButton, bool tempoSyncOn)
    : ClippedField(seconds),
      marks_(marks),
      score_(score),
      main_panel_status_(mainPanelStatus),
      control_status_(controlStatus),
      command_manager_(commandManager),
      display_range_(mainPanelStatus.display_start_, std::max(mainPanelStatus.display_start_,
                                                              mainPanelStatus.display_end_)),
      tempo_lane_("Tempo", marks, editable && !tempoSyncOn, score, *score.tempo_track_, "Sound", display_range_,
                  controlStatus, commandManager, tempo_setting),
      beat_lane_("Beat", marks, editable, score, *score.time_signature_track_, "Time", display_range_, controlStatus,
                 commandManager, beat_setting),
      key_lane_("Key", marks, editable, score, *score.key_track_, "Key", display_range_, controlStatus,
                commandManager, key_setting),
      dynamics_lane_("Dynamics", marks, editable, score, score.dynamics_track_, "Dynamics", display_range_,
                     controlStatus, commandManager, dynamics_setting),
      shows_tempo_sync_button_(showsTempoSyncButton),
      tempo_sync_on_(tempoSyncOn),
      editable_(editable),
      header_width_(headerWidth),
      lane_height_(laneHeight),
      ruler_height_(rulerHeight) {
  for (SubMusicalSymbolPanel* lane : Lanes()) {
    addChildComponent(*lane);
    // Passing true also delivers events from the lanes' children, which is why mouseUp checks the
    // component an event came from.
    lane->addMouseListener(this, true);
    lane->addChangeListener(this);
    // Makes a lane take its cursor from this panel, so getMouseCursor decides for the lanes as
    // well.
    lane->setMouseCursor(juce::MouseCursor::ParentCursor);
  }
  // The beat lane stays hidden here, and UpdateLayout gives a hidden lane no row.
  tempo_lane_.setVisible(true);
  key_lane_.setVisible(true);
  dynamics_lane_.setVisible(true);
  tempo_lane_.onMarksEdited = [this](std::vector<juce::ValueTree> edited) { CheckTempoRange(edited); };

  addChildComponent(tempo_sync_button_);
  // The button's state is the inverse of the sync flag: on means the tempo is edited here.
  tempo_sync_button_.setToggleState(!tempoSyncOn, juce::dontSendNotification);
  // The command is invoked asynchronously, so it runs after the click handler has returned.
  tempo_sync_button_.onClick = [this] {
    command_manager_.invoke(juce::ApplicationCommandTarget::InvocationInfo(SWITCH_TEMPO_SYNC_COMMAND), true);
  };
  UpdateTooltip();
}

MusicalSymbolPanel::~MusicalSymbolPanel() {
  for (SubMusicalSymbolPanel* lane : Lanes()) {
    lane->removeMouseListener(this);
    lane->removeChangeListener(this);
  }
}

// The order serves both as the layout from top to bottom and as the search order of SelectedLane
// and PasteData. The cast lets const methods share the list.
std::array<SubMusicalSymbolPanel*, 4> MusicalSymbolPanel::Lanes() const {
  auto* self = const_cast<MusicalSymbolPanel*>(this);
  return {&self->tempo_lane_, &self->beat_lane_, &self->key_lane_, &self->dynamics_lane_};
}

void MusicalSymbolPanel::UpdateLayout() {
  const bool showsButton = tempo_lane_.isVisible() && shows_tempo_sync_button_;
  tempo_sync_button_.setVisible(showsButton);
  // With a ruler of 20, lanes of 24 and the beat lane hidden, tempo lies at 20, key at 44 and
  // dynamics at 68. The button then sits in the header column at 2, 22 and measures 20 x 20.
  int y = ruler_height_;
  for (SubMusicalSymbolPanel* lane : Lanes()) {
    if (!lane->isVisible()) continue;
    if (lane == &tempo_lane_ && showsButton)
      tempo_sync_button_.setBounds(2, y + 2, lane_height_ - 4, lane_height_ - 4);
    lane->setBounds(header_width_, y, getWidth() - header_width_, lane_height_);
    y += lane_height_;
  }
}

// The tip names what a click switches to, not the present state: while the button is on, it speaks
// of tracking the host.
void MusicalSymbolPanel::UpdateTooltip() {
  tempo_sync_button_.setTooltip(juce::translate(tempo_sync_button_.getToggleState()
                                                    ? "Tracks the tempo set by the host"
                                                    : "Enable tempo edit in the editor only"));
}

void MusicalSymbolPanel::SetEditable(bool editable) {
  editable_ = editable;
  tempo_lane_.SetEditable(editable && !IsHostTempoLocked());
  beat_lane_.SetEditable(editable);
  key_lane_.SetEditable(editable);
  dynamics_lane_.SetEditable(editable);
  UpdateTooltip();
  // Listeners get an empty selection when editing is turned off; turning it on reports nothing.
  if (!editable) TellListeners({}, {});
}

// Writes the flags straight into the labels, so the panel must repaint them and tell the listeners
// itself.
void MusicalSymbolPanel::ClearSelectedState() {
  for (SubMusicalSymbolPanel* lane : Lanes()) {
    for (const std::unique_ptr<MarkLabel>& label : lane->GetLabels()) {
      label->selected = false;
      label->repaint();
    }
    lane->repaint();
  }
  TellListeners({}, {});
}

bool MusicalSymbolPanel::IsMarkSelected() const { return SelectedLane() != nullptr; }

void MusicalSymbolPanel::UpdateDisplayRange() {
  // The range must be renewed before the lanes place their marks in it.
  display_range_ = {main_panel_status_.display_start_,
                    std::max(main_panel_status_.display_start_, main_panel_status_.display_end_)};
  for (SubMusicalSymbolPanel* lane : Lanes()) lane->UpdateMarkPosition();
  repaint();
}

SubMusicalSymbolPanel* MusicalSymbolPanel::SelectedLane() const {
  for (SubMusicalSymbolPanel* lane : Lanes())
    for (const std::unique_ptr<MarkLabel>& label : lane->GetLabels())
      if (label->selected) return lane;
  return nullptr;
}

void MusicalSymbolPanel::TellListeners(const std::vector<juce::ValueTree>& marks, const std::vector<int>& indices) {
  listeners_.call([&](Listener& l) { l.SelectedSymbolChanged(marks, indices); });
}

void MusicalSymbolPanel::changeListenerCallback(juce::ChangeBroadcaster* source) {
  const std::array<SubMusicalSymbolPanel*, 4> lanes = Lanes();
  const auto found = std::find_if(lanes.begin(), lanes.end(), [source](SubMusicalSymbolPanel* lane) {
    return static_cast<juce::ChangeBroadcaster*>(lane) == source;
  });
  // Any source that is not one of the lanes is taken to be the song.
  if (found == lanes.end()) {
    // The song changed: rebuild every lane; their selection is gone.
    for (SubMusicalSymbolPanel* lane : lanes) lane->InitializeMarks();
    // Placing starts only when all four lanes have been rebuilt.
    for (SubMusicalSymbolPanel* lane : lanes) lane->UpdateMarkPosition();
    TellListeners({}, {});
    repaint();
    return;
  }
  // Keeps the selection to one lane: the others lose theirs before the listeners hear of the new
  // one.
  for (SubMusicalSymbolPanel* lane : lanes) {
    if (lane == *found) continue;
    for (const std::unique_ptr<MarkLabel>& label : lane->GetLabels()) {
      label->selected = false;
      label->repaint();
    }
    lane->repaint();
  }
  // Change messages are delivered later from the message loop, so the listeners called just below
  // hear of the selection first.
  sendChangeMessage();
  const auto [marks, indices] = (*found)->GetSelectedSymbols();
  TellListeners(marks, indices);
  repaint();
}

void MusicalSymbolPanel::DeleteData() {
  if (SubMusicalSymbolPanel* lane = SelectedLane()) lane->DeleteData();
}

void MusicalSymbolPanel::CutData(Clipboard& clipboard) {
  SubMusicalSymbolPanel* lane = SelectedLane();
  // Checked before copying, so that a cut in a read-only lane leaves the clipboard as it was;
  // CopyData needs no such check.
  if (lane == nullptr || !lane->IsEditable()) return;
  lane->CopyData(clipboard);
  lane->DeleteData();
}

void MusicalSymbolPanel::CopyData(Clipboard& clipboard) {
  if (SubMusicalSymbolPanel* lane = SelectedLane()) lane->CopyData(clipboard);
}

void MusicalSymbolPanel::PasteData(Clipboard& clipboard, double seconds) {
  // No selection is needed to paste: the first lane whose clipboard id matches takes the data, and
  // without a match nothing happens.
  for (SubMusicalSymbolPanel* lane : Lanes())
    if (clipboard.IsClipped(lane->GetSetting().clipboardId)) {
      lane->PasteData(clipboard, seconds);
      return;
    }
}

void MusicalSymbolPanel::SelectAllData() {
  if (SubMusicalSymbolPanel* lane = SelectedLane()) lane->SelectAllData();
}

void MusicalSymbolPanel::CollectiveSelectedRangeChanged(const juce::Range<int>& range) {
  for (SubMusicalSymbolPanel* lane : Lanes()) lane->UpdateMarkSelected(range);
  repaint();
}

// LocatedClock divides by both the lane width and the range length, so callers must test this
// first.
bool MusicalSymbolPanel::HasGeometry() const {
  return getWidth() > header_width_ && main_panel_status_.display_end_ > main_panel_status_.display_start_;
}

// With a width of 900, a header of 100 and a range of 0 to 3840, x = 350 is 250 pixels into the
// lanes, or clock 1200. On a grid of 480 that is 2.5 steps, rounded up to 1440. An x over the
// header counts as the range's start and one past the right edge as its end, both before rounding,
// so the grid may move the result outside the range. Zero ticks means rounding to whole clocks.
int MusicalSymbolPanel::LocatedClock(float x) const {
  const double s = main_panel_status_.display_start_;
  const double e = main_panel_status_.display_end_;
  const double width = getWidth();
  const double p = std::max(0.0, std::min(static_cast<double>(x), width) - header_width_);
  const double c = s + p / ((width - header_width_) / (e - s));
  const int ticks = control_status_.quantization_.ticks;
  const double q = ticks == 0 ? 1.0 : static_cast<double>(ticks);
  return static_cast<int>(std::round(c / q) * q);
}

void MusicalSymbolPanel::mouseUp(const juce::MouseEvent& e) {
  const std::array<SubMusicalSymbolPanel*, 4> lanes = Lanes();
  // Clicks on a lane's children, such as mark labels, do not move the play position, nor do drags
  // or popup clicks.
  const bool onPanelOrLane = e.eventComponent == this || std::find(lanes.begin(), lanes.end(), e.eventComponent) !=
                                                             lanes.end();
  if (!onPanelOrLane || e.mouseWasDraggedSinceMouseDown() || e.mods.isPopupMenu() || !HasGeometry()) return;
  // A lane reports positions in its own coordinates, so they are converted to the panel's before
  // the header width is subtracted.
  const double seconds = score_.tempo_track_->TicksToSeconds(LocatedClock(e.getEventRelativeTo(this).position.x));
  play_position_listeners_.call([seconds](PlayPositionListener& l) { l.PlayPositionChanged(seconds); });
}

void MusicalSymbolPanel::mouseDown(const juce::MouseEvent& e) { command_held_on_press_ = e.mods.isCommandDown(); }

void MusicalSymbolPanel::mouseEnter(const juce::MouseEvent& e) {
  command_held_ = e.mods.isCommandDown();
  repaint();
}

void MusicalSymbolPanel::mouseMove(const juce::MouseEvent&) { repaint(); }

void MusicalSymbolPanel::mouseExit(const juce::MouseEvent&) { repaint(); }

void MusicalSymbolPanel::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
  command_held_ = modifiers.isCommandDown();
}

juce::MouseCursor MusicalSymbolPanel::getMouseCursor() {
  // While a button is down the key state from the press counts, so pressing or releasing the key
  // during a drag does not change the cursor.
  const bool command = isMouseButtonDown() ? command_held_on_press_ : command_held_;
  switch (CursorFor(control_status_.edit_tool_, command)) {
    case CursorKind::kNormal:
      return juce::MouseCursor::NormalCursor;
    case CursorKind::kPen:
      return pen_cursor_;
    case CursorKind::kEraser:
      return erasor_cursor_;
    case CursorKind::kOwn:
      break;
  }
  return juce::Component::getMouseCursor();
}

void MusicalSymbolPanel::lookAndFeelChanged() { UpdateTooltip(); }

void MusicalSymbolPanel::resized() { UpdateLayout(); }

void MusicalSymbolPanel::CheckTempoRange(const std::vector<juce::ValueTree>& marks) {
  for (const juce::ValueTree& mark : marks) {
    if (!mark.isValid() || recommendedTempoMin == recommendedTempoMax) continue;
    // Halves go to the even neighbour.
    const double rounded = std::nearbyint(static_cast<double>(mark[kTempo]));
    // Both bounds are inside the range. With 80 to 160, a tempo of 160.4 rounds to 160 and passes,
    // while 160.6 becomes 161 and is warned about.
    if (rounded >= recommendedTempoMin && rounded <= recommendedTempoMax) continue;
    // The text is translated with its placeholders still in place, since the lookup needs the
    // literal key; the numbers go in afterwards.
    const juce::String text =
        juce::translate("The tempo changed is outside the recommended tempo range for the currently selected voice "
                        "library. (XXX - YYY BPM)")
            .replace("XXX", juce::String(recommendedTempoMin))
            .replace("YYY", juce::String(recommendedTempoMax));
    // Sent once for each mark outside the range; the edit itself is not undone.
    StatusBarContainer::Send(*this, StatusBar::MESSAGE_WARNING, text);
  }
}
