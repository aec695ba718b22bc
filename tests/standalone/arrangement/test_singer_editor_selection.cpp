/*
 * Tests how selecting notes or marks decides which property editor is shown and how many lyrics
 * the lyric editor accepts. The fixture fills the track with ten notes. Most checks call the
 * controller's selection handlers directly with copied trees and indices, while a few select in
 * the lanes themselves, so that the panel's own selection state is set as well. ShownProperty then
 * gives the open editor, or null, and a dynamic_cast tells its kind.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/symbols/mark_property_contents.h"
#include "app/symbols/multiple_note_property_content.h"
#include "app/symbols/note_property_content.h"
#include "tests/standalone/arrangement/singer_editor_behaviour_rig.h"

namespace dwtest {
namespace {

// Passed as the first selected index when no note is selected.
constexpr int kNone = std::numeric_limits<int>::max();

class SelectionTest : public SingerEditorBehaviourTest {
 protected:
  void SetUp() override {
    SingerEditorBehaviourTest::SetUp();
    // The ten notes start at clocks 3840, 4320 and so on up to 8160. The lyric counts below depend
    // on this number: a selection starting at index i leaves 10 - i notes.
    for (int i = 0; i < 10; ++i) AddNotes({3840 + 480 * i});
    // Runs after the notes are added, so the note lane is initialized with all ten in the track.
    NoteSequence().Initialize();
  }

  NoteLabelSequence& NoteSequence() { return controller_->main_panel_->note_editor_; }
  SubMusicalSymbolPanel& TempoLane() { return controller_->main_panel_->symbol_panel_.GetTempoLane(); }

  // Selects the notes at `indices` in the note lane, which tells the editor.
  void SelectNotes(std::initializer_list<int> indices) {
    // Selecting on the lane itself, unlike a direct call to SelectedNoteChanged, also leaves the
    // notes selected in the panel, which some tests rely on.
    for (int index : indices) NoteSequence().SetNoteSelected(index, true, juce::Time::getCurrentTime());
    NoteSequence().selected_notes_->SendChanges();
  }

  std::vector<juce::ValueTree> NoteCopies(std::initializer_list<int> indices) {
    std::vector<juce::ValueTree> notes;
    // A ValueTree is a handle to shared data, so createCopy is needed to hand over trees that are
    // detached from the track.
    for (int index : indices) notes.push_back(Notes().getChild(index).createCopy());
    return notes;
  }

  static juce::ValueTree Mark(const juce::Identifier& type, std::initializer_list<std::pair<const char*, juce::var>> values) {
    juce::ValueTree mark(type);
    // The clock is written first, so a value list that names the clock itself would override the
    // 0.
    mark.setProperty(ATTRIBUTE_CLOCK, 0, nullptr);
    for (const auto& [name, value] : values) mark.setProperty(name, value, nullptr);
    return mark;
  }
};

TEST_F(SelectionTest, NoteSelectionSetsTheLyricCountAndShowsANoteEditor) {
  LyricEditorComponent& lyrics = *controller_->lyric_editor_;
  controller_->SelectedNoteChanged(NoteCopies({3, 4, 5}), {3, 4, 5}, 3);
  // The count runs from the first selected note to the end of the track, not over the selection:
  // 10 - 3 = 7, and for note 8 below 10 - 8 = 2. With no selection it is the full 10.
  EXPECT_EQ(lyrics.GetMaximumNotes(), 7);
  EXPECT_NE(dynamic_cast<MultipleNotePropertyContent*>(ShownProperty()), nullptr);
  // Kept to compare with the message shown once the selection is empty.
  const juce::String fromSelection = lyrics.GetMessage();

  controller_->SelectedNoteChanged(NoteCopies({8}), {8}, 8);
  EXPECT_EQ(lyrics.GetMaximumNotes(), 2);
  EXPECT_NE(dynamic_cast<NotePropertyContent*>(ShownProperty()), nullptr);

  controller_->SelectedNoteChanged({}, {}, kNone);
  EXPECT_EQ(lyrics.GetMaximumNotes(), 10);
  EXPECT_NE(lyrics.GetMessage(), fromSelection) << "the count no longer comes from a selection";
  EXPECT_EQ(ShownProperty(), nullptr);
}

TEST_F(SelectionTest, BulkSelectionToolShowsNoEditorButCountsLyrics) {
  controller_->SelectedNoteChanged(NoteCopies({1}), {1}, 1);
  // An editor has to be open first; otherwise the null check after the tool change would prove
  // nothing.
  ASSERT_NE(ShownProperty(), nullptr);
  // The tool is set straight in the status, so the next selection call is what removes the editor.
  controller_->control_panel_status_.edit_tool_ = SingerPanelController::BULK_SELECTION_TOOL;
  controller_->SelectedNoteChanged(NoteCopies({3, 4, 5}), {3, 4, 5}, 3);
  EXPECT_EQ(ShownProperty(), nullptr);
  EXPECT_EQ(controller_->lyric_editor_->GetMaximumNotes(), 7);

  const juce::ValueTree tempo = Mark(TAG_SOUND, {{"Tempo", 100.0}});
  controller_->SelectedSymbolChanged({tempo}, {0});
  EXPECT_EQ(ShownProperty(), nullptr) << "a mark changes nothing either";
}

TEST_F(SelectionTest, AnEmptySelectionKeepsTheEditorOfTheOtherKind) {
  SelectNotes({2});
  ASSERT_NE(dynamic_cast<NotePropertyContent*>(ShownProperty()), nullptr);
  // An empty mark selection arrives while note 2 is still selected in the panel, so the note
  // editor must survive.
  controller_->SelectedSymbolChanged({}, {});
  EXPECT_NE(dynamic_cast<NotePropertyContent*>(ShownProperty()), nullptr) << "notes still selected";

  // The note selection is dropped first, so that the tempo mark alone can account for the open
  // editor.
  NoteSequence().selected_notes_.reset();
  TempoLane().SelectAllData();
  // Lets a selection change that was posted as a message arrive before the check.
  DispatchPendingMessages();
  ASSERT_NE(dynamic_cast<TempoPropertyContent*>(ShownProperty()), nullptr);
  controller_->SelectedNoteChanged({}, {}, kNone);
  EXPECT_NE(dynamic_cast<TempoPropertyContent*>(ShownProperty()), nullptr) << "a tempo mark still selected";

  // With neither notes nor marks selected, the same empty call now closes the editor.
  controller_->main_panel_->symbol_panel_.ClearSelectedState();
  controller_->SelectedNoteChanged({}, {}, kNone);
  EXPECT_EQ(ShownProperty(), nullptr);
}

TEST_F(SelectionTest, MarkSelectionsChooseTheEditorByKind) {
  struct Case {
    const char* name;
    std::vector<juce::ValueTree> marks;
    std::vector<int> indices;
    std::function<bool(juce::Component*)> expected;
  };
  // Builds a check for one editor class. The argument is a null pointer used just for its type,
  // and a shown component of null fails the cast, so the check is false when no editor is open.
  const auto is = [](auto* typed) {
    return [](juce::Component* shown) { return dynamic_cast<decltype(typed)>(shown) != nullptr; };
  };
  const juce::ValueTree key = Mark(TAG_KEY, {{"Fifths", 0}, {"Mode", "major"}});
  const juce::ValueTree dynamics = Mark(TAG_DYNAMICS, {{"Value", "mf"}});
  const Case cases[] = {
      {"key", {key}, {0}, is(static_cast<KeySignaturePropertyContent*>(nullptr))},
      {"dynamics", {dynamics}, {0}, is(static_cast<DynamicsPropertyContent*>(nullptr))},
      {"two marks", {key, key}, {0, 1}, [](juce::Component* shown) { return shown == nullptr; }},
      {"another type", {Mark("Lyric", {})}, {0}, [](juce::Component* shown) { return shown == nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opens a note editor before each case, so that null for two marks or an unknown type means it
    // was taken away.
    controller_->SelectedNoteChanged(NoteCopies({0}), {0}, 0);
    controller_->SelectedSymbolChanged(c.marks, c.indices);
    EXPECT_TRUE(c.expected(ShownProperty()));
  }
}

TEST_F(SelectionTest, NewMarksOpenAtTheirDefaults) {
  // Index -1 stands for a mark not yet in the track. Its own tempo of 90 is ignored and the slider
  // opens at 120.
  controller_->SelectedSymbolChanged({Mark(TAG_SOUND, {{"Tempo", 90.0}})}, {-1});
  auto* tempo = dynamic_cast<TempoPropertyContent*>(ShownProperty());
  ASSERT_NE(tempo, nullptr);
  EXPECT_DOUBLE_EQ(tempo->GetSlider().getValue(), 120.0);
  EXPECT_EQ(tempo->GetSlider().getRange(), juce::Range<double>(20.0, 400.0));
  EXPECT_DOUBLE_EQ(tempo->GetSlider().getInterval(), 0.001);

  // In the same way, a new 3/8 opens as 4/4.
  controller_->SelectedSymbolChanged({Mark(TAG_TIME, {{"Beats", 3}, {"BeatType", 8}})}, {-1});
  auto* time = dynamic_cast<TimeSignaturePropertyContent*>(ShownProperty());
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->GetBeats().getValue(), 4.0);
  EXPECT_EQ(time->GetBeatType().getText(), "4");

  // With index 0 the stored values are shown, so 3 beats stay 3. The beat type 5 has no entry, and
  // the box falls back to the item with id 1.
  controller_->SelectedSymbolChanged({Mark(TAG_TIME, {{"Beats", 3}, {"BeatType", 5}})}, {0});
  time = dynamic_cast<TimeSignaturePropertyContent*>(ShownProperty());
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->GetBeats().getValue(), 3.0);
  EXPECT_EQ(time->GetBeatType().getSelectedId(), 1) << "a beat type not in the list";
}

TEST_F(SelectionTest, EditorsStoreTheMainPanelsSelectionBeforeAChange) {
  SelectNotes({4, 6});
  auto* editor = dynamic_cast<AbstractPropertyContent*>(ShownProperty());
  ASSERT_NE(editor, nullptr);
  // Checked before the call below, because calling an empty std::function throws.
  ASSERT_TRUE(editor->onBeforeChange);
  // Emptied so that the two entries found afterwards can come only from onBeforeChange, one for
  // each selected note.
  NoteSequence().notes_to_reselect_.clear();
  editor->onBeforeChange();
  EXPECT_EQ(NoteSequence().notes_to_reselect_.size(), 2u);

  // The mark editor is checked just for having the callback; it is not run here.
  NoteSequence().selected_notes_.reset();
  controller_->SelectedSymbolChanged({Mark(TAG_SOUND, {{"Tempo", 90.0}})}, {0});
  editor = dynamic_cast<AbstractPropertyContent*>(ShownProperty());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(static_cast<bool>(editor->onBeforeChange));
}

}  // namespace
}  // namespace dwtest
