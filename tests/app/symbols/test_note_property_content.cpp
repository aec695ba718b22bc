/*
 * Tests the property editor for a single note: its pitch list, lyric and phoneme fields, attribute
 * buttons and expression buttons. SetUp() stores two notes, a plain one at index 0 and one at
 * index 1 whose lyric follows its pitch, and Editor() opens either of them. Tests change a
 * control, let its callback run, and read the result with Stored(), because an edit goes through
 * the singer and its undo history. Several tests open a new editor after changing a note or a
 * setting, so that it starts from the new values.
 */
#include "app/symbols/note_property_content.h"

#include "app/document/key_track.h"
#include "app/document/singer_tags.h"
#include "app/symbols/note_property_rows.h"
#include "app/symbols/object_property_panel.h"
#include "app/wrapper/singer_utilities.h"
#include "tests/app/editor/painted_image.h"
#include "tests/app/symbols/note_editor_fixture.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_snapshot.h"

namespace dwtest {
namespace {

// One expression group of a voice.
SpecialSymbolInformation Group(const juce::String& name) {
  SpecialSymbolInformation group;
  group.name = name;
  return group;
}

class NoteEditorTest : public NoteEditorFixture {
 protected:
  // The base class must run first, as it provides singer_. The notes are added without an undo
  // manager, so the undo history is still empty when a test starts and canUndo() speaks for the
  // test's own edits.
  void SetUp() override {
    NoteEditorFixture::SetUp();
    juce::ValueTree first = Note(1920, 480, "sa");
    juce::ValueTree second = Note(3840, 480, "do");
    second.setProperty(ATTRIBUTE_DOREMI, true, nullptr);
    second.setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, "d,o", nullptr);
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(first, nullptr));
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(second, nullptr));
  }
  std::unique_ptr<NotePropertyContent> Editor(int index, const std::vector<SpecialSymbolInformation>& groups = {}) {
    return std::make_unique<NotePropertyContent>(*singer_, Stored(index), index, groups);
  }
};

TEST_F(NoteEditorTest, InvalidNoteOrNegativeIndexGivesAnEmptyEditor) {
  // An unusable note and an unusable index are tried separately, as either one must be enough to
  // leave the editor empty. GetNote() is then invalid too, even for the editor that was given a
  // real note.
  NotePropertyContent invalid(*singer_, juce::ValueTree(), 0, {});
  NotePropertyContent negative(*singer_, Stored(0), -1, {});
  for (NotePropertyContent* editor : {&invalid, &negative}) {
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>());
    EXPECT_EQ(editor->getNumChildComponents(), 0);
    EXPECT_FALSE(editor->GetNote().isValid());
    editor->Change();
  }
  EXPECT_FALSE(Undo().canUndo());
}

TEST_F(NoteEditorTest, PitchListAndChoice) {
  // The shown octave is the note number divided by 12, less the setting: 60 gives 5 - 0 and then 5
  // - 2. Note 4 lies in octave 0 and becomes -1 with setting 1.
  EXPECT_EQ(NotePropertyRows::PitchText(60, 0), "C5");
  EXPECT_EQ(NotePropertyRows::PitchText(60, 2), "C3");
  EXPECT_EQ(NotePropertyRows::PitchText(4, 1), "E-1");

  auto editor = Editor(0);
  juce::ComboBox& pitch = editor->GetPitch();
  // The list runs from the highest note down, from 103 to 4, which makes 100 items. The item id is
  // the note number itself: 103 = 8 * 12 + 7 is G8.
  ASSERT_EQ(pitch.getNumItems(), 100);
  EXPECT_EQ(pitch.getItemId(0), 103);
  EXPECT_EQ(pitch.getItemText(0), "G8");
  EXPECT_EQ(pitch.getItemId(99), 4);
  EXPECT_EQ(pitch.getText(), "C5");
  std::vector<int> breaks;
  for (juce::PopupMenu::MenuItemIterator it(*pitch.getRootMenu()); it.next();)
    if (it.getItem().shouldBreakAfter) breaks.push_back(it.getItem().itemID);
  // A column ends after a C, so a full column holds one octave from B down to C. The first is
  // shorter, from 103 to 96.
  EXPECT_EQ(breaks, (std::vector<int>{96, 84, 72, 60, 48, 36, 24, 12}));

  Config::GetInstance().SetDisplayMiddleC(2);
  EXPECT_EQ(Editor(0)->GetPitch().getText(), "C3");

  int before = 0;
  // `before` tells when the callback ran: 0 means not at all, 1 before the edit reached the undo
  // history, 2 after it. Just 1 is right.
  editor->onBeforeChange = [&] { before = Undo().canUndo() ? 2 : 1; };
  pitch.setSelectedId(62, juce::sendNotificationSync);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(static_cast<int>(Stored(0)[ATTRIBUTE_PITCH_STEP]), 2);
  EXPECT_EQ(static_cast<int>(Stored(0)[ATTRIBUTE_PITCH_OCTAVE]), 5);
  EXPECT_EQ(Undo().getUndoDescription(), "Change Note");
  // A lyric that does not follow its pitch stays.
  EXPECT_EQ(Stored(0)[ATTRIBUTE_LYRIC].toString(), "sa");
}

