/*
 * Saves a track editor's tools, panels, zoom and scroll in child nodes of the track's state tree
 * and applies them again. Writing replaces each node as a whole, while reading checks every
 * property by itself, so a damaged or missing one costs only its own setting. Both directions
 * share the tag order of PanelFlagTags and the row order of adjust_tool_parts_list, which makes
 * these orders part of the saved format. Reading restores the tools first, then the adjust panels,
 * zoom and scroll, and the panel toggles last.
 */
#include "app/editor/editor_view_state.h"

#include <cmath>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/lanes/adjust_tool_bar.h"

namespace {

// A main-panel number kept by older versions for the vibrato-frequency panel, now the vibrato panel.
constexpr int kOldVibratoFrequencyPanel = 10;
constexpr int kVibratoPanel = 9;

// The panel flags in the order of EditorViewParts::panel_buttons.
const std::array<juce::Identifier, 7>& PanelFlagTags() {
  // Built on the first call, so it doesn't depend on the order in which static objects of
  // different source files are initialised. The writer and the reader pair entry i with
  // `panel_buttons[i]`.
  static const std::array<juce::Identifier, 7> tags{ATTRIBUTE_TEMPO_PANEL,        ATTRIBUTE_BEAT_PANEL,
                                                    ATTRIBUTE_KEY_PANEL,          ATTRIBUTE_DYNAMICS_PANEL,
                                                    ATTRIBUTE_GLOBAL_PARAM_PANEL, ATTRIBUTE_LYRIC_PANEL,
                                                    ATTRIBUTE_PROPERTY_PANEL};
  return tags;
}

// Removes the first child of `type` and appends a new empty one.
juce::ValueTree ReplaceChild(juce::ValueTree& state, const juce::Identifier& type) {
  // With no such child the lookup gives an invalid tree and nothing is removed. The null
  // UndoManager keeps these edits out of any undo history.
  state.removeChild(state.getChildWithName(type), nullptr);
  juce::ValueTree node(type);
  state.appendChild(node, nullptr);
  // A ValueTree is a handle to a shared node, so properties the caller sets on the returned copy
  // end up in `state`.
  return node;
}

// Each reader takes the property only when it holds exactly its type.
bool ReadInt(const juce::ValueTree& node, const juce::Identifier& name, int& value) {
  // An invalid node yields a void value here, which fails the type test. That is how a missing
  // node passes through all the readers without being checked for.
  const juce::var& v = node[name];
  if (!v.isInt()) return false;
  value = static_cast<int>(v);
  return true;
}

bool ReadBool(const juce::ValueTree& node, const juce::Identifier& name, bool& value) {
  const juce::var& v = node[name];
  if (!v.isBool()) return false;
  value = static_cast<bool>(v);
  return true;
}

// A damaged file may hold infinities or NaN, which no bar can show.
bool ReadDouble(const juce::ValueTree& node, const juce::Identifier& name, double& value) {
  const juce::var& v = node[name];
  if (!v.isDouble() || !std::isfinite(static_cast<double>(v))) return false;
  value = static_cast<double>(v);
  return true;
}

// Applied only when reading: a mask bit whose row has another id turns no panel on.
bool IsSubPanelId(int id) { return id == 1 || id == 6 || id == 7 || id == 8 || id == 9 || id == 12; }

// Packs the shown sub panels into a mask in which a bit's position is the row in
// adjust_tool_parts_list, not the panel id: rows 0 and 2 give 1 + 4 = 5. The main panel's own row
// stays clear. When the main panel is -1, just the rows with id -1 are set, whatever the flags
// say.
int SubPanelBits(ControlPanelStatus& status) {
  const int main = status.main_panel_;
  int bits = 0;
  for (size_t row = 0; row < adjust_tool_parts_list.size(); ++row) {
    const int id = adjust_tool_parts_list[row].panel_id;
    bool set = false;
    if (main == -1) {
      set = id == -1;
    } else if (id != main) {
      const bool* shown = status.ShownFlag(id);
      set = shown != nullptr && *shown;
    }
    if (set) bits |= 1 << row;
  }
  return bits;
}

void ReadControlPanelStatus(const juce::ValueTree& node, const EditorViewParts& parts) {
  ControlPanelStatus& status = parts.status;
  int quantization = 0;
  // The stored id is one higher than the argument of SetQuantization: 3 becomes 2. Values below 1
  // are dropped first, as the cast would turn a negative number into a huge unsigned one.
  if (ReadInt(node, ATTRIBUTE_QUANTIZATION, quantization) && quantization >= 1)
    status.SetQuantization(static_cast<unsigned long>(quantization - 1));
  ReadBool(node, ATTRIBUTE_RECORD_NOTE, status.record_note_);
  ReadBool(node, ATTRIBUTE_RECORD_TEMPO, status.record_tempo_);
  int tool = 0;
  // The tool indexes the tool bar's tables, so a stored number outside them is dropped.
  if (ReadInt(node, ATTRIBUTE_EDIT_TOOL, tool) && tool >= 0 && tool < EditToolBar::NUM_TOOLS) {
    status.edit_tool_ = tool;
    if (parts.edit_tool_bar != nullptr) parts.edit_tool_bar->UpdateEditToolStatus(tool);
  }
}

void ReadAdjustToolBarStatus(const juce::ValueTree& node, ControlPanelStatus& status) {
  int main = 0;
  if (ReadInt(node, ATTRIBUTE_MAIN_PANEL, main))
    status.SetAsMainPanel(main == kOldVibratoFrequencyPanel ? kVibratoPanel : main);
  int bits = 0;
  if (!ReadInt(node, ATTRIBUTE_SUB_PANRL, bits)) return;
  bool collected = false;
  // The limit of 31 rows keeps the shift below the sign bit of an int. Set bits switch panels on,
  // but a clear bit doesn't switch one off, so panels already shown stay shown.
  for (size_t row = 0; row < adjust_tool_parts_list.size() && row < 31; ++row) {
    if ((bits & (1 << row)) == 0) continue;
    collected = true;
    const int id = adjust_tool_parts_list[row].panel_id;
    if (!IsSubPanelId(id)) continue;
    if (bool* shown = status.ShownFlag(id)) *shown = true;
  }
  // A mask naming no entry changes nothing, so nobody is told.
  if (!collected) return;
  // Called once after the loop, so listeners see the complete set of flags instead of a partly
  // restored one.
  status.display_panel_listeners_.call(
      [&status](ControlPanelStatus::DisplayPanelListener& listener) { listener.MainOrSubPanelChanged(status); });
}

void ReadMainPanelStatus(const juce::ValueTree& node, const EditorViewParts& parts) {
  double value = 0.0;
  // The newer property wins when it is valid. The older one holds the reciprocal, so an old 4.0
  // becomes 0.25. Zero and negative values are refused, and so is one as small as 1e-310, whose
  // reciprocal is infinite.
  if (ReadDouble(node, ATTRIBUTE_SCALE_X_V2, value)) {
    parts.horizontal_zoom.setValue(value, juce::sendNotificationSync);
  } else if (ReadDouble(node, ATTRIBUTE_SCALE_X, value) && value > 0.0 && std::isfinite(1.0 / value)) {
    parts.horizontal_zoom.setValue(1.0 / value, juce::sendNotificationSync);
  }
  if (ReadDouble(node, ATTRIBUTE_SCALE_Y, value)) parts.vertical_zoom.setValue(value, juce::sendNotificationSync);
  // A scroll bar clamps its position to the range it has at that moment. The zoom is therefore set
  // first and with synchronous notification, so that its listeners have finished before the
  // positions are applied.
  if (ReadDouble(node, ATTRIBUTE_SCROLL_X, value))
    parts.horizontal_scroll.setCurrentRangeStart(value, juce::sendNotificationAsync);
  if (ReadDouble(node, ATTRIBUTE_SCROLL_Y, value))
    parts.vertical_scroll.setCurrentRangeStart(value, juce::sendNotificationAsync);
}

}  // namespace

