#include "app/editor/application_command_table.h"

#include <algorithm>

namespace {

constexpr int kCmd = juce::ModifierKeys::commandModifier;
constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;
constexpr int kOption = juce::ModifierKeys::altModifier;
constexpr int kHidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;
constexpr int kKeyUpDown = juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks;

juce::KeyPress Key(int code, int modifiers = 0) { return juce::KeyPress(code, juce::ModifierKeys(modifiers), 0); }

ApplicationCommandRow Row(juce::CommandID id, const char* name, const char* category, int flags = 0,
                          std::vector<juce::KeyPress> keys = {}) {
  return {id, name, category, flags, std::move(keys)};
}

// The singing expressions of commands 61 to 86, each a Set and an Unset command.
constexpr const char* kExpressions[] = {"Breathy",   "Edge Voice", "Exhale", "Head Fall", "Pitch Flip Up",
                                        "Raspy",     "Rolled Rs",  "Shakey", "Soft",      "Strained",
                                        "Tail Fall", "Weary",      "Whisper"};

std::vector<ApplicationCommandRow> MakeRows() {
  using juce::KeyPress;
  std::vector<ApplicationCommandRow> rows = {
      Row(1, "Set Slur", "Note", 0, {Key('r', kCmd)}),
      Row(2, "Set Accent", "Note"),
      Row(3, "Unset Accent", "Note"),
      Row(4, "Set Staccato", "Note"),
      Row(5, "Unset Staccato", "Note"),
      Row(6, "Set Breath", "Note"),
      Row(7, "Unset Breath", "Note"),
      Row(8, "Set Falsetto", "Note"),
      Row(9, "Unset Falsetto", "Note"),
      Row(10, "Batch lyric entry", "Panel", 0, {Key(KeyPress::F8Key)}),
      Row(11, "Quantize", "Note"),
      Row(12, "Property", "Panel"),
      Row(13, "Show/Hide Global Parameter Panel", "Panel", 0, {Key('g', kOption)}),
      Row(14, "Show/Hide Tempo Panel", "Panel", 0, {Key('t', kOption)}),
      Row(15, "Show/Hide Time Signature Panel", "Panel", 0, {Key('b', kOption)}),
      Row(16, "Show/Hide Key Signature Panel", "Panel", 0, {Key('k', kOption)}),
      Row(17, "Move Up", "Note", 0, {Key(KeyPress::upKey)}),
      Row(18, "Move Down", "Note", 0, {Key(KeyPress::downKey)}),
      Row(19, "Move Left", "Note", 0, {Key(KeyPress::leftKey)}),
      Row(20, "Move Right", "Note", 0, {Key(KeyPress::rightKey)}),
      Row(21, "Move up an octave", "Note", 0, {Key(KeyPress::upKey, kShift)}),
      Row(22, "Move down an octave", "Note", 0, {Key(KeyPress::downKey, kShift)}),
      Row(23, "Select a series of notes (right)", "Note", 0, {Key(KeyPress::rightKey, kShift)}),
      Row(24, "Select a series of notes (left)", "Note", 0, {Key(KeyPress::leftKey, kShift)}),
      Row(25, "Insert Measure", "Note", 0, {Key('i', kShift)}),
      Row(26, "Insert Measures", "Note"),
      Row(27, "Edit Score", "Edit Mode", 0, {Key('1')}),
      Row(28, "Edit Timing", "Edit Mode", 0, {Key('2')}),
      Row(29, "Edit Volume", "Edit Mode", 0, {Key('3')}),
      Row(30, "Edit Pitch", "Edit Mode", 0, {Key('4')}),
      Row(31, "Edit Vibrato", "Edit Mode", 0, {Key('5')}),
      Row(32, "Edit Alpha Details", "Edit Mode", 0, {Key('6')}),
      Row(33, "Edit Huskiness", "Edit Mode", 0, {Key('7')}),
      Row(34, "Selection Tool", "Edit Tool", 0, {Key('1', kCmd)}),
      Row(35, "Bulk Selection Tool", "Edit Tool", 0, {Key('2', kCmd)}),
      Row(36, "Draw Tool", "Edit Tool", 0, {Key('3', kCmd)}),
      Row(37, "Line Tool", "Edit Tool", 0, {Key('4', kCmd)}),
      Row(38, "Eraser Tool", "Edit Tool", 0, {Key('5', kCmd)}),
      Row(39, "Split and Join Tool", "Edit Tool", 0, {Key('6', kCmd)}),
      Row(40, "Show Next Tab", "Panel", 0, {Key(KeyPress::tabKey, kCtrl)}),
      Row(41, "Show Previous Tab", "Panel", 0, {Key(KeyPress::tabKey, kCtrl | kShift)}),
      Row(42, "Zoom In Horizontal", "Panel", 0, {Key('h')}),
      Row(43, "Zoom Out Horizontal", "Panel", 0, {Key('g')}),
      Row(44, "Zoom In Vertical", "Panel", 0, {Key('h', kShift)}),
      Row(45, "Zoom Out Vertical", "Panel", 0, {Key('g', kShift)}),
      Row(46, "Select Next Quantize", "Note", 0, {Key('q', kOption)}),
      Row(47, "Select Prev Quantize", "Note", 0, {Key('q', kOption | kShift)}),
      Row(48, "Play", "Transport", 0, {Key(KeyPress::spaceKey)}),
      Row(49, "Stop", "Transport", 0, {Key(KeyPress::numberPad0)}),
      Row(50, "Return to Zero", "Transport", 0, {Key('.')}),
      Row(51, "Switch Tempo Sync", "Transport", kHidden),
      Row(52, "Unset Slur", "Note"),
      Row(53, "Paste only Lyrics", "Note"),
      Row(54, "Show/Hide Dynamics Panel", "Panel", 0, {Key('d', kOption)}),
      Row(55, "Change Tuning Pitch", "Panel", kHidden),
      Row(56, "Show/Hide Property Panel", "Panel", 0, {Key('p', kOption)}),
      Row(57, "Select first note", "Note", 0, {Key(KeyPress::homeKey)}),
      Row(58, "Select last note", "Note", 0, {Key(KeyPress::endKey)}),
      Row(59, "Select all before selected note", "Note", 0, {Key(KeyPress::homeKey, kShift)}),
      Row(60, "Select all after selected note", "Note", 0, {Key(KeyPress::endKey, kShift)}),
  };
  juce::CommandID id = ApplicationCommandIDs::FIRST_EXPRESSION;
  for (const char* expression : kExpressions) {
    rows.push_back({id++, juce::String("Set ") + expression, "Note", 0, {}});
    rows.push_back({id++, juce::String("Unset ") + expression, "Note", 0, {}});
  }
  const ApplicationCommandRow rest[] = {
      Row(87, "Vowel Timing Correction", "Note"),
      Row(88, "Enter Phoneme Edit", "Note"),
      Row(4098, "Delete", "Track", kHidden, {Key(KeyPress::deleteKey), Key(KeyPress::backspaceKey)}),
      Row(4099, "Cut", "Track", kHidden, {Key('x', kCmd)}),
      Row(4100, "Copy", "Track", kHidden, {Key('c', kCmd)}),
      Row(4101, "Paste", "Track", kHidden, {Key('v', kCmd)}),
      Row(4102, "Select All", "Track", kHidden, {Key('a', kCmd)}),
      Row(4103, "Deselect All", "Track", kHidden, {Key(KeyPress::escapeKey)}),
      Row(4104, "Undo", "General", 0, {Key('z', kCmd)}),
      Row(4105, "Redo", "General", 0, {Key('y', kCmd)}),
      Row(8193, "Save", "General", kHidden, {Key('s', kCmd)}),
      Row(8194, "Save As", "General", kHidden, {Key('s', kCmd | kShift)}),
      Row(8195, "New Project", "General", kHidden, {Key('n', kCmd)}),
      Row(8196, "Open", "General", kHidden, {Key('o', kCmd)}),
      Row(8197, "Play", "Transport", 0, {Key(KeyPress::spaceKey), Key(KeyPress::playKey)}),
      Row(8198, "Stop", "Transport", 0, {Key(KeyPress::numberPad0), Key(KeyPress::stopKey)}),
      Row(8199, "Return to Zero", "Transport", 0, {Key('.')}),
      Row(8200, "Return to Start Position when Stopped", "Transport", 0, {Key('*')}),
      Row(8201, "Loop", "Transport", 0, {Key('/')}),
      Row(8202, "Fast Forward", "Transport", kKeyUpDown,
          {Key(KeyPress::numberPadAdd), Key(KeyPress::fastForwardKey)}),
      Row(8203, "Rewind", "Transport", kKeyUpDown, {Key(KeyPress::numberPadSubtract), Key(KeyPress::rewindKey)}),
      Row(8204, "Move forward 1 measure", "Transport", 0, {Key('+', kShift)}),
      Row(8205, "Move back 1 measure", "Transport", 0, {Key('-', kShift)}),
      Row(8206, "Zoom In Horizontal on Timeline", "Panel"),
      Row(8207, "Zoom Out Horizontal on Timeline", "Panel"),
      Row(8208, "Zoom In Vertical on Timeline", "Panel"),
      Row(8209, "Zoom Out Vertical on Timeline", "Panel"),
  };
  rows.insert(rows.end(), std::begin(rest), std::end(rest));
  return rows;
}

}  // namespace

const std::vector<ApplicationCommandRow>& ApplicationCommandRows() {
  static const std::vector<ApplicationCommandRow> rows = MakeRows();
  return rows;
}

const ApplicationCommandRow* FindApplicationCommandRow(juce::CommandID id) {
  const auto& rows = ApplicationCommandRows();
  const auto found = std::lower_bound(rows.begin(), rows.end(), id,
                                      [](const ApplicationCommandRow& row, juce::CommandID value) {
                                        return row.id < value;
                                      });
  return found != rows.end() && found->id == id ? &*found : nullptr;
}

void FillApplicationCommandInfo(const ApplicationCommandRow& row, juce::ApplicationCommandInfo& info) {
  info.setInfo(row.short_name, juce::translate(row.short_name), row.category, row.flags);
  for (const juce::KeyPress& key : row.keys) info.defaultKeypresses.add(key);
}