TEST_F(NoteEditorTest, DoReMiLyricFollowsThePitchInTheKey) {
  // `offset` is added to the pitch before it is named, and it moves the tonic to a C: E is 4 and 4
  // + 20 = 24, F is 5 and 5 + 7 = 12, A is 9 and 9 + 3 = 12. So 64 in E major counts as 84, a C,
  // and is sung as do. With the setting off, 64 is named as it stands.
  struct Case {
    const char* name;
    int fifths;
    unsigned long mode;
    bool follow;
    int offset;
    bool major;
  };
  const Case cases[] = {
      {"A minor", 0, 1, true, 3, false},
      {"E major", 4, 0, true, 20, true},
      {"setting off", 4, 0, false, 0, true},
      {"F major", -1, 0, true, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the key mark of the previous case, so that one key applies from clock 0.
    singer_->GetScore().key_track_->events_.removeAllChildren(nullptr);
    ASSERT_TRUE(singer_->GetScore().key_track_->AddEvent(KeyTrack::CreateKeyMark(0, c.mode, c.fifths), nullptr));
    Config::GetInstance().SetAdjustingBackgroundAndLyrics(c.follow);
    auto editor = Editor(1);
    editor->GetPitch().setSelectedId(64, juce::sendNotificationSync);
    const juce::ValueTree stored = Stored(1);
    EXPECT_EQ(stored[ATTRIBUTE_LYRIC].toString(),
              SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(64 + c.offset), c.major,
                                               SingerConstants::JAPANESE));
    EXPECT_FALSE(stored.hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME));
    EXPECT_TRUE(stored.hasProperty(ATTRIBUTE_DOREMI));
    // Brings back the old pitch, lyric and phoneme, which the next case needs as its starting
    // point.
    ASSERT_TRUE(Undo().undo());
  }
}

TEST_F(NoteEditorTest, LeavingTheLyricRewritesItAndStopsFollowingThePitch) {
  auto editor = Editor(1);
  // The text was not touched, yet leaving the field counts as an edit: the lyric is now the user's
  // own, so the follow mark and the analyzed phoneme are dropped in one undo step.
  editor->ChangeLyricOrPhoneme(editor->GetLyric());
  const juce::ValueTree stored = Stored(1);
  EXPECT_EQ(stored[ATTRIBUTE_LYRIC].toString(), "do");
  EXPECT_FALSE(stored.hasProperty(ATTRIBUTE_DOREMI));
  EXPECT_FALSE(stored.hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME));
  EXPECT_EQ(Undo().getUndoDescription(), "Change Note");

  // A new lyric keeps the written phoneme part.
  juce::ValueTree bracketed = Stored(0);
  bracketed.setProperty(ATTRIBUTE_LYRIC, "sa[s,a]", nullptr);
  singer_->ChangeNotes({0}, {bracketed});
  auto other = Editor(0);
  // The field shows the lyric without its bracketed part. That part has to be put back on writing,
  // or editing the text would lose the phonemes.
  EXPECT_EQ(other->GetLyric().getText(), "sa");
  other->GetLyric().setText("ta", false);
  other->textEditorReturnKeyPressed(other->GetLyric());
  EXPECT_EQ(Stored(0)[ATTRIBUTE_LYRIC].toString(), "ta[s,a]");
}

TEST_F(NoteEditorTest, PhonemeEntryWritesTheLyricOrIsRefused) {
  {
    auto fresh = Editor(0);
    fresh->GetPhoneme().setText("s,a", false);
    fresh->textEditorReturnKeyPressed(fresh->GetPhoneme());
    // An entered phoneme goes into brackets behind the lyric. The separate phoneme property is not
    // created, and further down an existing one keeps its old value.
    EXPECT_EQ(Stored(0)[ATTRIBUTE_LYRIC].toString(), "sa[s,a]");
    EXPECT_FALSE(Stored(0).hasProperty(ATTRIBUTE_PHONEME));
    ASSERT_TRUE(Undo().undo());
  }
  juce::ValueTree written = Stored(0);
  written.setProperty(ATTRIBUTE_PHONEME, "s,a", nullptr);
  singer_->ChangeNotes({0}, {written});
  // The note was just changed through the singer, so the history is cleared to let canUndo() below
  // answer for the refused entry alone.
  Undo().clearUndoHistory();

  auto editor = Editor(0);
  EXPECT_EQ(editor->GetPhoneme().getText(), "s,a");
  // Unknown phonemes are refused when the field loses focus: the field returns to its former text
  // and no undo step is made.
  editor->GetPhoneme().setText("xx,qq", false);
  editor->textEditorFocusLost(editor->GetPhoneme());
  EXPECT_EQ(editor->GetPhoneme().getText(), "s,a");
  EXPECT_FALSE(Undo().canUndo());

  editor->GetPhoneme().setText("t,a", false);
  editor->textEditorFocusLost(editor->GetPhoneme());
  EXPECT_EQ(Stored(0)[ATTRIBUTE_LYRIC].toString(), "sa[t,a]");
  EXPECT_EQ(Stored(0)[ATTRIBUTE_PHONEME].toString(), "s,a");

  // The field accepts only phoneme characters.
  editor->GetPhoneme().setText("", false);
  // Inserting at the caret passes through the field's input filter, as typing does, and the filter
  // drops the space.
  editor->GetPhoneme().insertTextAtCaret("s a");
  EXPECT_EQ(editor->GetPhoneme().getText(), "sa");
}