void WriteEditorSize(juce::ValueTree& state, int width, int height) {
  juce::ValueTree node = ReplaceChild(state, TAG_EDITOR);
  node.setProperty(ATTRIBUTE_EDITOR_WIDTH, width, nullptr);
  node.setProperty(ATTRIBUTE_EDITOR_HEIGHT, height, nullptr);
}

void WriteEditorViewState(juce::ValueTree& state, const EditorViewParts& parts) {
  ControlPanelStatus& status = parts.status;
  juce::ValueTree control = ReplaceChild(state, TAG_CONTROL_PANEL_STATUS);
  control.setProperty(ATTRIBUTE_QUANTIZATION, status.quantization_.id, nullptr);
  control.setProperty(ATTRIBUTE_RECORD_NOTE, status.record_note_, nullptr);
  control.setProperty(ATTRIBUTE_RECORD_TEMPO, status.record_tempo_, nullptr);
  control.setProperty(ATTRIBUTE_EDIT_TOOL, status.edit_tool_, nullptr);

  juce::ValueTree adjust = ReplaceChild(state, TAG_ADJUST_TOOLBAR_STATUS);
  const int main = status.main_panel_;
  const bool listed = std::any_of(adjust_tool_parts_list.begin(), adjust_tool_parts_list.end(),
                                  [main](const AdjustToolBar::AdjustToolParts& row) { return row.panel_id == main; });
  // An id without a row is left out, and a later read then keeps the main panel the editor already
  // has.
  if (listed) adjust.setProperty(ATTRIBUTE_MAIN_PANEL, main, nullptr);
  adjust.setProperty(ATTRIBUTE_SUB_PANRL, SubPanelBits(status), nullptr);

  juce::ValueTree view = ReplaceChild(state, TAG_MAIN_PANEL_STATUS);
  view.setProperty(ATTRIBUTE_SCALE_X_V2, parts.horizontal_zoom.getValue(), nullptr);
  view.setProperty(ATTRIBUTE_SCALE_Y, parts.vertical_zoom.getValue(), nullptr);
  view.setProperty(ATTRIBUTE_SCROLL_X, parts.horizontal_scroll.getCurrentRangeStart(), nullptr);
  view.setProperty(ATTRIBUTE_SCROLL_Y, parts.vertical_scroll.getCurrentRangeStart(), nullptr);

  juce::ValueTree panels = ReplaceChild(state, TAG_PANEL_CONTROLLER_STATUS);
  for (size_t i = 0; i < PanelFlagTags().size(); ++i)
    panels.setProperty(PanelFlagTags()[i], parts.panel_buttons[i]->getToggleState(), nullptr);
}

void ReadEditorViewState(const juce::ValueTree& state, const EditorViewParts& parts) {
  ReadControlPanelStatus(state.getChildWithName(TAG_CONTROL_PANEL_STATUS), parts);
  ReadAdjustToolBarStatus(state.getChildWithName(TAG_ADJUST_TOOLBAR_STATUS), parts.status);
  const juce::ValueTree view = state.getChildWithName(TAG_MAIN_PANEL_STATUS);
  ReadMainPanelStatus(view, parts);
  juce::ValueTree flags = state.getChildWithName(TAG_PANEL_CONTROLLER_STATUS);
  // Without a node of their own, the flags are looked up in the main-panel node. The choice is
  // made for all seven at once: if the separate node exists, a flag missing there isn't searched
  // for elsewhere.
  if (!flags.isValid()) flags = view;
  for (size_t i = 0; i < PanelFlagTags().size(); ++i) {
    bool on = false;
    if (ReadBool(flags, PanelFlagTags()[i], on)) parts.panel_buttons[i]->setToggleState(on, juce::sendNotificationSync);
  }
}
