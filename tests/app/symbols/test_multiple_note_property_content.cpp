/*
 * Checks the property editor that works on several notes at once, by driving its fields and
 * buttons and then reading the notes back from the singer. Over() puts notes into the singer's
 * note track and builds an editor on the stored copies and their indices; Stored() then shows what
 * an edit wrote, and Undo() whether it became a transaction. Where the notes agree, a field shows
 * the common value; where they differ, it stays blank or mixed and must not be written by edits to
 * other fields. The later tests cover the texts that keep or replace a bracketed phoneme part, and
 * expressions the voice does not offer.
 */
#include "app/symbols/multiple_note_property_content.h"

#include "app/document/key_track.h"
#include "app/document/singer_tags.h"
#include "app/symbols/note_property_rows.h"
#include "app/symbols/object_property_panel.h"
#include "tests/app/editor/painted_image.h"
#include "tests/app/symbols/note_editor_fixture.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_snapshot.h"

namespace dwtest {
namespace {

class MultipleNoteEditorTest : public NoteEditorFixture {
 protected:
  // Adds notes with these lyrics, a beat apart, and returns an editor over all of them.
  std::unique_ptr<MultipleNotePropertyContent> Over(const std::vector<juce::ValueTree>& notes,
                                                    const std::vector<SpecialSymbolInformation>& groups = {}) {
    // Indices count from 0, so they name the new notes only if the track was empty before the
    // call. A test that calls this in a loop has to clear the track first.
    std::vector<int> indices;
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_TRUE(singer_->GetScore().note_track_.AddEvent(notes[i], nullptr));
      indices.push_back(static_cast<int>(i));
    }
    std::vector<juce::ValueTree> stored;
    for (int index : indices) stored.push_back(Stored(index));
    return std::make_unique<MultipleNotePropertyContent>(*singer_, stored, indices, groups);
  }
  // The note number is split into step and octave: 64 gives step 4 and octave 5, since 64 = 5 * 12
  // + 4. Beat 1 starts at clock 2400.
  static juce::ValueTree At(int beat, const std::string& lyric, int noteNumber = 60) {
    juce::ValueTree note = Note(1920 + 480 * beat, 480, lyric);
    note.setProperty(ATTRIBUTE_PITCH_STEP, noteNumber % 12, nullptr);
    note.setProperty(ATTRIBUTE_PITCH_OCTAVE, noteNumber / 12, nullptr);
    return note;
  }
  juce::String Lyric(int index) const { return Stored(index)[ATTRIBUTE_LYRIC].toString(); }
  // The text is set without a change message, so the edit is committed by the return-key callback
  // alone. The callback must be set: calling an empty std::function throws.
  static void Enter(juce::TextEditor& field, const juce::String& text) {
    field.setText(text, false);
    field.onReturnKey();
  }
};

// One editor has an index without notes, the other a note without an index. Both must come out
// without size or children, and Change() must be harmless on them although there are no fields to
// read.
TEST_F(MultipleNoteEditorTest, NoNotesOrNoIndicesGiveAnEmptyEditor) {
  MultipleNotePropertyContent none(*singer_, {}, {0}, {});
  MultipleNotePropertyContent unindexed(*singer_, {At(0, "a")}, {}, {});
  for (MultipleNotePropertyContent* editor : {&none, &unindexed}) {
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>());
    EXPECT_EQ(editor->getNumChildComponents(), 0);
    editor->Change();
  }
  EXPECT_FALSE(Undo().canUndo());
}