TEST_F(NoteEditorTest, AttributesAndExpressions) {
  juce::ValueTree carrying = Stored(0);
  carrying.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, true, nullptr);
  carrying.setProperty(ATTRIBUTE_ACCENT, false, nullptr);
  singer_->ChangeNotes({0}, {carrying});

  // "breathy" differs in case from the label, so only Falsetto is offered; Whisper is carried.
  auto editor = Editor(0, {Group("Falsetto"), Group("breathy")});
  ASSERT_EQ(editor->GetNumExpressions(), 2);
  EXPECT_EQ(editor->GetExpressionId(0), ATTRIBUTE_SPECIAL_SYMBOL_FALSETTO);
  EXPECT_EQ(editor->GetExpressionId(1), ATTRIBUTE_SPECIAL_SYMBOL_WHISPER);
  EXPECT_FALSE(editor->GetExpression(0).getToggleState());
  EXPECT_TRUE(editor->GetExpression(1).getToggleState());
  EXPECT_EQ(editor->GetExpression(1).findColour(juce::ToggleButton::textColourId), juce::Colour(0xFFFF0000));
  EXPECT_EQ(editor->GetExpression(1).getTooltip(),
            "This singing expression is invalid for the currently selected voice library.");
  EXPECT_TRUE(editor->GetExpression(0).getTooltip().isEmpty());
  // Presence decides: an accent stored as false shows on.
  EXPECT_TRUE(editor->GetAttribute(0).getToggleState());
  EXPECT_EQ(editor->getHeight(), 230 + 75 / 2);
  EXPECT_TRUE(editor->GetRowLabel(5).isVisible());

  dwtest::Click(editor->GetExpression(1));
  // Switching off removes the property instead of storing false, since a property stored as false
  // would still show as on.
  EXPECT_FALSE(Stored(0).hasProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER));
  dwtest::Click(editor->GetAttribute(0));
  EXPECT_FALSE(Stored(0).hasProperty(ATTRIBUTE_ACCENT));
  dwtest::Click(editor->GetAttribute(3));
  EXPECT_TRUE(static_cast<bool>(Stored(0)[ATTRIBUTE_SLUR_START]));

  // A voice without groups and a note without expressions leave nothing to list, so the row's
  // label is hidden as well.
  auto plain = Editor(1);
  EXPECT_EQ(plain->GetNumExpressions(), 0);
  EXPECT_FALSE(plain->GetRowLabel(5).isVisible());
  EXPECT_EQ(plain->getHeight(), 242);

  std::vector<SpecialSymbolInformation> seven;
  for (const char* name : {"Breathy", "Edge voice", "Exhale", "Falsetto", "Head fall", "Raspy", "Soft"})
    seven.push_back(Group(name));
  EXPECT_EQ(Editor(1, seven)->GetNumExpressions(), 7);
  EXPECT_EQ(Editor(1, seven)->getHeight(), 330);
}

TEST_F(NoteEditorTest, LayoutAndSnapshot) {
  auto editor = Editor(0, {Group("Falsetto"), Group("Soft")});
  EXPECT_EQ(editor->GetPitch().getBounds(), juce::Rectangle<int>(90, 30, 170, 20));
  EXPECT_EQ(editor->GetPhoneme().getBounds(), juce::Rectangle<int>(90, 80, 170, 20));
  EXPECT_EQ(editor->GetAttribute(1).getBounds(), juce::Rectangle<int>(120, 135, 145, 20));
  EXPECT_EQ(editor->GetAttribute(4).getBounds(), juce::Rectangle<int>(120, 185, 145, 20));
  EXPECT_EQ(editor->GetExpression(1).getBounds(), juce::Rectangle<int>(120, 235, 90, 20));

  ObjectPropertyPanel panel;
  panel.setSize(280, 320);
  // The panel gets the raw pointer and `editor` is null from here on, so the layout had to be
  // checked first.
  panel.SetPropertyContent(editor.release(), true);
  const juce::Image read =
      dwtest::WriteSnapshot(PaintedImage(panel), juce::File(DW_SNAPSHOT_DIR), "property_panel_note.png");
  ASSERT_TRUE(read.isValid());
  // x 0 lies well to the left of the fields, which start at 90, so the panel's background must
  // show there.
  EXPECT_EQ(read.getPixelAt(0, 100).getARGB(), look_and_feel_.findColour(21).getARGB());
}

}  // namespace
}  // namespace dwtest
