/*
 * Drives the panel controller with note and mark selections and checks which property editor it
 * shows and where the lyric entry will start. Some tests call SelectedNoteChanged or
 * SelectedSymbolChanged directly, which leaves the lanes themselves unselected. Others select in
 * the lanes and let the notices arrive, because the controller also has to see what is still
 * selected on the other side. The last test edits through the shown editors and counts how often
 * the selection is stored.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/document/singer_tags.h"
#include "app/symbols/mark_property_contents.h"
#include "app/symbols/multiple_note_property_content.h"
#include "app/symbols/note_property_content.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/support/dw_message_pump.h"

namespace {

// Passed as the first index when no note is selected, where 0 would mean the first note.
constexpr int kNone = std::numeric_limits<int>::max();

// The panel controller as the listener of the note and mark selections, over a track of ten notes.
class PanelControllerSelection : public dwtest::PanelControllerTest {
 protected:
  void SetUp() override {
    PanelControllerTest::SetUp();
    // The notes start at 3840 and every 480 from there, each 240 long, so none touches the next.
    // They are in the track before Make and Initialize run.
    for (int i = 0; i < 10; ++i)
      ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(dwtest::Note(3840 + 480 * i, 240, "la"), nullptr));
    Make();
    Notes().Initialize();
  }

  NoteLabelSequence& Notes() { return controller_->main_panel_->note_editor_; }
  MusicalSymbolPanel& Marks() { return controller_->main_panel_->symbol_panel_; }
  // Null when the property panel shows no editor.
  juce::Component* Shown() { return controller_->property_panel_->GetViewport().getViewedComponent(); }
  template <typename Editor>
  bool Shows() {
    return dynamic_cast<Editor*>(Shown()) != nullptr;
  }
  LyricEditorComponent& Lyrics() { return *controller_->lyric_editor_; }

  std::vector<juce::ValueTree> NoteCopies(std::initializer_list<int> indices) {
    std::vector<juce::ValueTree> notes;
    // The controller gets copies, so a changed tree in a test would not alter the track.
    for (int index : indices) notes.push_back(singer_->GetScore().note_track_.events_.getChild(index).createCopy());
    return notes;
  }
  // Selects notes in the note lane, which tells the controller.
  void SelectNotes(std::initializer_list<int> indices) {
    for (int index : indices) Notes().SetNoteSelected(index, true, juce::Time::getCurrentTime());
    // Selecting only changes the labels' state; this call passes the finished selection on, once
    // for all notes.
    Notes().selected_notes_->SendChanges();
  }
  static juce::ValueTree Mark(const juce::Identifier& type) {
    juce::ValueTree mark(type);
    mark.setProperty(ATTRIBUTE_CLOCK, 0, nullptr);
    return mark;
  }
};

TEST_F(PanelControllerSelection, NoteSelectionsChooseTheEditorAndAimTheLyricEntry) {
  struct Case {
    const char* name;
    std::vector<int> indices;
    int first;
    // A pointer to the Shows instance for the expected editor, or null where no editor should be
    // shown.
    bool (PanelControllerSelection::*shows)();
    // The lyric entry reaches from the first selected note to the end of the track, whatever the
    // size of the selection: 10 - 3 = 7 for notes 3 and 4 as well as for note 3 alone, and 10 - 9
    // = 1 for the last. With nothing selected it covers all ten.
    int most_notes;
    const char* start;
  };
  const Case cases[] = {
      {"one note", {3}, 3, &PanelControllerSelection::Shows<NotePropertyContent>, 7, "selected"},
      {"two notes", {3, 4}, 3, &PanelControllerSelection::Shows<MultipleNotePropertyContent>, 7, "selected"},
      {"the last note", {9}, 9, &PanelControllerSelection::Shows<NotePropertyContent>, 1, "selected"},
      {"nothing", {}, kNone, nullptr, 10, "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<juce::ValueTree> notes;
    for (int index : c.indices) notes.push_back(NoteCopies({index}).front());
    controller_->SelectedNoteChanged(notes, c.indices, c.first);
    if (c.shows != nullptr)
      EXPECT_TRUE((this->*c.shows)());
    else
      EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(Lyrics().GetMaximumNotes(), c.most_notes);
    EXPECT_TRUE(Lyrics().GetMessage().contains(juce::String("from the ") + c.start + " note"));
  }
}

TEST_F(PanelControllerSelection, MarkSelectionsChooseTheEditorByType) {
  controller_->recommended_tempo_range_ = {90, 150};
  struct Case {
    const char* name;
    std::vector<juce::ValueTree> marks;
    std::vector<int> indices;
    bool (PanelControllerSelection::*shows)();
  };
  const Case cases[] = {
      {"tempo", {Mark(TAG_SOUND)}, {0}, &PanelControllerSelection::Shows<TempoPropertyContent>},
      {"time signature", {Mark(TAG_TIME)}, {0}, &PanelControllerSelection::Shows<TimeSignaturePropertyContent>},
      {"key signature", {Mark(TAG_KEY)}, {0}, &PanelControllerSelection::Shows<KeySignaturePropertyContent>},
      {"dynamics", {Mark(TAG_DYNAMICS)}, {0}, &PanelControllerSelection::Shows<DynamicsPropertyContent>},
      {"another type", {Mark("Lyric")}, {0}, nullptr},
      {"a mark without a tree", {juce::ValueTree()}, {0}, nullptr},
      {"two marks", {Mark(TAG_KEY), Mark(TAG_KEY)}, {0, 1}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A note editor is shown before each case. An empty panel afterwards therefore shows that the
    // marks removed it, and not that nothing was there.
    controller_->SelectedNoteChanged(NoteCopies({0}), {0}, 0);
    ASSERT_TRUE(Shows<NotePropertyContent>());
    controller_->SelectedSymbolChanged(c.marks, c.indices);
    if (c.shows != nullptr)
      EXPECT_TRUE((this->*c.shows)());
    else
      EXPECT_EQ(Shown(), nullptr);
  }
}

TEST_F(PanelControllerSelection, DeselectingOneSideKeepsTheEditorOfTheOther) {
  // Selected in the lane rather than by a direct call, since an empty mark selection must keep
  // this editor only while a note really is selected.
  SelectNotes({2});
  ASSERT_TRUE(Shows<NotePropertyContent>());
  controller_->SelectedSymbolChanged({}, {});
  EXPECT_TRUE(Shows<NotePropertyContent>()) << "a note is still selected";

  Notes().ClearSelectedState();
  Marks().GetTempoLane().SelectAllData();
  // The lane's notice is delivered here; until then the panel would not yet show the tempo editor.
  dwtest::DispatchPendingMessages();
  ASSERT_TRUE(Shows<TempoPropertyContent>());
  controller_->SelectedNoteChanged({}, {}, kNone);
  EXPECT_TRUE(Shows<TempoPropertyContent>()) << "a tempo mark is still selected";

  Marks().ClearSelectedState();
  // Both sides are empty now, so the same call that kept the note editor above has to clear the
  // panel.
  controller_->SelectedSymbolChanged({}, {});
  EXPECT_EQ(Shown(), nullptr) << "nothing is selected anywhere";
}

TEST_F(PanelControllerSelection, BulkToolAimsTheLyricEntryButShowsNoEditor) {
  controller_->SelectedNoteChanged(NoteCopies({1}), {1}, 1);
  juce::Component* const noteEditor = Shown();
  ASSERT_NE(noteEditor, nullptr);
  controller_->control_panel_status_.edit_tool_ = kBulkSelectionTool;

  controller_->SelectedSymbolChanged({Mark(TAG_SOUND)}, {0});
  // The same component, not just the same type: the editor must not have been rebuilt.
  EXPECT_EQ(Shown(), noteEditor) << "marks change nothing";

  controller_->SelectedNoteChanged(NoteCopies({3, 4, 5}), {3, 4, 5}, 3);
  // The bulk tool hides the editor, but the lyric entry still follows the selection, again with 10
  // - 3 = 7 notes.
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(Lyrics().GetMaximumNotes(), 7);
  EXPECT_TRUE(Lyrics().GetMessage().contains("from the selected note"));
  controller_->SelectedNoteChanged({}, {}, kNone);
  EXPECT_EQ(Lyrics().GetMaximumNotes(), 10);
  EXPECT_TRUE(Lyrics().GetMessage().contains("from the first note"));
}

TEST_F(PanelControllerSelection, EveryEditStoresTheSelectionOnce) {
  // Each editor edited through one of its lists; the hook the controller set runs once per edit.
  struct Case {
    const char* name;
    // Each selection goes through the lanes, so the editor and its hook are set up by the
    // controller itself.
    std::function<void()> select;
    // Casts to a reference, so a wrong editor throws and fails the test instead of giving a null
    // list.
    std::function<juce::ComboBox&(juce::Component&)> list;
  };
  const Case cases[] = {
      {"one note", [&] { SelectNotes({4}); },
       [](juce::Component& c) -> juce::ComboBox& { return dynamic_cast<NotePropertyContent&>(c).GetPitch(); }},
      {"two notes", [&] { SelectNotes({4, 6}); },
       [](juce::Component& c) -> juce::ComboBox& {
         return dynamic_cast<MultipleNotePropertyContent&>(c).GetPitch();
       }},
      {"time signature", [&] { Marks().GetBeatLane().SelectAllData(); },
       [](juce::Component& c) -> juce::ComboBox& {
         return dynamic_cast<TimeSignaturePropertyContent&>(c).GetBeatType();
       }},
      {"key signature", [&] { Marks().GetKeyLane().SelectAllData(); },
       [](juce::Component& c) -> juce::ComboBox& { return dynamic_cast<KeySignaturePropertyContent&>(c).GetKey(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides are cleared first, or the previous case's selection would mix with this one and
    // choose another editor.
    Notes().ClearSelectedState();
    Marks().ClearSelectedState();
    c.select();
    dwtest::DispatchPendingMessages();
    auto* editor = dynamic_cast<AbstractPropertyContent*>(Shown());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->onBeforeChange);
    int stores = 0;
    // The controller's hook is copied into the wrapper and still runs, so the count does not
    // replace the storing it counts.
    editor->onBeforeChange = [&stores, store = editor->onBeforeChange] {
      ++stores;
      store();
    };
    // Emptied so that the size checked below comes from this edit alone.
    Notes().notes_to_reselect_.clear();
    juce::ComboBox& list = c.list(*editor);
    // Picks an item other than the current one, since setting the selected id again would change
    // nothing and call no hook. From index 0 it takes item 1, from anywhere else item 0.
    const int other = list.getItemId(list.getSelectedItemIndex() == 0 ? 1 : 0);
    // Synchronous notification runs the edit within this call, so the count can be checked on the
    // next line.
    list.setSelectedId(other, juce::sendNotificationSync);
    EXPECT_EQ(stores, 1);
    // Applies to the note cases only. With notes 4 and 6 selected, two notes must be remembered
    // for reselection.
    if (Notes().selected_notes_ != nullptr && !Notes().selected_notes_->empty()) {
      EXPECT_EQ(Notes().notes_to_reselect_.size(), Notes().selected_notes_->labels_.size());
    }
    dwtest::DispatchPendingMessages();  // the edit's change notices, before the next selection
  }
}

}  // namespace
