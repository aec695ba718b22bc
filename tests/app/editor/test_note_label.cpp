/*
 * Checks the selection of note labels, the note label's cursor, painting and text editor, and the
 * phoneme label with its button panel. The tests build labels straight from note trees, set fields
 * or call event handlers directly, and then compare fields, recorded messages or painted pixels. A
 * selection marks its labels while it lives and unmarks them when destroyed, so the labels belong
 * to a fixture that outlives it. Phoneme labels take their text from the note in Initialize(),
 * which is why the note's properties are filled first. Clicks in the panel arrive as posted
 * messages and show only after the queue has been dispatched.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/document/singer_tags.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/editor/note_label.h"
#include "app/editor/phoneme_label.h"
#include "app/wrapper/singer_utilities.h"
#include "tests/app/editor/painted_image.h"
#include "tests/support/dw_message_pump.h"

namespace {

// A note of pitch index `index` (note number `index` + 12).
juce::ValueTree Note(int clock, int length, unsigned long index = 48) {
  // The default index 48 gives note number 60. Tests that need another lyric than "la" set the
  // property on the returned tree.
  return NoteTrack::CreateNote(clock, length, "la", index, 0, 0, false, false, false, false);
}

// What one listener call carried. Of the notes only the number is kept; the indices tell which
// ones were meant.
struct Message {
  size_t notes;
  std::vector<int> indices;
  int first;
};

struct SelectionRecorder : SelectedNoteLabel::Listener {
  void SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices, int first) override {
    messages.push_back({notes.size(), indices, first});
  }
  std::vector<Message> messages;
};

// Owns everything a selection refers to. The selections are locals of the test bodies, so they are
// destroyed before these members, and their destructor can still reach the labels and the
// listeners.
class Selection : public testing::Test {
 protected:
  Selection() { listeners_.add(&recorder_); }

  NoteLabel& Label(const juce::ValueTree& note) {
    // Each label is allocated on its own, so a returned reference stays good when the vector grows
    // with the next call.
    labels_.push_back(std::make_unique<NoteLabel>(note, SingerConstants::JAPANESE, control_, false));
    return *labels_.back();
  }

  Score score_;
  ControlPanelStatus control_;
  SelectionRecorder recorder_;
  juce::ListenerList<SelectedNoteLabel::Listener> listeners_;
  std::vector<std::unique_ptr<NoteLabel>> labels_;
};

TEST_F(Selection, AddsOnceAndTellsTheListenersOnceMoreWhenDestroyed) {
  auto selection = std::make_unique<SelectedNoteLabel>(&score_, &listeners_);
  NoteLabel& a = Label(Note(3840, 480));
  NoteLabel& b = Label(Note(4800, 480));
  NoteLabel& c = Label(Note(5760, 480));
  // The indices are reported in the order of adding (4, 2, 7), while `first` is 2, the smallest
  // index and also that of the earliest note. The third call passes false as its last argument and
  // is reported all the same.
  selection->Add(4, &b, juce::Time(5), true);
  selection->Add(2, &a, juce::Time(6), true);
  selection->Add(7, &c, juce::Time(7), false);
  ASSERT_EQ(recorder_.messages.size(), 3u);
  EXPECT_EQ(recorder_.messages.back().indices, (std::vector<int>{4, 2, 7}));
  EXPECT_EQ(recorder_.messages.back().first, 2);
  EXPECT_EQ(recorder_.messages.back().notes, 3u);
  EXPECT_TRUE(a.selected_ && b.selected_ && c.selected_);

  // A label that is already selected and a null label are both ignored: no message goes out, and
  // the selection time stays at 7 instead of moving to 8.
  selection->Add(2, &a, juce::Time(8), true);
  selection->Add(9, nullptr, juce::Time(8), true);
  EXPECT_EQ(recorder_.messages.size(), 3u);
  EXPECT_EQ(selection->last_selection_time_, juce::Time(7));

  EXPECT_EQ(selection->GetMinClock(), 3840);
  // The maximum is the end of the last note, not its start: 5760 + 480 = 6240.
  EXPECT_EQ(selection->GetMaxClock(), 6240);

  selection.reset();
  ASSERT_EQ(recorder_.messages.size(), 4u);
  // The farewell message has no notes but still lists the indices that were selected, so a
  // listener can tell which notes lost their mark.
  EXPECT_EQ(recorder_.messages.back().notes, 0u);
  EXPECT_EQ(recorder_.messages.back().indices, (std::vector<int>{4, 2, 7}));
  EXPECT_FALSE(a.selected_ || b.selected_ || c.selected_);

  // An empty selection goes quietly.
  SelectedNoteLabel empty(&score_, &listeners_);
  // Without notes each minimum lies above its maximum (115 over 16, INT_MAX over INT_MIN). Callers
  // must not take these values for a real range.
  EXPECT_EQ(empty.GetMinPitch(), 115);
  EXPECT_EQ(empty.GetMaxPitch(), 16);
  EXPECT_EQ(empty.GetMinClock(), INT_MAX);
  EXPECT_EQ(empty.GetMaxClock(), INT_MIN);
}

// The earliest note starts at 4800 and may go down to 3840, the length of one 4/4 measure at 960
// ticks per quarter. A delta of -960 lands exactly there and is taken; -961 would give 3839 and is
// refused.
TEST_F(Selection, RefusesADeltaThatMovesTheEarliestNoteIntoTheFirstMeasure) {
  SelectedNoteLabel selection(&score_, &listeners_);
  selection.Add(0, &Label(Note(4800, 480)), juce::Time(), true);
  selection.Add(1, &Label(Note(5760, 480)), juce::Time(), true);
  selection.drag_kind_ = 2;
  selection.UpdateDelta(-960, 3);
  EXPECT_EQ(selection.delta_, juce::Point<int>(-960, 3));
  // An accepted delta also puts the drag kind back to 0.
  EXPECT_EQ(selection.drag_kind_, 0);
  selection.UpdateDelta(-961, 1);
  // A refusal is complete: the pitch part stays 3 as well, although 1 alone would have done no
  // harm.
  EXPECT_EQ(selection.delta_, juce::Point<int>(-960, 3));
  selection.UpdateDelta(0, -2);
  // A new delta replaces the former one and is not added to it.
  EXPECT_EQ(selection.delta_, juce::Point<int>(0, -2));
}

TEST_F(Selection, KeepsTheDeltaWhenNoSelectedLabelHasANote) {
  SelectedNoteLabel selection(&score_, &listeners_);
  selection.Add(0, &Label(juce::ValueTree("Mark")), juce::Time(), true);
  selection.delta_ = {480, 1};
  // The smallest clock is then the largest int: added to a delta it would overflow.
  selection.UpdateDelta(INT_MAX, 0);
  // INT_MAX - 100 does not overflow and lies far above 3840, so the limit alone would let this
  // delta pass. The missing note has to be noticed separately.
  selection.UpdateDelta(-100, 0);
  EXPECT_EQ(selection.delta_, juce::Point<int>(480, 1));
  EXPECT_EQ(selection.GetMinPitch(), 115);
}

TEST_F(Selection, CountsTheNotesOnTheRowsOfThePianoRoll) {
  SelectedNoteLabel selection(&score_, &listeners_);
  juce::ValueTree high = Note(3840, 480);
  // Octave 9 and step 8 make index 9 * 12 + 8 = 116, which would be note number 128. The expected
  // maximum is 127, the highest MIDI note.
  high.setProperty(ATTRIBUTE_PITCH_OCTAVE, 9, nullptr);
  high.setProperty(ATTRIBUTE_PITCH_STEP, 8, nullptr);
  selection.Add(0, &Label(high), juce::Time(), true);
  selection.Add(1, &Label(Note(4800, 480, 30)), juce::Time(), true);
  EXPECT_EQ(selection.GetMaxPitch(), 127);
  // Index 30 is note number 30 + 12 = 42.
  EXPECT_EQ(selection.GetMinPitch(), 42);
}

// Stands in for the cursor in the table, because the split and glue cursors are members of a label
// that is built only inside the loop.
enum class Cursor { Resize, Hand, Parent, Split, Glue };

TEST(NoteLabelCursor, FollowsTheToolTheKeyAndThePlaceInTheNote) {
  // The places fit an edge zone of 15 px, limited to a third of the width. On 90 px, 14 resizes
  // and 15 does not, and 76 lies beyond 90 - 15 = 75. On 30 px the zone shrinks to 10, so 9 and 21
  // resize and 20 does not.
  struct Case {
    const char* name;
    int tool;
    bool command;
    int grid;
    int width;
    int x;
    Cursor expected;
  };
  const Case cases[] = {
      {"selection at the left edge", 0, false, 0, 90, 14, Cursor::Resize},
      {"selection in the middle", 0, false, 0, 90, 15, Cursor::Hand},
      {"selection at the right edge", 0, false, 0, 90, 76, Cursor::Resize},
      {"edge of a narrow note", 0, false, 0, 30, 9, Cursor::Resize},
      {"inside a narrow note", 0, false, 0, 30, 20, Cursor::Hand},
      {"right edge of a narrow note", 0, false, 0, 30, 21, Cursor::Resize},
      {"bulk selection", 1, false, 0, 90, 2, Cursor::Hand},
      {"bulk selection with command, right", 1, true, 0, 90, 80, Cursor::Resize},
      {"bulk selection with command, middle", 1, true, 0, 90, 45, Cursor::Hand},
      {"draw", 2, false, 0, 90, 80, Cursor::Resize},
      {"draw with command", 2, true, 0, 90, 5, Cursor::Parent},
      {"line with command", 3, true, 0, 90, 45, Cursor::Parent},
      {"eraser", 4, false, 0, 90, 45, Cursor::Parent},
      {"eraser with command", 4, true, 0, 90, 5, Cursor::Resize},
      {"split on the first tick", 5, false, 0, 90, 0, Cursor::Glue},
      {"split inside", 5, false, 0, 90, 45, Cursor::Split},
      {"split at the end", 5, false, 0, 90, 90, Cursor::Glue},
      {"split snapped to the start", 5, false, 480, 90, 10, Cursor::Glue},
      {"split snapped inside", 5, false, 480, 90, 30, Cursor::Split},
      {"split snapped to the end", 5, false, 480, 90, 80, Cursor::Glue},
      {"split with command", 5, true, 0, 90, 45, Cursor::Hand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlPanelStatus control;
    control.edit_tool_ = c.tool;
    // A grid of 0 means no snapping. With 480, a 960 tick note of 90 px turns x = 10 into 107
    // ticks, snapped to 0; x = 30 into 320, snapped to 480; x = 80 into 853, snapped to 960. Only
    // the middle one leaves two parts, so the others show the glue cursor.
    control.quantization_.ticks = c.grid;
    NoteLabel label(Note(960, 960), SingerConstants::JAPANESE, control, false);
    label.setSize(c.width, 25);
    const juce::MouseCursor cursor = label.ChooseCursor(c.x, c.command);
    switch (c.expected) {
      case Cursor::Resize: EXPECT_TRUE(cursor == juce::MouseCursor::LeftRightResizeCursor); break;
      case Cursor::Hand: EXPECT_TRUE(cursor == juce::MouseCursor::DraggingHandCursor); break;
      case Cursor::Parent: EXPECT_TRUE(cursor == juce::MouseCursor::ParentCursor); break;
      case Cursor::Split: EXPECT_TRUE(cursor == label.split_cursor_); break;
      case Cursor::Glue: EXPECT_TRUE(cursor == label.glue_cursor_); break;
    }
  }
}

TEST(NoteLabelCursor, IsSetByAMoveOverAnEnabledLabelWithANote) {
  ControlPanelStatus control;
  NoteLabel label(Note(960, 960), SingerConstants::JAPANESE, control, false);
  label.setSize(90, 25);
  label.mouseMove(MouseAt(label, {5.0f, 5.0f}));
  EXPECT_TRUE(label.getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor);
  label.setEnabled(false);
  label.mouseMove(MouseAt(label, {45.0f, 5.0f}));
  // At x = 45 an enabled label would switch to the hand. The resize cursor of the first move
  // remains because a disabled label ignores the move.
  EXPECT_TRUE(label.getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor);
}

TEST(NoteLabelPaint, FillsTheBodyByStateAndTheme) {
  LookAndFeel_DW lf;
  ControlPanelStatus control;
  // `bottom` and `top` are colour ids, looked up in the theme that is active during the pass, so
  // one row serves both the light and the dark theme.
  struct Case {
    const char* name;
    bool selected;
    bool enabled;
    bool plain;
    int bottom;
    int top;
  };
  const Case cases[] = {
      {"plain", false, true, false, 23, 24},
      {"selected", true, true, false, 25, 26},
      {"disabled", false, false, false, 27, 27},
  };
  for (bool dark : {false, true}) {
    lf.ChangeColourTheme(dark);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      NoteLabel label(Note(960, 960), SingerConstants::JAPANESE, control, c.plain);
      label.setLookAndFeel(&lf);
      label.setSize(60, 40);
      label.selected_ = c.selected;
      label.setEnabled(c.enabled);
      const juce::Image image = PaintedImage(label);
      // On a label 40 px high, y = 38 and y = 1 are the second rows from the bottom and the top,
      // where the two colours of the body show unmixed.
      EXPECT_EQ(image.getPixelAt(30, 38), lf.findColour(c.bottom));
      EXPECT_EQ(image.getPixelAt(30, 1), lf.findColour(c.top));
      label.setLookAndFeel(nullptr);
    }
  }
  // The dark theme of the last pass is still active here, so the white of a disabled plain label
  // holds in dark mode too.
  NoteLabel plain(Note(960, 960), SingerConstants::JAPANESE, control, true);
  plain.setLookAndFeel(&lf);
  plain.setSize(60, 40);
  plain.setEnabled(false);
  EXPECT_EQ(PaintedImage(plain).getPixelAt(30, 20), juce::Colours::white);
  plain.setLookAndFeel(nullptr);
}

struct TextChanges : juce::Label::Listener {
  void labelTextChanged(juce::Label*) override { ++count; }
  int count = 0;
};

TEST(NoteLabelEditor, EscapePutsTheShownTextBackAndReturnCommits) {
  ControlPanelStatus control;
  NoteLabel label(Note(960, 960), SingerConstants::JAPANESE, control, false);
  TextChanges changes;
  label.addListener(&changes);
  label.setSize(60, 25);
  // Set without notification, so the count of changes starts at 0 and any later call comes from
  // the editor.
  label.setText("la", juce::dontSendNotification);
  label.setEditable(false, true, false);
  label.showEditor();
  juce::TextEditor* editor = label.getCurrentTextEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 60, 25));
  editor->setText("xyz", false);
  // Closing the editor deletes it, so `editor` must not be used from here on. The second half asks
  // the label for its current editor again.
  label.textEditorEscapeKeyPressed(*editor);
  EXPECT_EQ(label.getCurrentTextEditor(), nullptr);
  EXPECT_EQ(label.getText(), "la");
  EXPECT_EQ(changes.count, 0);

  label.showEditor();
  label.getCurrentTextEditor()->setText("mi", false);
  label.textEditorReturnKeyPressed(*label.getCurrentTextEditor());
  EXPECT_EQ(label.getText(), "mi");
  EXPECT_EQ(changes.count, 1);
  // `changes` is declared after the label and therefore dies first; it has to leave the label's
  // list before that.
  label.removeListener(&changes);
}

// How many pixels of `image` are opaque `colour`.
int CountPixels(const juce::Image& image, juce::Colour colour) {
  // Only exact matches count. Smoothed edges of letters have blended colours and are left out, so
  // callers ask for more than 0 and not for a certain number.
  int count = 0;
  for (int y = 0; y < image.getHeight(); ++y)
    for (int x = 0; x < image.getWidth(); ++x)
      if (image.getPixelAt(x, y) == colour) ++count;
  return count;
}

// The largest alpha of any pixel.
int MaxAlpha(const juce::Image& image) {
  int alpha = 0;
  for (int y = 0; y < image.getHeight(); ++y)
    for (int x = 0; x < image.getWidth(); ++x) alpha = std::max(alpha, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
  return alpha;
}

TEST(PhonemeLabelShows, WhereThePhonemesComeFromAndWhetherTheyAreValid) {
  // Phonemes in brackets come first, then those of an earlier analysis, then the current analysis.
  // The first two count as explicit and turn green, but an invalid text is red even when explicit.
  // In "か]x[k" the brackets enclose nothing, so the analysis is used.
  struct Case {
    const char* name;
    juce::String lyric;
    juce::String phoneme;
    juce::String past;
    juce::String text;
    bool isExplicit;
    bool valid;
    juce::Colour colour;
  };
  const juce::Colour plain = juce::Colours::blue;
  const Case cases[] = {
      {"written in brackets", "か[k,a]", "", "", "k,a", true, true, juce::Colours::limegreen},
      {"from the analysis", "か", "k,a", "", "k,a", false, true, plain},
      {"kept from an earlier analysis", "か", "k,a", "g,a", "g,a", true, true, juce::Colours::limegreen},
      {"written but invalid", "か[k,,a]", "k,a", "", "k,,a", true, false, juce::Colours::red},
      {"closing bracket first", "か]x[k", "k,a", "", "k,a", false, true, plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    juce::ValueTree note = Note(960, 960);
    note.setProperty(ATTRIBUTE_LYRIC, c.lyric, nullptr);
    note.setProperty(ATTRIBUTE_PHONEME, c.phoneme, nullptr);
    // The property is left absent, not set to an empty text, when the case has no earlier
    // analysis.
    if (c.past.isNotEmpty()) note.setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, c.past, nullptr);
    PhonemeLabel label(note);
    label.setColour(juce::Label::textColourId, plain);
    // Large bold letters have fully covered pixels, which the exact colour count and the alpha
    // check below depend on.
    label.setFont(juce::Font(16.0f, juce::Font::bold));
    label.setSize(80, 25);
    label.Initialize(SingerConstants::JAPANESE);
    EXPECT_EQ(label.getText(), c.text);
    EXPECT_EQ(label.explicit_, c.isExplicit);
    EXPECT_EQ(label.valid_, c.valid);
    EXPECT_EQ(label.getTooltip(), c.valid ? "" : "Phoneme invalid.");
    EXPECT_GT(CountPixels(PaintedImage(label), c.colour), 0);

    // Disabled, only the plain colour at half alpha is left.
    label.setEnabled(false);
    const juce::Image disabled = PaintedImage(label);
    EXPECT_EQ(CountPixels(disabled, juce::Colours::red) + CountPixels(disabled, juce::Colours::limegreen), 0);
    EXPECT_EQ(MaxAlpha(disabled), 0x80);
  }
}

TEST(PhonemeLabelShows, TextsCheckedAgainstTheVoiceLanguage) {
  // The same text can pass in one language and fail in another, as "k,a" does in 0 and 7. An empty
  // text passes, while an empty place between two commas fails.
  struct Case {
    juce::String text;
    int language;
    bool valid;
  };
  const Case cases[] = {
      {"k,a", 0, true},    {"k,,a", 0, false}, {"k|a", 0, true},  {"", 0, true},     {"A", 0, false},
      {"aa*~", 1, true},   {"aa,xx", 1, false}, {"a3", 2, true},  {"a9", 2, false},  {"a0", 3, true},
      {"k,a", 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.text + " in " + juce::String(c.language)).toStdString());
    juce::ValueTree note = Note(960, 960);
    // The brackets and the analysis hold the same text, so the result does not depend on which of
    // the two the label reads.
    note.setProperty(ATTRIBUTE_LYRIC, "x[" + c.text + "]", nullptr);
    note.setProperty(ATTRIBUTE_PHONEME, c.text, nullptr);
    PhonemeLabel label(note);
    label.Initialize(static_cast<SingerConstants::VoiceLanguageID>(c.language));
    EXPECT_EQ(label.valid_, c.valid);
  }
}

TEST(PhonemeLabelShows, NothingOfATreeThatIsNoNote) {
  PhonemeLabel label(juce::ValueTree("Mark"));
  label.Initialize(SingerConstants::JAPANESE);
  EXPECT_FALSE(label.note_.isValid());
  EXPECT_EQ(label.getText(), "");
  // The label drops the foreign tree, and having nothing to show does not count as invalid.
  EXPECT_TRUE(label.valid_);
}

TEST(PhonemeLabelEditor, AdmitsOnlyPhonemeCharacters) {
  PhonemeLabel label(Note(960, 960));
  label.setSize(80, 25);
  label.setEditable(true);
  label.showEditor();
  juce::TextEditor* editor = label.getCurrentTextEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 80, 25));
  // Inserting at the caret passes through the editor's input filter as typing does, whereas
  // setText() would bypass it. The space and the tilde are dropped.
  editor->insertTextAtCaret("k, a~|1*");
  EXPECT_EQ(editor->getText(), "k,a|1*");
}

TEST(PhonemePanelLists, ThePhonemesOfEachLanguageThenItsMarks) {
  struct Case {
    int language;
    int count;
    juce::String first;
    juce::String last;
  };
  const Case cases[] = {
      {0, 39, "a", "dy"}, {1, 45, "aa", "~"}, {2, 70, "a", "4"}, {3, 46, "g", "h"}, {7, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    PhonemePanel panel;
    panel.setSize(600, 200);
    // The size is set before the language, so choosing the language must itself lay out the new
    // buttons.
    panel.SetVoiceLanguageID(static_cast<SingerConstants::VoiceLanguageID>(c.language));
    ASSERT_EQ(static_cast<int>(panel.buttons_.size()), c.count);
    EXPECT_EQ(panel.getNumChildComponents(), c.count);
    // An unknown language leaves the panel empty, and front() and back() need at least one button.
    if (c.count == 0) continue;
    EXPECT_EQ(panel.buttons_.front()->getButtonText(), c.first);
    EXPECT_EQ(panel.buttons_.back()->getButtonText(), c.last);
    // Twelve buttons of 40 px take 480 of the 600 px, which leaves a margin of 60 on either side.
    // Button 11 ends the first row at 60 + 11 * 40 = 500, and button 12 starts the second.
    EXPECT_EQ(panel.buttons_[12]->getBounds(), juce::Rectangle<int>(60, 40, 40, 40));
    EXPECT_EQ(panel.buttons_[11]->getBounds(), juce::Rectangle<int>(500, 0, 40, 40));
  }
  EXPECT_EQ(PhonemePanel().getName(), "PhonemePanel");
}

struct Messages : juce::ActionListener {
  void actionListenerCallback(const juce::String& message) override { received.add(message); }
  juce::StringArray received;
};

TEST(PhonemePanelLists, SendsTheClickedPhoneme) {
  PhonemePanel panel;
  panel.SetVoiceLanguageID(SingerConstants::ENGLISH);
  Messages messages;
  panel.addActionListener(&messages);
  panel.buttons_[2]->onClick();
  panel.buttons_.back()->onClick();
  // An action broadcaster posts its messages instead of calling the listeners at once, so nothing
  // has been received before this call.
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(messages.received, juce::StringArray({"ax", "~"}));
  panel.removeActionListener(&messages);
}

}  // namespace