TEST_F(MultipleNoteEditorTest, MixedAccentClearsThenSetsOnBoth) {
  juce::ValueTree accented = At(0, "la");
  accented.setProperty(ATTRIBUTE_ACCENT, true, nullptr);
  auto editor = Over({accented, At(1, "li")});
  // State 2 is the mixed state, here because one of the two notes has the accent; state 0 means
  // that neither note has the property.
  TriStateToggleButton& accent = editor->GetAttribute(0);
  EXPECT_EQ(accent.state_, 2);
  EXPECT_EQ(editor->GetAttribute(1).state_, 0);

  // Another edit leaves the mixed row alone.
  Enter(editor->GetLyric(), "mo");
  EXPECT_TRUE(Stored(0).hasProperty(ATTRIBUTE_ACCENT));
  EXPECT_FALSE(Stored(1).hasProperty(ATTRIBUTE_ACCENT));

  // From the mixed state the first click goes to off, so the accent is removed from the first note
  // too. The second click then sets it on both.
  dwtest::Click(accent);
  EXPECT_FALSE(Stored(0).hasProperty(ATTRIBUTE_ACCENT));
  EXPECT_FALSE(Stored(1).hasProperty(ATTRIBUTE_ACCENT));
  dwtest::Click(accent);
  EXPECT_TRUE(Stored(0).hasProperty(ATTRIBUTE_ACCENT));
  EXPECT_TRUE(Stored(1).hasProperty(ATTRIBUTE_ACCENT));
  EXPECT_EQ(Undo().getUndoDescription(), "Change Note");
  // One transaction per edit, holding both notes.
  ASSERT_TRUE(Undo().undo());
  // The undo returns to the state after the first click, with neither note accented, not to the
  // mixed state at the start. Had the notes been written in two transactions, one of them would
  // still carry the accent.
  EXPECT_FALSE(Stored(0).hasProperty(ATTRIBUTE_ACCENT));
  EXPECT_FALSE(Stored(1).hasProperty(ATTRIBUTE_ACCENT));
}

TEST_F(MultipleNoteEditorTest, DifferentPitchesStayWhenOnlyTheLyricChanges) {
  auto editor = Over({At(0, "la", 60), At(1, "li", 64)});
  // Item ids are note numbers, and id 0 is how a JUCE combo box says that nothing is selected.
  // With 60 and 64 there is no common pitch to show, so the lyric edit below must leave both
  // pitches as they are.
  EXPECT_EQ(editor->GetPitch().getSelectedId(), 0);
  EXPECT_TRUE(editor->GetLyric().getText().isEmpty());
  Enter(editor->GetLyric(), "na");
  EXPECT_EQ(Lyric(0), "na");
  EXPECT_EQ(Lyric(1), "na");
  EXPECT_EQ(NotePropertyRows::NoteNumberOf(Stored(0)), 60);
  EXPECT_EQ(NotePropertyRows::NoteNumberOf(Stored(1)), 64);

  editor->GetPitch().setSelectedId(62, juce::sendNotificationSync);
  EXPECT_EQ(NotePropertyRows::NoteNumberOf(Stored(0)), 62);
  EXPECT_EQ(NotePropertyRows::NoteNumberOf(Stored(1)), 62);
}

TEST_F(MultipleNoteEditorTest, DoReMiNotesFollowACommonPitchInTheirKey) {
  ASSERT_TRUE(singer_->GetScore().key_track_->AddEvent(KeyTrack::CreateKeyMark(0, 1, 0), nullptr));
  Config::GetInstance().SetAdjustingBackgroundAndLyrics(true);
  juce::ValueTree first = At(0, "do");
  first.setProperty(ATTRIBUTE_DOREMI, true, nullptr);
  first.setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, "d,o", nullptr);
  auto editor = Over({first, At(1, "la")});
  // In A minor the offset is 3, so 62 is named as 65. 65 = 5 * 12 + 5, and step 5 is fa; without
  // the offset, step 2 would give re.
  editor->GetPitch().setSelectedId(62, juce::sendNotificationSync);
  // A minor: counted three semitones up, in minor.
  EXPECT_EQ(Lyric(0), juce::String::fromUTF8("ファ"));
  // The analyzed phoneme belonged to the old lyric and has to go with it. The do-re-mi mark stays,
  // because a pitch change does not end the following; the second note has no such mark and keeps
  // its lyric.
  EXPECT_FALSE(Stored(0).hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME));
  EXPECT_TRUE(Stored(0).hasProperty(ATTRIBUTE_DOREMI));
  EXPECT_EQ(Lyric(1), "la");
  EXPECT_EQ(NotePropertyRows::NoteNumberOf(Stored(1)), 62);
}

