// The effect editor's command table: every row's caption, category and keys, and the bound track's gates.
#include <gtest/gtest.h>

#include <vector>

#include "effect/ara/vocetta_command_table.h"

namespace dwtest {
namespace {

using juce::KeyPress;
using juce::ModifierKeys;

// In JUCE this is the Command key on macOS and the same flag as Ctrl elsewhere. Shortcuts that
// must stay on Ctrl everywhere, such as the tab switches, use kCtrl.
constexpr int kCmd = ModifierKeys::commandModifier;
constexpr int kCtrl = ModifierKeys::ctrlModifier;
constexpr int kOpt = ModifierKeys::altModifier;
constexpr int kShift = ModifierKeys::shiftModifier;
constexpr int kHidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;

// The text character is 0, which KeyPress equality takes as matching any character. Letter codes
// compare without regard to case, so 'r' also matches 'R'.
KeyPress Key(int code, int modifiers = 0) { return KeyPress(code, ModifierKeys(modifiers), 0); }

// One expected command. The caption serves for both the short name and the description, which are
// the same while there is nothing to undo or redo.
struct Row {
  juce::CommandID id;
  const char* caption;
  const char* category;
  std::vector<KeyPress> keys;  // without an ARA editor view
  // The complete flags expected with no track bound, so a row that leaves this out demands that no
  // flag is set.
  int flags = 0;
};

// All 96 commands in the order the key-mapping editor lists them.
const std::vector<Row>& Rows() {
  // Built on the first call and kept, so references to its rows stay valid. The order is part of
  // what is tested and does not follow the ids: 52 comes right after 1. The ids from 4098 to 4105
  // are JUCE's standard ones for delete, cut, copy, paste, select all, deselect all, undo and
  // redo.
  static const std::vector<Row> rows = {
      {1, "Set Slur", "Note", {Key('r', kCmd)}},
      {52, "Unset Slur", "Note", {}},
      {2, "Set Accent", "Note", {}},
      {3, "Unset Accent", "Note", {}},
      {4, "Set Staccato", "Note", {}},
      {5, "Unset Staccato", "Note", {}},
      {6, "Set Breath", "Note", {}},
      {7, "Unset Breath", "Note", {}},
      {8, "Set Falsetto", "Note", {}},
      {9, "Unset Falsetto", "Note", {}},
      {10, "Batch lyric entry", "Panel", {Key(KeyPress::F8Key)}},
      {11, "Quantize", "Note", {}},
      {12, "Property", "Panel", {}},
      {55, "Change Tuning Pitch", "Panel", {}, kHidden},
      {13, "Show/Hide Global Parameter Panel", "Panel", {Key('g', kOpt)}},
      {56, "Show/Hide Property Panel", "Panel", {Key('p', kOpt)}},
      {14, "Show/Hide Tempo Panel", "Panel", {Key('t', kOpt)}},
      {15, "Show/Hide Time Signature Panel", "Panel", {Key('b', kOpt)}},
      {16, "Show/Hide Key Signature Panel", "Panel", {Key('k', kOpt)}},
      {54, "Show/Hide Dynamics Panel", "Panel", {Key('d', kOpt)}},
      {17, "Move Up", "Note", {Key(KeyPress::upKey)}},
      {18, "Move Down", "Note", {Key(KeyPress::downKey)}},
      {19, "Move Left", "Note", {Key(KeyPress::leftKey)}},
      {20, "Move Right", "Note", {Key(KeyPress::rightKey)}},
      {21, "Move up an octave", "Note", {Key(KeyPress::upKey, kShift)}},
      {22, "Move down an octave", "Note", {Key(KeyPress::downKey, kShift)}},
      {23, "Select a series of notes (right)", "Note", {Key(KeyPress::rightKey, kShift)}},
      {24, "Select a series of notes (left)", "Note", {Key(KeyPress::leftKey, kShift)}},
      {57, "Select first note", "Note", {Key(KeyPress::homeKey)}},
      {58, "Select last note", "Note", {Key(KeyPress::endKey)}},
      {59, "Select all before selected note", "Note", {Key(KeyPress::homeKey, kShift)}},
      {60, "Select all after selected note", "Note", {Key(KeyPress::endKey, kShift)}},
      {88, "Enter Phoneme Edit", "Note", {}},
      {25, "Insert Measure", "Note", {Key('i', kShift)}},
      {26, "Insert Measures", "Note", {}},
      {27, "Edit Score", "Edit Mode", {Key('1')}},
      {28, "Edit Timing", "Edit Mode", {Key('2')}},
      {29, "Edit Volume", "Edit Mode", {Key('3')}},
      {30, "Edit Pitch", "Edit Mode", {Key('4')}},
      {31, "Edit Vibrato", "Edit Mode", {Key('5')}},
      {32, "Edit Alpha Details", "Edit Mode", {Key('6')}},
      {33, "Edit Huskiness", "Edit Mode", {Key('7')}},
      {34, "Selection Tool", "Edit Tool", {Key('1', kCmd)}},
      {35, "Bulk Selection Tool", "Edit Tool", {Key('2', kCmd)}},
      {36, "Draw Tool", "Edit Tool", {Key('3', kCmd)}},
      {37, "Line Tool", "Edit Tool", {Key('4', kCmd)}},
      {38, "Eraser Tool", "Edit Tool", {Key('5', kCmd)}},
      {39, "Split and Join Tool", "Edit Tool", {Key('6', kCmd)}},
      {40, "Show Next Tab", "Panel", {Key(KeyPress::tabKey, kCtrl)}},
      {41, "Show Previous Tab", "Panel", {Key(KeyPress::tabKey, kCtrl | kShift)}},
      {42, "Zoom In Horizontal", "Panel", {Key('h')}},
      {43, "Zoom Out Horizontal", "Panel", {Key('g')}},
      {44, "Zoom In Vertical", "Panel", {Key('h', kShift)}},
      {45, "Zoom Out Vertical", "Panel", {Key('g', kShift)}},
      {46, "Select Next Quantize", "Note", {Key('q', kOpt)}},
      {47, "Select Prev Quantize", "Note", {Key('q', kOpt | kShift)}},
      {48, "Play", "Transport", {Key(KeyPress::spaceKey)}},
      {49, "Stop", "Transport", {Key(KeyPress::numberPad0)}},
      {50, "Return to Zero", "Transport", {Key('.')}},
      {51, "Switch Tempo Sync", "Transport", {}, kHidden},
      {4098, "Delete", "Note", {Key(KeyPress::deleteKey), Key(KeyPress::backspaceKey)}, kHidden},
      {4099, "Cut", "Note", {Key('x', kCmd)}, kHidden},
      {4100, "Copy", "Note", {Key('c', kCmd)}, kHidden},
      {4101, "Paste", "Note", {Key('v', kCmd)}, kHidden},
      {53, "Paste only Lyrics", "Note", {}},
      {4102, "Select All", "Note", {Key('a', kCmd)}, kHidden},
      {4103, "Deselect All", "Note", {Key(KeyPress::escapeKey)}, kHidden},
      {4104, "Undo", "General", {Key('z', kCmd)}},
      {4105, "Redo", "General", {Key('y', kCmd)}},
      {61, "Set Breathy", "Note", {}},
      {62, "Unset Breathy", "Note", {}},
      {63, "Set Edge Voice", "Note", {}},
      {64, "Unset Edge Voice", "Note", {}},
      {65, "Set Exhale", "Note", {}},
      {66, "Unset Exhale", "Note", {}},
      {67, "Set Head Fall", "Note", {}},
      {68, "Unset Head Fall", "Note", {}},
      {69, "Set Pitch Flip Up", "Note", {}},
      {70, "Unset Pitch Flip Up", "Note", {}},
      {71, "Set Raspy", "Note", {}},
      {72, "Unset Raspy", "Note", {}},
      {73, "Set Rolled Rs", "Note", {}},
      {74, "Unset Rolled Rs", "Note", {}},
      {75, "Set Shakey", "Note", {}},
      {76, "Unset Shakey", "Note", {}},
      {77, "Set Soft", "Note", {}},
      {78, "Unset Soft", "Note", {}},
      {79, "Set Strained", "Note", {}},
      {80, "Unset Strained", "Note", {}},
      {81, "Set Tail Fall", "Note", {}},
      {82, "Unset Tail Fall", "Note", {}},
      {83, "Set Weary", "Note", {}},
      {84, "Unset Weary", "Note", {}},
      {85, "Set Whisper", "Note", {}},
      {86, "Unset Whisper", "Note", {}},
      {87, "Vowel Timing Correction", "Note", {}},
  };
  return rows;
}

// Starts from command id 0 and not from the id asked for, so a test can see that filling the info
// leaves commandID alone. If the id is unknown, the test is marked as failed and the info comes
// back unfilled.
juce::ApplicationCommandInfo Info(juce::CommandID id, const VocettaCommandState& state) {
  juce::ApplicationCommandInfo info(0);
  EXPECT_TRUE(FillVocettaCommandInfo(id, state, info)) << id;
  return info;
}

// Tests one bit, since a command can carry several flags at once, such as hidden and disabled.
bool Disabled(const juce::ApplicationCommandInfo& info) { return (info.flags & juce::ApplicationCommandInfo::isDisabled) != 0; }
bool Ticked(const juce::ApplicationCommandInfo& info) { return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0; }

TEST(VocettaCommandTable, ListsEveryCommandInOrderWithItsCaptionCategoryKeysAndFlags) {
  const juce::Array<juce::CommandID>& order = VocettaCommandOrder();
  // Has to stop the test on a mismatch, because the loop uses positions in the order as indexes
  // into the rows.
  ASSERT_EQ(order.size(), static_cast<int>(Rows().size()));
  for (int i = 0; i < order.size(); ++i) {
    const Row& row = Rows()[static_cast<size_t>(i)];
    EXPECT_EQ(order[i], row.id) << "position " << i;
    const juce::ApplicationCommandInfo info = Info(row.id, {});
    EXPECT_EQ(info.commandID, 0) << "the caller's id is kept";
    EXPECT_EQ(info.shortName, row.caption) << row.id;
    EXPECT_EQ(info.description, row.caption) << row.id;
    EXPECT_EQ(info.categoryName, row.category) << row.id;
    // Compares the whole flags value, so an extra flag fails as well as a missing one.
    EXPECT_EQ(info.flags, row.flags) << row.id << ": unbound, nothing disabled or ticked";
    // Stops here if the counts differ, as the loop below reads both lists by the same index.
    ASSERT_EQ(info.defaultKeypresses.size(), static_cast<int>(row.keys.size())) << row.id;
    for (size_t k = 0; k < row.keys.size(); ++k) {
      EXPECT_EQ(info.defaultKeypresses[static_cast<int>(k)], row.keys[k]) << row.id;
      // The equality above lets a text character of 0 match any other, so a stray character would
      // pass unnoticed without this check.
      EXPECT_EQ(info.defaultKeypresses[static_cast<int>(k)].getTextCharacter(), 0) << row.id;
    }
  }
}

// With an editor view, Play, Stop and Return to Zero need Shift: Play moves from Space to Shift
// and Space. The keys without Shift must be gone, hence the check for exactly one key.
TEST(VocettaCommandTable, AnEditorViewShiftsTheTransportKeys) {
  VocettaCommandState state;
  state.has_editor_view = true;
  const std::pair<juce::CommandID, KeyPress> cases[] = {
      {48, Key(KeyPress::spaceKey, kShift)}, {49, Key(KeyPress::numberPad0, kShift)}, {50, Key('.', kShift)}};
  for (const auto& [id, key] : cases) {
    const juce::ApplicationCommandInfo info = Info(id, state);
    ASSERT_EQ(info.defaultKeypresses.size(), 1) << id;
    EXPECT_EQ(info.defaultKeypresses[0], key) << id;
    EXPECT_FALSE(Disabled(info)) << id;
  }
  EXPECT_EQ(Info(4098, state).defaultKeypresses.size(), 2) << "only the transport keys change";
}

TEST(VocettaCommandTable, TheBoundTracksStateGatesItsCommands) {
  struct Case {
    const char* what;
    int play_state;
    bool excitation;
    bool follows_context;
    // The complete list for the case: each command that is not named here must be enabled.
    std::vector<juce::CommandID> disabled;
  };
  // Three gates that work apart from each other. Play states 1 and 3 both block inserting measures
  // (25, 26), excitation blocks the pitch, vibrato and huskiness modes (30, 31, 33), and a missing
  // musical context blocks the tempo sync switch (51). The last case turns all three on and
  // expects exactly their lists joined together.
  const Case cases[] = {
      {"stopped, in context", 0, false, true, {}},
      {"host playing", 1, false, true, {25, 26}},
      {"editor playing", 3, false, true, {25, 26}},
      {"excitation", 0, true, true, {30, 31, 33}},
      {"no musical context", 0, false, false, {51}},
      {"all at once", 1, true, false, {25, 26, 30, 31, 33, 51}},
  };
  for (const Case& c : cases) {
    VocettaCommandState state;
    state.has_track = true;
    state.play_state = c.play_state;
    state.excitation = c.excitation;
    state.follows_musical_context = c.follows_context;
    // Goes through the whole table for each case, so a gate that reaches a command it should not
    // touch is found too.
    for (const Row& row : Rows()) {
      const juce::ApplicationCommandInfo info = Info(row.id, state);
      const bool expected = std::find(c.disabled.begin(), c.disabled.end(), row.id) != c.disabled.end();
      EXPECT_EQ(Disabled(info), expected) << c.what << ": " << row.id;
      // A disabled command keeps its default keys; only its flag changes.
      EXPECT_EQ(info.defaultKeypresses.size(), static_cast<int>(row.keys.size())) << c.what << ": keys kept on " << row.id;
    }
  }
}

// Edit modes follow the kind of the main panel and tools follow the tool number. No track is set
// in the state, so the ticks do not depend on one.
TEST(VocettaCommandTable, EditModesAndToolsAreTickedFromTheController) {
  struct Case {
    int main_panel;
    int tool;
    juce::CommandID mode;
  };
  // The panel numbers have no regular relation to the mode ids, so each pair is written out. In
  // the last case, panel 4 belongs to no mode: the 0 matches no id in the loop, and only the tool
  // is ticked.
  const Case cases[] = {{-1, 0, 27}, {1, 5, 28}, {7, 2, 29}, {8, 1, 30}, {9, 3, 31}, {6, 4, 32}, {12, 0, 33}, {4, 2, 0}};
  for (const Case& c : cases) {
    VocettaCommandState state;
    state.main_panel_kind = c.main_panel;
    state.edit_tool = c.tool;
    // Ids 27 to 33 are the modes and 34 to 39 the tools. For panel 1 with tool 5, exactly 28 and
    // 34 + 5 = 39 are ticked.
    for (juce::CommandID id = 27; id <= 39; ++id) {
      const bool expected = id == c.mode || id == 34 + c.tool;
      EXPECT_EQ(Ticked(Info(id, state)), expected) << "panel " << c.main_panel << " tool " << c.tool << ": " << id;
    }
  }
}

TEST(VocettaCommandTable, UndoAndRedoDescribeTheTracksNextTransaction) {
  juce::UndoManager undo;
  VocettaCommandState state;
  state.has_track = true;
  // Playing disables the commands that insert measures; it is set here to show that undo and redo
  // are not caught by that gate.
  state.play_state = 1;
  state.undo_manager = &undo;
  // With an empty history there is no transaction to name, so the description falls back to the
  // caption.
  EXPECT_EQ(Info(4104, state).description, "Undo");
  EXPECT_EQ(Info(4105, state).description, "Redo");

  juce::ValueTree marks("Marks");
  // The name belongs to the transaction that the next change opens. Nothing can be undone until
  // setProperty records an action in it.
  undo.beginNewTransaction("Change Mark");
  marks.setProperty("tempo", 120.0, &undo);
  juce::ApplicationCommandInfo undoInfo = Info(4104, state);
  EXPECT_EQ(undoInfo.description, "Change Mark");
  // Only the description takes the name of the transaction; the short name stays fixed.
  EXPECT_EQ(undoInfo.shortName, "Undo");
  EXPECT_FALSE(Disabled(undoInfo)) << "always enabled, even while playing";
  EXPECT_EQ(Info(4105, state).description, "Redo");

  // Moves the transaction from the undo side to the redo side, so the two descriptions change
  // places.
  undo.undo();
  EXPECT_EQ(Info(4105, state).description, "Change Mark");
  EXPECT_EQ(Info(4104, state).description, "Undo");
  EXPECT_FALSE(Disabled(Info(4105, state)));
}

TEST(VocettaCommandTable, AnIdOutsideTheTableLeavesTheInfoAsGiven) {
  // Ids around the table's ranges: 0 lies below the first, 100 falls in the gap between 88 and
  // 4098, 4106 comes right after Redo, and 8193 is far above.
  for (const juce::CommandID id : {100, 0, 8193, 4106}) {
    juce::ApplicationCommandInfo info(id);
    // Values the table would overwrite for a known id, so any write made before the id is refused
    // would show.
    info.shortName = "kept";
    info.flags = juce::ApplicationCommandInfo::isTicked;
    EXPECT_FALSE(FillVocettaCommandInfo(id, {}, info)) << id;
    EXPECT_EQ(info.shortName, "kept") << id;
    EXPECT_EQ(info.flags, juce::ApplicationCommandInfo::isTicked) << id;
    // The order list and the fill function have to agree on which ids exist.
    EXPECT_FALSE(VocettaCommandOrder().contains(id)) << id;
  }
}

}  // namespace
}  // namespace dwtest
