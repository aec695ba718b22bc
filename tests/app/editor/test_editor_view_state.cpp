/*
 * Checks how the editor's view state is written into a ValueTree and read back, and which values
 * reading refuses. A ViewRig supplies the status and the controls, which the read and write
 * functions reach through the parts it hands out, so a read shows up directly in the rig. Tests
 * that read values they expect to be refused rely on the rig's starting values: a property that is
 * skipped leaves 5.0, 0.3, 0.0 or -0.1 in place. For that reason a new rig is built for each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/editor_view_state.h"

namespace {

// A stand-in editor: a status, an edit tool bar, two zoom sliders, two scroll bars and seven toggles that count
// their clicks.
class ViewRig {
 public:
  ViewRig() {
    // An interval of 0 means no snapping. The range comes before the value because a slider clips
    // its value to the range it has at that moment.
    horizontal_zoom.setRange(0.2, 100.0, 0.0);
    horizontal_zoom.setValue(5.0, juce::dontSendNotification);
    vertical_zoom.setRange(0.05, 0.8, 0.0);
    vertical_zoom.setValue(0.3, juce::dontSendNotification);
    horizontal_scroll.setRangeLimits(0.0, 1000.0);
    horizontal_scroll.setCurrentRange(0.0, 100.0);
    vertical_scroll.setRangeLimits(-0.5, 0.5);
    // The second argument is a size, not an end: the visible range runs from -0.1 to 0.1. The
    // limits are set first because the scroll bar keeps its range within them.
    vertical_scroll.setCurrentRange(-0.1, 0.2);
    for (size_t i = 0; i < buttons.size(); ++i) {
      // Makes a click flip the toggle state, as the counting handlers below stand for buttons that
      // act when clicked.
      buttons[i].setClickingTogglesState(true);
      // The handler captures this, so a rig must stay where it was built and not be copied.
      buttons[i].onClick = [this, i] { ++clicks[i]; };
    }
  }

  EditorViewParts Parts() {
    return {status,           &tools,
            horizontal_zoom,  vertical_zoom,
            horizontal_scroll, vertical_scroll,
            {&buttons[0], &buttons[1], &buttons[2], &buttons[3], &buttons[4], &buttons[5], &buttons[6]}};
  }

  // Declared before the tool bar, which is constructed with it; members are initialised in order
  // of declaration.
  juce::ApplicationCommandManager commands;
  ControlPanelStatus status;
  EditToolBar tools{commands};
  juce::Slider horizontal_zoom;
  juce::Slider vertical_zoom;
  // The constructor argument says whether the bar is vertical.
  juce::ScrollBar horizontal_scroll{false};
  juce::ScrollBar vertical_scroll{true};
  std::array<juce::ToggleButton, 7> buttons;
  std::array<int, 7> clicks{};
};

// Gives an invalid tree when there is no such child; its properties then read as void, which
// converts to 0.
juce::ValueTree Child(const juce::ValueTree& state, const juce::Identifier& type) {
  return state.getChildWithName(type);
}

TEST(EditorViewState, WrittenStateReadsBackIntoAnotherEditor) {
  ViewRig written;
  written.status.SetQuantization(3);
  written.status.record_note_ = true;
  written.status.edit_tool_ = 4;
  written.status.SetAsMainPanel(7);
  written.status.SetAsSubPanel(12);
  written.horizontal_zoom.setValue(12.5, juce::dontSendNotification);
  written.vertical_zoom.setValue(0.6, juce::dontSendNotification);
  written.horizontal_scroll.setCurrentRangeStart(250.0);
  written.buttons[1].setToggleState(true, juce::dontSendNotification);
  written.buttons[6].setToggleState(true, juce::dontSendNotification);

  juce::ValueTree state("StateInformation");
  WriteEditorSize(state, 1024, 576);
  WriteEditorViewState(state, written.Parts());
  // The tree travels as the track's state bytes.
  juce::MemoryOutputStream bytes;
  // Going through bytes shows that the property types survive as well, which matters because
  // reading skips a value of another type.
  state.writeToStream(bytes);
  const juce::ValueTree copy = juce::ValueTree::readFromData(bytes.getData(), bytes.getDataSize());

  ViewRig read;
  ReadEditorViewState(copy, read.Parts());
  // SetQuantization(3) chose the entry whose id is 4, so the argument and the id differ by one.
  EXPECT_EQ(read.status.quantization_.id, 4);
  EXPECT_TRUE(read.status.record_note_);
  EXPECT_FALSE(read.status.record_tempo_);
  EXPECT_EQ(read.status.edit_tool_, 4);
  EXPECT_TRUE(read.tools.GetButton(4).getToggleState());
  EXPECT_FALSE(read.tools.GetButton(0).getToggleState());
  EXPECT_EQ(read.status.main_panel_, 7);
  // Comes from main panel 7 and not from the mask of sub panels, which leaves the main panel out.
  EXPECT_TRUE(read.status.is_c0_shown_);
  EXPECT_TRUE(read.status.is_husky_shown_);
  EXPECT_FALSE(read.status.is_timing_shown_);
  EXPECT_DOUBLE_EQ(read.horizontal_zoom.getValue(), 12.5);
  EXPECT_DOUBLE_EQ(read.vertical_zoom.getValue(), 0.6);
  EXPECT_DOUBLE_EQ(read.horizontal_scroll.getCurrentRangeStart(), 250.0);
  EXPECT_DOUBLE_EQ(read.vertical_scroll.getCurrentRangeStart(), -0.1);
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.buttons[i].getToggleState(), written.buttons[i].getToggleState());
    // Only a button whose state changed runs its handler.
    EXPECT_EQ(read.clicks[i], (i == 1 || i == 6) ? 1 : 0);
  }
  const juce::ValueTree size = Child(copy, TAG_EDITOR);
  EXPECT_EQ(static_cast<int>(size[ATTRIBUTE_EDITOR_WIDTH]), 1024);
  EXPECT_EQ(static_cast<int>(size[ATTRIBUTE_EDITOR_HEIGHT]), 576);
}

TEST(EditorViewState, SubPanelMaskCoversTheSubPanelsOnly) {
  struct Case {
    const char* name;
    int main;
    std::vector<int> subs;
    int expected;
  };
  // Panels 1 and 6 add up to 2 + 32 = 34, so the mask bit is not simply 1 << id, which would give
  // 66. Main panel 8 adds nothing, and with no main panel (-1) the mask is 1.
  const Case cases[] = {
      {"score", -1, {}, 1},
      {"pitch with timing and alpha", 8, {1, 6}, 2 + 32},
      {"volume alone", 7, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRig rig;
    rig.status.SetAsMainPanel(c.main);
    for (int id : c.subs) rig.status.SetAsSubPanel(id);
    juce::ValueTree state("StateInformation");
    WriteEditorViewState(state, rig.Parts());
    const juce::ValueTree adjust = Child(state, TAG_ADJUST_TOOLBAR_STATUS);
    EXPECT_EQ(static_cast<int>(adjust[ATTRIBUTE_MAIN_PANEL]), c.main);
    EXPECT_EQ(static_cast<int>(adjust[ATTRIBUTE_SUB_PANRL]), c.expected);
  }
}

TEST(EditorViewState, ReadingSubPanelsOnlyAddsFlags) {
  ViewRig rig;
  rig.status.SetAsSubPanel(7);
  juce::ValueTree state("StateInformation");
  // 34 is 2 + 32, the timing and alpha panels. The node has no main panel property.
  state.appendChild(juce::ValueTree(TAG_ADJUST_TOOLBAR_STATUS, {{ATTRIBUTE_SUB_PANRL, 34}}), nullptr);
  ReadEditorViewState(state, rig.Parts());
  // Shown before the read and absent from the mask: reading sets flags but does not clear them.
  EXPECT_TRUE(rig.status.is_c0_shown_);
  EXPECT_TRUE(rig.status.is_timing_shown_);
  EXPECT_TRUE(rig.status.is_alpha_shown_);
  EXPECT_FALSE(rig.status.is_logf0_shown_);
  EXPECT_FALSE(rig.status.is_husky_shown_);
}

TEST(EditorViewState, PropertiesOfAnotherTypeOrNotFiniteAreSkipped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    juce::NamedValueSet view;
    double zoom;
  };
  // The old property holds the reciprocal, so 0.25 gives 1 / 0.25 = 4. The new one counts only as
  // a finite double, so the int 8 falls back to the old value. An expected 5.0 is the rig's
  // starting zoom, left alone because the stored value was refused; -0.25 would otherwise give -4,
  // which the slider would clip to 0.2.
  const Case cases[] = {
      {"old reciprocal zoom", {{"ScaleX", 0.25}}, 4.0},
      {"new zoom wins", {{"ScaleX_V2", 8.0}, {"ScaleX", 0.25}}, 8.0},
      {"new zoom as int falls back", {{"ScaleX_V2", 8}, {"ScaleX", 0.25}}, 4.0},
      {"new zoom NaN falls back", {{"ScaleX_V2", nan}, {"ScaleX", 0.25}}, 4.0},
      {"infinite zoom", {{"ScaleX_V2", inf}}, 5.0},
      {"old zoom of 0", {{"ScaleX", 0.0}}, 5.0},
      {"negative old zoom", {{"ScaleX", -0.25}}, 5.0},
      {"NaN old zoom", {{"ScaleX", nan}}, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRig rig;
    juce::ValueTree view(TAG_MAIN_PANEL_STATUS);
    for (const juce::NamedValueSet::NamedValue& v : c.view) view.setProperty(v.name, v.value, nullptr);
    juce::ValueTree state("StateInformation");
    state.appendChild(view, nullptr);
    ReadEditorViewState(state, rig.Parts());
    EXPECT_DOUBLE_EQ(rig.horizontal_zoom.getValue(), c.zoom);
  }

  ViewRig rig;
  juce::ValueTree state("StateInformation");
  // Wrong types on purpose: a string for the quantization and, in the next node, an int for a
  // panel flag that is stored as a bool.
  state.appendChild(juce::ValueTree(TAG_CONTROL_PANEL_STATUS, {{ATTRIBUTE_QUANTIZATION, "3"}}), nullptr);
  state.appendChild(juce::ValueTree(TAG_PANEL_CONTROLLER_STATUS, {{ATTRIBUTE_TEMPO_PANEL, 1}}), nullptr);
  state.appendChild(
      juce::ValueTree(TAG_MAIN_PANEL_STATUS, {{ATTRIBUTE_SCALE_Y, nan}, {ATTRIBUTE_SCROLL_X, inf}, {ATTRIBUTE_SCROLL_Y, nan}}),
      nullptr);
  ReadEditorViewState(state, rig.Parts());
  // 8 is the id a new status starts with, so the string "3" was not converted.
  EXPECT_EQ(rig.status.quantization_.id, 8);
  EXPECT_FALSE(rig.buttons[0].getToggleState());
  EXPECT_DOUBLE_EQ(rig.vertical_zoom.getValue(), 0.3);
  EXPECT_DOUBLE_EQ(rig.horizontal_scroll.getCurrentRangeStart(), 0.0);
  EXPECT_DOUBLE_EQ(rig.vertical_scroll.getCurrentRangeStart(), -0.1);
}

TEST(EditorViewState, OutOfRangeNumbersAreHandledAsTheStatusDoes) {
  struct Case {
    const char* name;
    int quantization;
    int main;
    int expected_quantization;
    int expected_main;
  };
  // The ids 0, 11 and the lowest int all end at 8, which is also the starting id. For the main
  // panel, an unknown 3 becomes -1, while the old 10 is mapped to 9.
  const Case cases[] = {
      {"quantization 0 and unknown panel", 0, 3, 8, -1},
      {"quantization 11", 11, 9, 8, 9},
      {"old vibrato frequency panel", 1, 10, 1, 9},
      {"lowest int", std::numeric_limits<int>::min(), 1, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRig rig;
    juce::ValueTree state("StateInformation");
    state.appendChild(juce::ValueTree(TAG_CONTROL_PANEL_STATUS, {{ATTRIBUTE_QUANTIZATION, c.quantization}}), nullptr);
    state.appendChild(juce::ValueTree(TAG_ADJUST_TOOLBAR_STATUS, {{ATTRIBUTE_MAIN_PANEL, c.main}}), nullptr);
    ReadEditorViewState(state, rig.Parts());
    EXPECT_EQ(rig.status.quantization_.id, c.expected_quantization);
    EXPECT_EQ(rig.status.main_panel_, c.expected_main);
  }
}

TEST(EditorViewState, AnEditToolOutsideTheToolBarIsSkipped) {
  // Tools 0 to 5 exist, so -1 and 6 are the nearest values outside, and 5 and 0 the limits that
  // must still be accepted.
  for (const int tool : {-1, 6, 1000, 5, 0}) {
    SCOPED_TRACE(tool);
    ViewRig rig;
    // A starting tool that is not among the values read, so a skipped value can be told from an
    // accepted one.
    rig.status.edit_tool_ = 2;
    juce::ValueTree state("StateInformation");
    state.appendChild(juce::ValueTree(TAG_CONTROL_PANEL_STATUS, {{ATTRIBUTE_EDIT_TOOL, tool}}), nullptr);
    ReadEditorViewState(state, rig.Parts());
    EXPECT_EQ(rig.status.edit_tool_, tool >= 0 && tool <= 5 ? tool : 2);
  }
}

TEST(EditorViewState, PanelFlagsComeFromTheOldNodeOnlyWithoutTheNewOne) {
  for (const bool withNew : {false, true}) {
    SCOPED_TRACE(withNew);
    ViewRig rig;
    juce::ValueTree state("StateInformation");
    state.appendChild(juce::ValueTree(TAG_MAIN_PANEL_STATUS, {{ATTRIBUTE_LYRIC_PANEL, true}}), nullptr);
    if (withNew)
      state.appendChild(juce::ValueTree(TAG_PANEL_CONTROLLER_STATUS, {{ATTRIBUTE_PROPERTY_PANEL, true}}), nullptr);
    ReadEditorViewState(state, rig.Parts());
    // With the new node present the old one's lyric flag is ignored even though it is true: the
    // two nodes are not merged, one replaces the other as the source.
    EXPECT_EQ(rig.buttons[5].getToggleState(), !withNew);
    EXPECT_EQ(rig.buttons[6].getToggleState(), withNew);
  }
}

TEST(EditorViewState, WritingTwiceKeepsOneNodeOfEachName) {
  ViewRig rig;
  juce::ValueTree state("StateInformation");
  // A child that the write functions do not own; it must survive both rounds and keep its place at
  // the front.
  state.appendChild(juce::ValueTree("Song"), nullptr);
  for (int i = 0; i < 2; ++i) {
    // The width is 800 in the first round and 801 in the second, so the final check shows that the
    // later write took effect and not merely that one node remains.
    WriteEditorSize(state, 800 + i, 500);
    WriteEditorViewState(state, rig.Parts());
  }
  std::vector<juce::String> types;
  for (const juce::ValueTree& child : state) types.push_back(child.getType().toString());
  EXPECT_EQ(types, (std::vector<juce::String>{"Song", "SongEditor", "ControlPanelStatus", "AdjustToolBarStatus",
                                              "MainPanelStatus", "PanelControllerStatus"}));
  EXPECT_EQ(static_cast<int>(Child(state, TAG_EDITOR)[ATTRIBUTE_EDITOR_WIDTH]), 801);
}

}  // namespace