TEST_F(MultipleNoteEditorTest, LyricAndPhonemeEntries) {
  // An empty lyric or phoneme stands for a field left blank, which changes nothing. In the third
  // case "mi" replaces the text before the bracket: "la[l,a]" becomes "mi[l,a]", while "lo" has no
  // bracket to keep and becomes plain "mi".
  struct Case {
    const char* name;
    std::vector<std::string> lyrics;
    juce::String lyric;
    juce::String phoneme;
    std::vector<juce::String> expected;
  };
  const Case cases[] = {
      {"phoneme over different lyrics", {"la[l,a]", "li"}, "", "s,a", {"la[s,a]", "li[s,a]"}},
      {"invalid phoneme keeps each own part", {"la[l,a]", "li"}, "", "xx,qq", {"la[l,a]", "li"}},
      {"lyric keeps each own phoneme part", {"la[l,a]", "lo"}, "mi", "", {"mi[l,a]", "mi"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Over() numbers its notes from 0, so the notes of the previous round must be gone or the
    // indices would point at the wrong ones.
    singer_->GetScore().note_track_.events_.removeAllChildren(nullptr);
    juce::ValueTree first = At(0, c.lyrics[0]);
    first.setProperty(ATTRIBUTE_DOREMI, true, nullptr);
    // Different pitches leave the pitch alone, so the do-re-mi note keeps its lyric until the entry.
    auto editor = Over({first, At(1, c.lyrics[1], 64)});
    EXPECT_TRUE(editor->GetLyric().getText().isEmpty());
    // The lyric is typed without being committed. Return in the phoneme field then applies both
    // texts, which is how the third case changes the lyric.
    editor->GetLyric().setText(c.lyric, false);
    Enter(editor->GetPhoneme(), c.phoneme);
    EXPECT_EQ(Lyric(0), c.expected[0]);
    EXPECT_EQ(Lyric(1), c.expected[1]);
    // Holds for the refused phoneme as well: the lyric is unchanged there, yet the note stops
    // following its pitch.
    EXPECT_FALSE(Stored(0).hasProperty(ATTRIBUTE_DOREMI));
  }
}

// Blank texts mean "keep", and "la" equals what both notes already have, so none of the three
// entries may leave an undo step.
TEST_F(MultipleNoteEditorTest, EmptyTextsAndNoRealChangeMakeNoTransaction) {
  auto editor = Over({At(0, "la"), At(1, "la")});
  EXPECT_EQ(editor->GetLyric().getText(), "la");
  EXPECT_EQ(editor->GetPitch().getText(), "C5");
  Enter(editor->GetLyric(), "");
  Enter(editor->GetPhoneme(), "");
  Enter(editor->GetLyric(), "la");
  EXPECT_FALSE(Undo().canUndo());
  EXPECT_EQ(Lyric(0), "la");
}

TEST_F(MultipleNoteEditorTest, ExpressionTheVoiceLacksShowsMixedInRed) {
  juce::ValueTree whisper = At(0, "la");
  whisper.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, true, nullptr);
  SpecialSymbolInformation soft;
  soft.name = "Soft";
  // The voice offers Soft and the first note carries Whisper, so the editor lists both. The height
  // is 267, because 75 / 2 is 37 in integer division.
  auto editor = Over({whisper, At(1, "li")}, {soft});
  ASSERT_EQ(editor->GetNumExpressions(), 2);
  EXPECT_EQ(editor->GetExpressionId(0), ATTRIBUTE_SPECIAL_SYMBOL_SOFT);
  EXPECT_EQ(editor->GetExpression(0).state_, 0);
  EXPECT_EQ(editor->GetExpressionId(1), ATTRIBUTE_SPECIAL_SYMBOL_WHISPER);
  EXPECT_EQ(editor->GetExpression(1).state_, 2);
  EXPECT_EQ(editor->GetExpression(1).findColour(juce::ToggleButton::textColourId), juce::Colour(0xFFFF0000));
  EXPECT_EQ(editor->GetExpression(1).getTooltip(),
            "This singing expression is invalid for the currently selected voice library.");
  EXPECT_EQ(editor->getHeight(), 230 + 75 / 2);

  dwtest::Click(editor->GetExpression(0));
  EXPECT_TRUE(Stored(0).hasProperty(ATTRIBUTE_SPECIAL_SYMBOL_SOFT));
  EXPECT_TRUE(Stored(1).hasProperty(ATTRIBUTE_SPECIAL_SYMBOL_SOFT));
  EXPECT_TRUE(Stored(0).hasProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER));

  ObjectPropertyPanel panel;
  panel.setSize(280, 320);
  // release() leaves `editor` null, so checks on the editor have to come before this line.
  panel.SetPropertyContent(editor.release(), true);
  const juce::Image read =
      dwtest::WriteSnapshot(PaintedImage(panel), juce::File(DW_SNAPSHOT_DIR), "property_panel_notes.png");
  ASSERT_TRUE(read.isValid());
}

}  // namespace
}  // namespace dwtest
