/*
 * Drives a note lane with synthetic mouse events, commands and direct calls, and checks the
 * outcome in the song's note tree, the selection, the undo history, the preview notes and the
 * status messages. A test usually builds its lane from notes, picks an editing tool, makes a
 * gesture and compares the song; a rebuild comes before steps that need labels or a selection
 * matching the edited song. The fixtures save process-wide settings and restore them afterwards,
 * because the configuration is a singleton. Lyric tests build on the same fixture and add typing
 * and dictionaries; menu tests call the menu items' actions directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/editor_foundation/clipboard.h"
#include "app/editor_foundation/status_bar_container.h"
#include "app/editor/editor_command_actions.h"
#include "app/editor/lyric_editor_component.h"
#include "app/editor/tri_state_popup_menu_component.h"
#include "tests/app/editor/note_lane_rig.h"
#include "tests/support/dw_english_data_writer.h"
#include "tests/support/dw_mouse_event.h"

namespace dwtest {
namespace {

// Holds the lane and records what it sends to the status bar.
struct StatusRecorder : juce::Component, StatusBarContainer {
  // Keeps messages in arrival order. A test makes the lane a child of this component, so that what
  // the lane reports ends up here instead of in a real window.
  void SendMessageToStatusBar(StatusBar::MessageType type, const juce::String& text) override {
    messages.emplace_back(type, text);
  }
  std::vector<std::pair<StatusBar::MessageType, juce::String>> messages;
};

// Records the preview notes played on the keyboard state.
struct PlayedNotes : juce::MidiKeyboardState::Listener {
  void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override {
    played.push_back({channel, note, velocity});
  }
  // Releases are not recorded; the test of a key's release asks the keyboard state itself.
  void handleNoteOff(juce::MidiKeyboardState*, int, int, float) override {}
  struct Note {
    int channel;
    int note;
    float velocity;
  };
  std::vector<Note> played;
};

// A lane of 960 px over ticks 0 to 9600 (10 ticks a pixel), rows of 25 px with note 60 at y 375, grid 960.
class NoteEditing : public NoteLaneTest {
 protected:
  // The base setup runs first, then the view and the grid are fixed, since the pixel positions in
  // the tests depend on both. The settings are saved before being overwritten, so that TearDown
  // can put back what was there.
  void SetUp() override {
    NoteLaneTest::SetUp();
    main_status_.display_end_ = 9600;
    control_status_.quantization_ = SingerConstants::QUANTIZATION_INFOS[3];
    Config& config = Config::GetInstance();
    input_note_on_click_ = config.GetInputNoteOnClick();
    initial_lyric_ = config.GetInitialLyric();
    // Saved although no value is set here: the tests that play notes change this setting
    // themselves and rely on TearDown to restore it.
    play_sound_ = config.GetPlayingSoundWhenEditingNote();
    config.SetInputNoteOnClick(true);
    config.SetInitialLyric("la");
  }
  void TearDown() override {
    Config& config = Config::GetInstance();
    config.SetInputNoteOnClick(input_note_on_click_);
    config.SetInitialLyric(initial_lyric_);
    config.SetPlayingSoundWhenEditingNote(play_sound_);
    NoteLaneTest::TearDown();
  }

  bool input_note_on_click_ = true;
  juce::String initial_lyric_;
  bool play_sound_ = false;

  // Builds the lane and gives it the size that the pixel arithmetic assumes: 960 px across 9600
  // ticks, and 500 px for 20 rows of 25 px. Clearing the history last keeps the notes put in here
  // from counting as an undoable edit, so a later canUndo() speaks only of the test's own actions.
  NoteLabelSequence& Lane(const std::vector<juce::ValueTree>& notes) {
    NoteLabelSequence& lane = MakeLane(notes);
    lane.setSize(960, 500);
    Undo().clearUndoHistory();
    return lane;
  }

  // Notes at 3840 + 960 k (k from 0), half a beat long, on note 60.
  static std::vector<juce::ValueTree> Notes(int count) {
    // With 10 ticks a pixel, label k starts at x 384 + 96 k and is 48 px wide. For k = 1 that is
    // tick 4800, x 480 to 528. The lyric n<k> shows which note an index refers to after an edit.
    std::vector<juce::ValueTree> notes;
    for (int k = 0; k < count; ++k) notes.push_back(LaneNote(3840 + 960 * k, 480, "n" + std::to_string(k)));
    return notes;
  }

  // The song's notes without what the analysis writes.
  juce::String Song() const {
    // A ValueTree is a handle to shared data, so the properties must be removed from a deep copy;
    // removing them from the live events would change the song under test. The analysis output is
    // left out so that it cannot make two otherwise equal songs differ in the undo comparisons.
    juce::ValueTree notes = singer_.GetScore().note_track_.events_.createCopy();
    for (juce::ValueTree note : notes) {
      note.removeProperty(ATTRIBUTE_PHONEME, nullptr);
      note.removeProperty(ATTRIBUTE_DEFAULT_PHONEME, nullptr);
    }
    return notes.toXmlString();
  }

  // Clock and duration of the notes in track order. Pitch and lyric do not show here, so tests
  // that change those check them separately.
  std::vector<std::pair<int, int>> Spans() const {
    std::vector<std::pair<int, int>> spans;
    for (const juce::ValueTree& note : singer_.GetScore().note_track_.events_)
      spans.emplace_back(note[ATTRIBUTE_CLOCK], note[ATTRIBUTE_DURATION]);
    return spans;
  }

  // The returned tree refers to the live note, so its properties show later edits. An index out of
  // range gives an invalid tree, whose properties read as void.
  juce::ValueTree NoteAt(int index) const { return singer_.GetScore().note_track_.events_.getChild(index); }

  // Runs `edit` as one undo step `name`; undo, redo and undo each bring back their song, and the edit stays.
  void ExpectOneStep(const std::function<void()>& edit, const juce::String& name) {
    // Clearing first makes the count of one below mean this edit alone, whatever earlier steps of
    // the test left behind.
    Undo().clearUndoHistory();
    const juce::String before = Song();
    edit();
    // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
    ASSERT_EQ(Undo().getUndoDescriptions().size(), 1);
    EXPECT_EQ(Undo().getUndoDescription(), name);
    const juce::String after = Song();
    // Without this check, an edit that opened a transaction but changed nothing would pass the
    // undo comparisons below.
    EXPECT_NE(after, before);
    ASSERT_TRUE(Undo().undo());
    EXPECT_EQ(Song(), before);
    ASSERT_TRUE(Undo().redo());
    EXPECT_EQ(Song(), after);
    ASSERT_TRUE(Undo().undo());
    EXPECT_EQ(Song(), before);
    // Leaves the edit applied. The lane is not rebuilt here, so a caller that goes on with labels
    // or the selection calls Rebuild() itself.
    ASSERT_TRUE(Undo().redo());
  }

  // Press at `from`, drag to `to` (when it differs) and release there; positions on `target`.
  void Gesture(juce::Component& target, juce::Point<float> from, juce::Point<float> to, MouseKeys keys = {}) {
    // The events go to the lane, while their positions are relative to the target: the lane for
    // presses on empty space, a label for presses on a note. The same keys are held through press,
    // drag and release. No hover is sent, so tests that grab a note's edge call mouseMove first.
    NoteLabelSequence& lane = *lane_;
    lane.mouseDown(MouseEventOn(target, from, keys));
    if (to != from) lane.mouseDrag(MouseEventOn(target, to, keys, from));
    lane.mouseUp(MouseEventOn(target, to, keys, from));
  }

  // The y of the middle of a note number's row.
  static float RowY(int note) { return 500.0f - 25.0f * static_cast<float>(note - 56) - 12.5f; }
};

TEST_F(NoteEditing, AClickWithTheDrawToolAddsAGridLongNote) {
  NoteLabelSequence& lane = Lane({});
  control_status_.edit_tool_ = 2;
  struct Case {
    float x;
    int clock;
  };
  // The start snaps to the nearest grid line, not the one before: x 400 is tick 4000, which goes
  // back to 3840, while x 470 is tick 4700, which goes forward to 4800. The second click lies
  // inside the first note's time span, yet the snapped note begins just where the first one ends.
  for (const Case c : {Case{400.0f, 3840}, Case{470.0f, 4800}}) {
    SCOPED_TRACE(c.clock);
    ExpectOneStep([&] { Gesture(lane, {c.x, RowY(65)}, {c.x, RowY(65)}); }, "Add Note");
    Rebuild();
  }
  EXPECT_EQ(Spans(), (std::vector<std::pair<int, int>>{{3840, 960}, {4800, 960}}));
  // Stored pitches are 12 below the key number: row 65 is kept as 53, that is octave 4, step 5.
  EXPECT_EQ(static_cast<int>(NoteAt(0)[ATTRIBUTE_PITCH_STEP]) + 12 * static_cast<int>(NoteAt(0)[ATTRIBUTE_PITCH_OCTAVE]),
            53);
  EXPECT_EQ(NoteAt(0)[ATTRIBUTE_LYRIC].toString(), "la");
  // The added note is selected after the rebuild.
  ASSERT_NE(lane.selected_notes_, nullptr);
  // Index 1 is the note of the second click; the selection follows the latest added note and drops
  // the earlier one.
  EXPECT_EQ(lane.selected_notes_->indices_, (std::vector<std::int64_t>{1}));

  // In the first measure, or with clicks not adding notes, nothing.
  lane.ClearSelectedState();
  Undo().clearUndoHistory();
  // x 100 is tick 1000, before the second measure at 3840, so the click must leave neither a note
  // nor an undo step.
  Gesture(lane, {100.0f, RowY(65)}, {100.0f, RowY(65)});
  Config::GetInstance().SetInputNoteOnClick(false);
  // The lane takes up changed settings in this call; setting the configuration alone would leave
  // it working with the earlier value. The click at tick 7000 would otherwise be a valid place for
  // a note.
  lane.lookAndFeelChanged();
  Gesture(lane, {700.0f, RowY(65)}, {700.0f, RowY(65)});
  EXPECT_FALSE(Undo().canUndo());
  EXPECT_EQ(Spans().size(), 2u);
}

TEST_F(NoteEditing, ADrawnNoteTakesTheRowUnderThePointer) {
  NoteLabelSequence& lane = Lane({});
  control_status_.edit_tool_ = 3;
  // Both ends snap: x 480 is tick 4800 and x 672 is tick 6720, giving a length of 1920. The pitch
  // comes from the row at the release, 65, not from row 62 where the press was.
  ExpectOneStep([&] { Gesture(lane, {480.0f, RowY(62)}, {672.0f, RowY(65)}); }, "Add Note");
  EXPECT_EQ(Spans(), (std::vector<std::pair<int, int>>{{4800, 1920}}));
  EXPECT_EQ(static_cast<int>(NoteAt(0)[ATTRIBUTE_PITCH_STEP]), 65 - 12 - 48);
  // Dragged back before the press, the note starts where the pointer went, never before the second measure.
  Undo().clearUndoHistory();
  // The press at x 860 is tick 8600, which snaps to 8640 and becomes the note's end. The pointer's
  // tick 100 is held at 3840, so the length is 8640 - 3840 = 4800.
  Gesture(lane, {960.0f - 100.0f, RowY(70)}, {10.0f, RowY(70)});
  Rebuild();
  EXPECT_EQ(Spans().back(), std::make_pair(3840, 8640 - 3840));
}

TEST_F(NoteEditing, DragsMoveResizeAndCopyTheSelection) {
  NoteLabelSequence& lane = Lane(Notes(3));
  control_status_.edit_tool_ = 0;
  NoteLabel& second = *lane.note_labels_[1];

  // A move by two grid steps and three rows.
  ExpectOneStep([&] { Gesture(second, {20.0f, 10.0f}, {20.0f + 192.0f, 10.0f - 75.0f}); }, "Change Note");
  EXPECT_EQ(Spans()[2], std::make_pair(6720, 480));
  Rebuild();
  ASSERT_NE(lane.selected_notes_, nullptr);
  // The selection must follow the moved note to its new index; keeping the old index 1 would
  // select a different note.
  EXPECT_EQ(lane.selected_notes_->indices_, (std::vector<std::int64_t>{2}));
  ASSERT_TRUE(Undo().undo());
  Rebuild();

  // The end of the first note dragged to 5260, which snaps to 4800.
  NoteLabel& first = *lane.note_labels_[0];
  // The label is 48 px wide, so x 46 is near its right edge, and hovering there first makes the
  // following press an end drag. The pointer's own tick decides the result: the note's old end
  // plus the travel would be 5280, halfway between two grid lines.
  first.mouseMove(MouseEventOn(first, {46.0f, 5.0f}));
  ExpectOneStep([&] { Gesture(first, {46.0f, 5.0f}, {46.0f + 96.0f, 5.0f}); }, "Change Note");
  EXPECT_EQ(Spans()[0], std::make_pair(3840, 960));
  ASSERT_TRUE(Undo().undo());
  Rebuild();

  // The start of a note dragged past its end leaves it.
  NoteLabel& third = *lane.note_labels_[2];
  // The hover at x 2 selects the start edge. The drag takes the pointer from tick 5780 to 7700,
  // beyond the note's end at 6240. No length would remain, so the song stays as it is and not even
  // an empty undo step may appear.
  third.mouseMove(MouseEventOn(third, {2.0f, 5.0f}));
  Undo().clearUndoHistory();
  Gesture(third, {2.0f, 5.0f}, {2.0f + 192.0f, 5.0f});
  EXPECT_FALSE(Undo().canUndo());

  // Alt held at the release: copies, the sources staying selected.
  lane.ClearSelectedState();
  // The earlier drags changed the selection, so it is cleared and set anew: the copy must take
  // both selected notes, although only the first is dragged.
  lane.SetNoteSelected(0, true, juce::Time());
  lane.SetNoteSelected(1, true, juce::Time());
  NoteLabel& source = *lane.note_labels_[0];
  source.mouseMove(MouseEventOn(source, {20.0f, 10.0f}));
  ExpectOneStep([&] { Gesture(source, {20.0f, 10.0f}, {20.0f, 10.0f - 50.0f}, {false, true}); }, "Paste Note");
  Rebuild();
  // The copies go two rows up at the clocks of their sources, and the track still holds three
  // notes, not five. A copy to other clocks would not show this.
  EXPECT_EQ(Spans().size(), 3u);
  EXPECT_EQ(lane.selected_notes_->indices_.size(), 2u);
}

TEST_F(NoteEditing, AStartDragStopsTheEarliestSelectedNoteOnTheMeasureClock) {
  NoteLabelSequence& lane = Lane({LaneNote(4800, 480, "a"), LaneNote(6720, 480, "b")});
  lane.SetNoteSelected(0, true, juce::Time());
  lane.SetNoteSelected(1, true, juce::Time());
  NoteLabel& later = *lane.note_labels_[1];
  later.mouseMove(MouseEventOn(later, {2.0f, 5.0f}));
  // The pointer goes 5000 ticks to the left, but all the selected notes share one shift, and the
  // earliest may go from 4800 only to 3840. Both starts therefore move by 960. The ends at 5280
  // and 7200 stay, so each length grows from 480 to 1440.
  ExpectOneStep([&] { Gesture(later, {2.0f, 5.0f}, {2.0f - 500.0f, 5.0f}); }, "Change Note");
  EXPECT_EQ(Spans(), (std::vector<std::pair<int, int>>{{3840, 1440}, {5760, 1440}}));
}

TEST_F(NoteEditing, TheRubberBandSelectsTheNotesItCovers) {
  NoteLabelSequence& lane =
      Lane({LaneNote(3840, 480, "a"), LaneNote(4800, 480, "b", 62), LaneNote(5760, 480, "c")});
  control_status_.edit_tool_ = 0;
  struct Case {
    const char* name;
    float toX;
    int toRow;
    std::vector<std::int64_t> selected;
  };
  // Notes a and c are on row 60 and b is on row 62, covering x 384 to 432, 576 to 624 and 480 to
  // 528. The band starts at x 380 on row 64. Down to row 59 and right to x 550 it takes a and b
  // but ends before c; down to row 60 only b remains, although the band is wide enough for all
  // three.
  const Case cases[] = {
      {"two notes", 550.0f, 59, {0, 1}},
      {"the lower edge's row is left out", 650.0f, 60, {1}},
      {"no height", 650.0f, 64, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::Point<float> from(380.0f, RowY(64));
    lane.mouseDown(MouseEventOn(lane, from));
    lane.mouseDrag(MouseEventOn(lane, {c.toX, RowY(c.toRow)}, {}, from));
    // Read before the release, because the selection has to follow the band while it is being
    // dragged. No selection object counts as an empty selection.
    std::vector<std::int64_t> selected;
    if (lane.selected_notes_ != nullptr) selected = lane.selected_notes_->indices_;
    EXPECT_EQ(selected, c.selected);
    lane.mouseUp(MouseEventOn(lane, {c.toX, RowY(c.toRow)}, {}, from));
  }
  EXPECT_FALSE(Undo().canUndo());
}

TEST_F(NoteEditing, TheEraserDeletesWhatItSweeps) {
  NoteLabelSequence& lane = Lane(Notes(4));
  control_status_.edit_tool_ = 4;
  lane.mouseDown(MouseEventOn(lane, {300.0f, 380.0f}));
  // A single drag event jumps from x 300 to x 650, so the eraser must take all that lies between
  // the two positions, not just what is under the pointer. The first three labels end at x 624;
  // the fourth begins at x 672 and survives.
  lane.mouseDrag(MouseEventOn(lane, {650.0f, 380.0f}, {}, juce::Point<float>(300.0f, 380.0f)));
  lane.mouseUp(MouseEventOn(lane, {650.0f, 380.0f}, {}, juce::Point<float>(300.0f, 380.0f)));
  EXPECT_EQ(Undo().getUndoDescriptions(), juce::StringArray({"Delete Note", "Delete Note", "Delete Note"}));
  EXPECT_EQ(Spans(), (std::vector<std::pair<int, int>>{{6720, 480}}));
  // Highest index first: the first undo brings back the lowest.
  ASSERT_TRUE(Undo().undo());
  EXPECT_EQ(Spans().front(), std::make_pair(3840, 480));
  Rebuild();

  // A command press toggles instead.
  Undo().clearUndoHistory();
  // The first press selects the note and the second deselects it. With the eraser still active, a
  // press without the command key would delete it.
  lane.mouseDown(MouseEventOn(*lane.note_labels_[0], {5.0f, 5.0f}, {true}));
  lane.mouseUp(MouseEventOn(*lane.note_labels_[0], {5.0f, 5.0f}, {true}));
  EXPECT_FALSE(Undo().canUndo());
  EXPECT_TRUE(lane.note_labels_[0]->selected_);
  lane.mouseDown(MouseEventOn(*lane.note_labels_[0], {5.0f, 5.0f}, {true}));
  EXPECT_FALSE(lane.note_labels_[0]->selected_);
}

TEST_F(NoteEditing, ARefusedBulkMoveTellsTheStatusBar) {
  StatusRecorder window;
  window.setSize(960, 500);
  juce::ValueTree high = LaneNote(3840, 480, "a");
  // Octave 9, step 5 is stored pitch 113, key number 125. Six semitones more would be 131, beyond
  // the MIDI limit of 127, so the move has to be refused as a whole.
  high.setProperty(ATTRIBUTE_PITCH_OCTAVE, 9, nullptr);
  high.setProperty(ATTRIBUTE_PITCH_STEP, 5, nullptr);
  NoteLabelSequence& lane = Lane({high});
  window.addAndMakeVisible(lane);
  control_status_.edit_tool_ = 1;
  main_status_.collective_selected_range_ = {3840, 4320};
  lane.SetNoteSelected(0, true, juce::Time());
  // ChangeNotes is called here without a mouse press, so the test itself sets what a press and a
  // drag would have left: the state of the command key and the shift, as ticks and semitones.
  lane.command_at_press_ = false;
  lane.selected_notes_->delta_ = {0, 6};
  EXPECT_FALSE(lane.ChangeNotes(false));
  EXPECT_EQ(static_cast<int>(NoteAt(0)[ATTRIBUTE_PITCH_STEP]), 5);
  // A shift in time alone is accepted for the same high note, so the refusal above was due to the
  // pitch.
  lane.selected_notes_->delta_ = {960, 0};
  EXPECT_TRUE(lane.ChangeNotes(false));
  EXPECT_EQ(Spans(), (std::vector<std::pair<int, int>>{{4800, 480}}));

  // At the release of a drag, the failure reaches the status bar as an error.
  Rebuild();
  main_status_.collective_selected_range_ = {4800, 5280};
  lane.CollectiveSelectedRangeChanged(main_status_.collective_selected_range_);
  NoteLabel& label = *lane.note_labels_[0];
  lane.mouseDown(MouseEventOn(label, {10.0f, 10.0f}));
  // Set by hand because no drag event is sent. It matches the release position: from y 10 to y
  // -140 are 150 px, six rows of 25 px upwards.
  lane.selected_notes_->delta_ = {0, 6};
  lane.mouseUp(MouseEventOn(label, {10.0f, -140.0f}, {}, juce::Point<float>(10.0f, 10.0f)));
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].first, StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(window.messages[0].second, "Failed to change the note.");
  // The lane belongs to the fixture and outlives this local window, so it is detached before the
  // window is destroyed.
  window.removeChildComponent(&lane);
}

TEST_F(NoteEditing, ABulkMoveTransposesTheKeysInItsRange) {
  struct Case {
    int fifths;
    int semitones;
    int expected;
  };
  // A semitone up adds 7 fifths and a semitone down takes 7 away, brought back into range by 12. F
  // sharp major, 6, becomes 13 and then 1, G major; C flat major, -7, becomes -14 and then -2, B
  // flat major.
  for (const Case c : {Case{6, 1, 1}, Case{-7, -1, -2}}) {
    SCOPED_TRACE(c.fifths);
    // Both cases work on the same score, so the notes and key marks of the previous case have to
    // go first.
    singer_.GetScore().note_track_.Clear(nullptr);
    singer_.GetScore().key_track_->Clear(nullptr);
    ASSERT_TRUE(singer_.GetScore().key_track_->AddEvent(KeyTrack::CreateKeyMark(0, 0, 0), nullptr));
    // This mark lies at the start of the moved range and is the one to be transposed. The mark at
    // 0 is outside it.
    ASSERT_TRUE(singer_.GetScore().key_track_->AddEvent(KeyTrack::CreateKeyMark(3840, 0, c.fifths), nullptr));
    NoteLabelSequence& lane = Lane(Notes(2));
    control_status_.edit_tool_ = 1;
    main_status_.collective_selected_range_ = {3840, 5760};
    // Telling the lane about the range also creates the selection that the lines below change; no
    // note is selected one by one here.
    lane.CollectiveSelectedRangeChanged(main_status_.collective_selected_range_);
    lane.command_at_press_ = false;
    lane.selected_notes_->delta_ = {0, c.semitones};
    ExpectOneStep([&] { EXPECT_TRUE(lane.ChangeNotes(false)); }, "Change Notes and Adjustment Values");
    int index = -1;
    singer_.GetScore().key_track_->GetEvent(3840, index);
    int clock = 0;
    unsigned long mode = 0;
    int fifths = 0;
    ASSERT_TRUE(singer_.GetScore().key_track_->GetKeySignature(index, clock, mode, fifths));
    EXPECT_EQ(fifths, c.expected);
    // Adding 12 first keeps the remainder positive: step 0 moved down by one is 11, whereas -1 %
    // 12 is -1 in C++.
    EXPECT_EQ(static_cast<int>(NoteAt(0)[ATTRIBUTE_PITCH_STEP]), (12 + c.semitones) % 12);
  }
}

TEST_F(NoteEditing, ABulkMoveLeavesTheTempoMarksAloneWhenKeepingTheTempo) {
  struct Case {
    bool keepTempo;
    const char* tempoClocks;
  };
  // The mark at 4000 lies inside the moved range from 3840 to 5760. A shift of 480 takes it to
  // 4480, unless the tempo is kept; the first note goes from 3840 to 4320 either way. The mark at
  // 0 is outside the range and stays in both cases.
  for (const Case c : {Case{false, "0,4480"}, Case{true, "0,4000"}}) {
    SCOPED_TRACE(c.keepTempo);
    singer_.GetScore().note_track_.Clear(nullptr);
    singer_.GetScore().tempo_track_->Clear(nullptr);
    ASSERT_TRUE(singer_.GetScore().tempo_track_->AddEvent(TempoTrack::CreateTempoMark(0, 120), nullptr));
    ASSERT_TRUE(singer_.GetScore().tempo_track_->AddEvent(TempoTrack::CreateTempoMark(4000, 90), nullptr));
    NoteLabelSequence& lane = Lane(Notes(2));
    lane.keep_tempo_ = c.keepTempo;
    control_status_.edit_tool_ = 1;
    main_status_.collective_selected_range_ = {3840, 5760};
    lane.CollectiveSelectedRangeChanged(main_status_.collective_selected_range_);
    lane.command_at_press_ = false;
    lane.selected_notes_->delta_ = {480, 0};
    ExpectOneStep([&] { EXPECT_TRUE(lane.ChangeNotes(false)); }, "Change Notes and Adjustment Values");
    juce::StringArray clocks;
    for (const juce::ValueTree& mark : singer_.GetScore().tempo_track_->events_) clocks.add(mark[ATTRIBUTE_CLOCK].toString());
    EXPECT_EQ(clocks.joinIntoString(","), c.tempoClocks);
    EXPECT_EQ(static_cast<int>(NoteAt(0)[ATTRIBUTE_CLOCK]), 4320);
  }
}

TEST_F(NoteEditing, PianoKeysSoundWhateverTheEditingSetting) {
  NoteLabelSequence& lane = Lane({});
  PlayedNotes played;
  keyboard_.addListener(&played);
  Config::GetInstance().SetPlayingSoundWhenEditingNote(false);
  lane.lookAndFeelChanged();
  lane.PianoKeyDown(64);
  ASSERT_EQ(played.played.size(), 1u);
  EXPECT_EQ(played.played[0].note, 64);
  // The expected velocity depends on the sound type the lane has taken from the configuration:
  // full velocity for type 1, otherwise 7 of 127.
  EXPECT_FLOAT_EQ(played.played[0].velocity, lane.piano_key_sound_type_ == 1 ? 1.0f : 7.0f / 127.0f);
  lane.PianoKeyUp();
  // The mask has a bit for each of the 16 MIDI channels, so the key must have been released
  // whichever channel it was played on.
  EXPECT_FALSE(keyboard_.isNoteOnForChannels(0xffff, 64));
  // The keyboard state outlives the local listener and would otherwise keep a pointer to a
  // destroyed object.
  keyboard_.removeListener(&played);
}

TEST_F(NoteEditing, PlaysEditedNotesOnTheKeyboardState) {
  NoteLabelSequence& lane = Lane(Notes(1));
  PlayedNotes played;
  keyboard_.addListener(&played);
  Config& config = Config::GetInstance();
  // These two settings are not among those the fixture saves, so the test keeps them and puts them
  // back at its end.
  const int soundType = config.GetPianoKeySoundType();
  const bool adjust = config.GetAdjustingBackgroundAndLyrics();
  // Two sharps from the start of the song, so this key also holds at the note's clock, 3840.
  ASSERT_TRUE(singer_.GetScore().key_track_->AddEvent(KeyTrack::CreateKeyMark(0, 0, 2), nullptr));
  struct Case {
    const char* name;
    bool play;
    int type;
    bool adjust;
    bool voice;
    int channel;
    float velocity;
  };
  // The type decides the channel: 1 for the sine and 2 for the voice. For the voice, the velocity
  // carries the key as 7 plus the number of sharps, so D major gives 9 and an ignored key gives
  // the neutral 7. Channel 0, which MIDI numbering from 1 to 16 does not use, stands for no sound
  // expected.
  const Case cases[] = {
      {"sine", true, 1, true, true, 1, 0.1f},
      {"voice in D major", true, 2, true, true, 2, 9.0f / 127.0f},
      {"voice, key ignored", true, 2, false, true, 2, 7.0f / 127.0f},
      {"setting off", false, 1, true, true, 0, 0.0f},
      {"no voice", true, 1, true, false, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config.SetPlayingSoundWhenEditingNote(c.play);
    config.SetPianoKeySoundType(c.type);
    config.SetAdjustingBackgroundAndLyrics(c.adjust);
    lane.lookAndFeelChanged();
    // An invalid tree means that no voice is loaded. Even the sine stays silent then, as the last
    // case shows.
    singer_.voice_information_ = c.voice ? juce::ValueTree(TAG_VOICE_INFORMATION) : juce::ValueTree();
    played.played.clear();
    lane.PlayNote(NoteAt(0));
    if (c.channel == 0) {
      EXPECT_TRUE(played.played.empty());
      continue;
    }
    ASSERT_EQ(played.played.size(), 1u);
    EXPECT_EQ(played.played[0].channel, c.channel);
    EXPECT_EQ(played.played[0].note, 60);
    // The tolerance is one velocity step, wide enough for rounding and still narrow enough to tell
    // 9 from 7.
    EXPECT_NEAR(played.played[0].velocity, c.velocity, 1.0f / 127.0f);
  }
  config.SetPianoKeySoundType(soundType);
  config.SetAdjustingBackgroundAndLyrics(adjust);
  keyboard_.removeListener(&played);
}

TEST_F(NoteEditing, SlursAndAttributesChangeTheSelectedNotes) {
  NoteLabelSequence& lane = Lane(Notes(3));
  lane.SetNoteSelected(1, true, juce::Time());
  ExpectOneStep([&] { lane.SetSlur(); }, "Change Note");
  // A slur over a single note starts and stops on that same note.
  EXPECT_TRUE(NoteAt(1)[ATTRIBUTE_SLUR_START] && NoteAt(1)[ATTRIBUTE_SLUR_STOP]);
  Rebuild();
  // Note 2 is selected before note 0 on purpose: the slur must start on the earliest note and stop
  // on the last one in the song, not in the order of selection. Note 1, in the middle, loses the
  // two marks it was given above.
  lane.SetNoteSelected(2, true, juce::Time());
  lane.SetNoteSelected(0, true, juce::Time());
  ExpectOneStep([&] { lane.SetSlur(); }, "Change Note");
  EXPECT_TRUE(NoteAt(0)[ATTRIBUTE_SLUR_START] && NoteAt(2)[ATTRIBUTE_SLUR_STOP]);
  EXPECT_FALSE(NoteAt(1).hasProperty(ATTRIBUTE_SLUR_START) || NoteAt(1).hasProperty(ATTRIBUTE_SLUR_STOP));
  Rebuild();
  lane.SelectAllData();
  ExpectOneStep([&] { lane.UpdateAttribute(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, true); }, "Change Note");
  Rebuild();
  lane.SelectAllData();
  ExpectOneStep([&] { lane.UpdateAttribute(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, false); }, "Change Note");
  // Switching an attribute off removes the property instead of storing false; checking only the
  // value would not tell the two apart.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(NoteAt(i).hasProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER));
}

TEST_F(NoteEditing, QuantizeSnapsOrDeletesTheSelectedNotes) {
  NoteLabelSequence& lane = Lane({LaneNote(3900, 100, "a"), LaneNote(4000, 1000, "b"), LaneNote(5050, 300, "c"),
                                  LaneNote(5800, 940, "d")});
  // The selection is out of order and leaves out index 2, whose clock 5050 must stay off the grid.
  // Deleting note 0 moves the later notes down by one, so indices gathered beforehand would point
  // at the wrong notes if they were not adjusted.
  lane.SetNoteSelected(3, true, juce::Time());
  lane.SetNoteSelected(0, true, juce::Time());
  lane.SetNoteSelected(1, true, juce::Time());
  ExpectOneStep([&] { lane.QuantizeNote(); }, "Quantize Notes");
  // 3900-4000 shrinks to nothing; 4000-5000 becomes 3840-4800; the last note, now index 2, 5760-6720.
  EXPECT_EQ(Spans(), (std::vector<std::pair<int, int>>{{3840, 960}, {5050, 300}, {5760, 960}}));
}

TEST_F(NoteEditing, SplitAndJoinWithTheTool) {
  NoteLabelSequence& lane = Lane({LaneNote(3840, 960, "a"), LaneNote(4800, 1920, "b")});
  control_status_.edit_tool_ = 5;
  // A finer grid than the 960 of the setup is needed: the split falls at 4800 + 480 = 5280, which
  // is not a multiple of 960.
  control_status_.quantization_ = SingerConstants::QUANTIZATION_INFOS[5];
  for (const auto language : {SingerConstants::JAPANESE, SingerConstants::ENGLISH}) {
    singer_.voice_language_id_ = language;
    // The press alone splits the note; no release is sent. The 1920 ticks become 480 before the
    // pointer and 1440 after it, and the second part gets the language's own continuation lyric.
    ExpectOneStep([&] { lane.mouseDown(MouseEventOn(*lane.note_labels_[1], {48.0f, 5.0f})); }, "Split Note");
    EXPECT_EQ(Spans(), (std::vector<std::pair<int, int>>{{3840, 960}, {4800, 480}, {5280, 1440}}));
    EXPECT_EQ(NoteAt(2)[ATTRIBUTE_LYRIC].toString(),
              juce::String(juce::CharPointer_UTF8(language == SingerConstants::JAPANESE ? "ー" : "-")));
    // Brings back the two notes the labels were built from, so the next press can use the same
    // label without a rebuild.
    ASSERT_TRUE(Undo().undo());
  }
  singer_.voice_language_id_ = SingerConstants::JAPANESE;
  // A press on the start joins with the previous note; past the end, with the next.
  ExpectOneStep([&] { lane.mouseDown(MouseEventOn(*lane.note_labels_[1], {0.0f, 5.0f})); }, "Join Note");
  EXPECT_EQ(Spans(), (std::vector<std::pair<int, int>>{{3840, 2880}}));
  EXPECT_EQ(NoteAt(0)[ATTRIBUTE_LYRIC].toString(), "ab");
}

TEST_F(NoteEditing, ArrowMovesStayInRangeAndOffUnselectedNeighbours) {
  juce::ValueTree top = LaneNote(3840, 480, "a");
  // Octave 8, step 7 is stored pitch 103, where one step up is already refused. The low note is at
  // 12 + 3 = 15: an octave down would be 3 and is refused, while one step down to 14 is allowed.
  top.setProperty(ATTRIBUTE_PITCH_OCTAVE, 8, nullptr);
  top.setProperty(ATTRIBUTE_PITCH_STEP, 7, nullptr);
  juce::ValueTree low = LaneNote(4800, 480, "b");
  low.setProperty(ATTRIBUTE_PITCH_OCTAVE, 1, nullptr);
  low.setProperty(ATTRIBUTE_PITCH_STEP, 3, nullptr);
  NoteLabelSequence& lane = Lane({top, low, LaneNote(5280, 480, "c")});
  lane.SetNoteSelected(0, true, juce::Time());
  lane.MoveNote(NoteLabelSequence::kMoveUp);
  lane.ClearSelectedState();
  lane.SetNoteSelected(1, true, juce::Time());
  lane.MoveNote(NoteLabelSequence::kMoveDownOctave);
  // Note b ends at 5280, exactly where the unselected c begins, so any move to the right would run
  // into it. The check below covers this and the two refused pitch moves together.
  lane.MoveNote(NoteLabelSequence::kMoveRight);
  EXPECT_FALSE(Undo().canUndo());
  ExpectOneStep([&] { lane.MoveNote(NoteLabelSequence::kMoveDown); }, "Change Note");
  EXPECT_EQ(static_cast<int>(NoteAt(1)[ATTRIBUTE_PITCH_STEP]), 2);
  Rebuild();
  lane.ClearSelectedState();
  lane.SetNoteSelected(2, true, juce::Time());
  Undo().clearUndoHistory();
  // The same boundary from the other side: c cannot go left into b, but it is free to go right by
  // one grid step, from 5280 to 6240.
  lane.MoveNote(NoteLabelSequence::kMoveLeft);
  EXPECT_FALSE(Undo().canUndo());
  ExpectOneStep([&] { lane.MoveNote(NoteLabelSequence::kMoveRight); }, "Change Note");
  EXPECT_EQ(Spans()[2], std::make_pair(6240, 480));
}

TEST_F(NoteEditing, SelectionCommandsAndPianoKeys) {
  std::vector<juce::ValueTree> notes = Notes(10);
  notes[4].setProperty(ATTRIBUTE_PITCH_OCTAVE, 3, nullptr);
  notes[6].setProperty(ATTRIBUTE_PITCH_OCTAVE, 3, nullptr);
  NoteLabelSequence& lane = Lane(notes);
  lane.SetNoteSelected(2, true, juce::Time());
  lane.SetNoteSelected(7, true, juce::Time());
  juce::ApplicationCommandTarget::InvocationInfo info(60);
  lane.applicationCommandInvoked(info);
  // The new indices are appended behind the existing ones, from the last note backwards, so the
  // list shows the order of selection and not the order in the song. Code that needs clock order
  // has to sort it.
  EXPECT_EQ(lane.selected_notes_->indices_, (std::vector<std::int64_t>{2, 7, 9, 8}));
  info.commandID = 57;
  lane.applicationCommandInvoked(info);
  EXPECT_EQ(lane.selected_notes_->indices_, (std::vector<std::int64_t>{0}));

  // Key 48 (pitch index 36) selects the two notes on it.
  lane.PianoKeyDoubleClicked(48);
  EXPECT_EQ(lane.selected_notes_->indices_, (std::vector<std::int64_t>{4, 6}));
  // A key without notes leaves the selection alone instead of emptying it.
  lane.PianoKeyDoubleClicked(100);
  EXPECT_EQ(lane.selected_notes_->indices_, (std::vector<std::int64_t>{4, 6}));

  // Shift-steps to the right and back.
  lane.ClearSelectedState();
  lane.SetNoteSelected(3, true, juce::Time());
  lane.SelectMultipleNotes(true);
  lane.SelectMultipleNotes(true);
  EXPECT_EQ(lane.selected_notes_->indices_, (std::vector<std::int64_t>{3, 4, 5}));
  // Stepping back takes away the note added last, 5, and does not extend the selection to the left
  // of 3.
  lane.SelectMultipleNotes(false);
  EXPECT_EQ(lane.selected_notes_->indices_, (std::vector<std::int64_t>{3, 4}));
}

TEST_F(NoteEditing, CopiesPastesAndDeletesNotes) {
  NoteLabelSequence& lane = Lane(Notes(10));
  Clipboard clipboard;
  // Selected backwards, so the paste below also shows that the notes come out in clock order.
  for (int index : {2, 1, 0}) lane.SetNoteSelected(index, true, juce::Time());
  lane.CopyData(clipboard);
  ASSERT_TRUE(clipboard.IsClipped(0));
  const TempoTrack& tempo = *singer_.GetScore().tempo_track_;
  struct Case {
    int tick;
    int first;
  };
  // The paste position is not tied to the 960 grid: 20000 is no multiple of it and is kept, while
  // 30010 is brought to 30000. The position is passed in seconds, so the tempo track converts each
  // tick first.
  for (const Case c : {Case{20000, 20000}, Case{30010, 30000}}) {
    SCOPED_TRACE(c.tick);
    ExpectOneStep([&] { lane.PasteData(clipboard, tempo.TicksToSeconds(c.tick)); }, "Paste Note");
    // The ten original notes end at 12960, before both paste positions, so the pasted ones have
    // indices 10 to 12. Their distances of 960 from one to the next are kept.
    EXPECT_EQ(Spans()[10], std::make_pair(c.first, 480));
    EXPECT_EQ(Spans()[11], std::make_pair(c.first + 960, 480));
    EXPECT_EQ(Spans()[12], std::make_pair(c.first + 1920, 480));
    ASSERT_TRUE(Undo().undo());
  }
  // Another lane's clip pastes nothing.
  clipboard.Set(3, juce::ValueTree(juce::Identifier("ClipboardValue")), {});
  Undo().clearUndoHistory();
  lane.PasteData(clipboard, tempo.TicksToSeconds(20000));
  EXPECT_FALSE(Undo().canUndo());

  // Deleting 2, 5 and 9 is one step.
  lane.ClearSelectedState();
  // Picked out of order: each deletion moves the later indices down, and notes 2, 5 and 9 must
  // still be the ones to go.
  for (int index : {5, 2, 9}) lane.SetNoteSelected(index, true, juce::Time());
  ExpectOneStep([&] { lane.DeleteData(); }, "Delete Note");
  EXPECT_EQ(Spans().size(), 7u);
}

TEST_F(NoteEditing, PastesOnlyLyricsInClockOrder) {
  NoteLabelSequence& lane = Lane(Notes(6));
  Clipboard clipboard;
  juce::ValueTree clip(juce::Identifier("ClipboardValue"));
  // The clip is filled from the latest note to the earliest, so taking the lyrics in child order
  // would put w4 first.
  for (int k = 4; k >= 0; --k) {
    juce::ValueTree note = LaneNote(20000 + 960 * k, 480, "w" + std::to_string(k));
    if (k == 0) note.setProperty(ATTRIBUTE_LYRIC, "w0[w,a]", nullptr);
    clip.appendChild(note, nullptr);
  }
  clipboard.Set(0, clip, {});
  // Two notes are selected, again in reverse, for five lyrics. The earlier note gets w0 and the
  // later one w1; the rest is dropped and does not run on into other notes. Clocks and lengths
  // stay as they were.
  lane.SetNoteSelected(5, true, juce::Time());
  lane.SetNoteSelected(4, true, juce::Time());
  ExpectOneStep([&] { lane.PasteOnlyLyrics(clipboard); }, "Change Note");
  EXPECT_EQ(NoteAt(4)[ATTRIBUTE_LYRIC].toString(), "w0[w,a]");
  EXPECT_EQ(NoteAt(5)[ATTRIBUTE_LYRIC].toString(), "w1");
  EXPECT_EQ(NoteAt(3)[ATTRIBUTE_LYRIC].toString(), "n3");
  EXPECT_EQ(Spans()[4], std::make_pair(7680, 480));
}

}  // namespace
}  // namespace dwtest

namespace dwtest {
namespace {

juce::String Utf8(const char* text) { return juce::String(juce::CharPointer_UTF8(text)); }

class LyricTyping : public NoteEditing {
 protected:
  void SetUp() override {
    NoteEditing::SetUp();
    auto_split_ = Config::GetInstance().GetAutoSplitEnglishLyrics();
  }
  void TearDown() override {
    Config::GetInstance().SetAutoSplitEnglishLyrics(auto_split_);
    // Removes the dictionaries a test has written; left in place, they would change the result of
    // a test that expects none.
    DEFAULT_SONG_DICT_DIR().getChildFile("en_US").deleteRecursively();
    NoteEditing::TearDown();
  }
  // Commits `text` typed into note label `index`.
  void Type(NoteLabelSequence& lane, int index, const juce::String& text) {
    // The synchronous notification runs the label's change handling before setText returns, so the
    // caller can check the song right away.
    lane.note_labels_[static_cast<size_t>(index)]->setText(text, juce::sendNotificationSync);
  }
  juce::String LyricOf(int index) const { return NoteAt(index)[ATTRIBUTE_LYRIC].toString(); }

  bool auto_split_ = true;
};

TEST_F(LyricTyping, SpreadsSeparatedWordsOverTheFollowingNotes) {
  std::vector<juce::ValueTree> notes = Notes(10);
  notes[4].setProperty(ATTRIBUTE_LYRIC, "x[k,a]", nullptr);
  notes[4].setProperty(ATTRIBUTE_DOREMI, true, nullptr);
  NoteLabelSequence& lane = Lane(notes);
  // The three bytes separate words just as the plain space does. The literal is broken before the
  // b because that letter is a hexadecimal digit and would otherwise be read as part of the last
  // escape.
  ExpectOneStep([&] { Type(lane, 3, Utf8("a\xe3\x80\x80" "b c")); }, "Change Note");
  EXPECT_EQ(LyricOf(3), "a");
  // The word is replaced while the phonemes in brackets stay, and the note loses its
  // ATTRIBUTE_DOREMI property.
  EXPECT_EQ(LyricOf(4), "b[k,a]");
  EXPECT_FALSE(NoteAt(4).hasProperty(ATTRIBUTE_DOREMI));
  EXPECT_EQ(LyricOf(5), "c");
  EXPECT_EQ(LyricOf(6), "n6");
  Rebuild();
  EXPECT_EQ(lane.selected_notes_->indices_, (std::vector<std::int64_t>{3, 4, 5}));

  // Only notes 8 and 9 are left for three words. The third is dropped, and no note is added for
  // it.
  ExpectOneStep([&] { Type(lane, 8, "p q r"); }, "Change Note");
  EXPECT_EQ(LyricOf(8), "p");
  EXPECT_EQ(LyricOf(9), "q");

  // A trailing space hands the next note an empty lyric, its bracket part kept.
  Rebuild();
  ExpectOneStep([&] { Type(lane, 3, "la "); }, "Change Note");
  EXPECT_EQ(LyricOf(3), "la");
  EXPECT_EQ(LyricOf(4), "[k,a]");
}

TEST_F(LyricTyping, RetypesOneNote) {
  struct Case {
    const char* name;
    SingerConstants::VoiceLanguageID language;
    bool autoSplit;
    juce::String old;
    juce::String typed;
    juce::String stored;
  };
  // The stored lyric depends on the language: the Korean and the unsplit English cases keep the
  // old phonemes in brackets, while the Japanese word discards them. In the case of the special
  // characters, the one typed in front ends up last.
  const Case cases[] = {
      {"plain retyping keeps the bracket part", SingerConstants::KOREAN, true, "x[k,a]", "y", "y[k,a]"},
      {"auto split off", SingerConstants::ENGLISH, false, "x[k,a]", "yo", "yo[k,a]"},
      {"special characters move to the end", SingerConstants::JAPANESE, true, "la",
       Utf8("\xef\xbc\x85la\xef\xbc\xa0"), Utf8("la\xef\xbc\xa0\xef\xbc\x85")},
      {"a Japanese word", SingerConstants::JAPANESE, true, "x[k,a]", Utf8("\xe3\x81\x8b"), Utf8("\xe3\x81\x8b")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    singer_.GetScore().note_track_.Clear(nullptr);
    juce::ValueTree note = LaneNote(3840, 480, "a");
    note.setProperty(ATTRIBUTE_LYRIC, c.old, nullptr);
    singer_.voice_language_id_ = c.language;
    Config::GetInstance().SetAutoSplitEnglishLyrics(c.autoSplit);
    NoteLabelSequence& lane = Lane({note});
    Type(lane, 0, c.typed);
    // Exactly one step, so a single undo has to bring back the old lyric together with its bracket
    // part.
    EXPECT_EQ(Undo().getUndoDescriptions(), juce::StringArray({"Change Note"}));
    EXPECT_EQ(LyricOf(0), c.stored);
    ASSERT_TRUE(Undo().undo());
    EXPECT_EQ(LyricOf(0), c.old);
  }
  singer_.voice_language_id_ = SingerConstants::JAPANESE;
}

TEST_F(LyricTyping, LeavesTheSongForEmptyOrUnchangedText) {
  singer_.voice_language_id_ = SingerConstants::CHINESE;
  NoteLabelSequence& lane = Lane(Notes(2));
  Type(lane, 0, "");
  // Empty input is refused by showing the note's lyric again, so the label and the song stay in
  // agreement.
  EXPECT_EQ(lane.note_labels_[0]->getText(), "n0");
  Type(lane, 1, "n1");
  EXPECT_FALSE(Undo().canUndo());
  EXPECT_EQ(LyricOf(0), "n0");
  singer_.voice_language_id_ = SingerConstants::JAPANESE;
}

TEST_F(LyricTyping, SplitsAnEnglishWordIntoSyllables) {
  std::map<std::string, std::string> files = SmallEnglishData();
  // Three phoneme groups separated by bars make this a word of three syllables, which fills notes
  // 1 to 3 when it is typed into note 1.
  files["/system.dict"] += "banana [b,ax0|n,ae1|n,ax0] SYLLABLE=2|4|6\n";
  singer_.voice_language_id_ = SingerConstants::ENGLISH;
  Config::GetInstance().SetAutoSplitEnglishLyrics(true);
  std::vector<juce::ValueTree> notes = Notes(4);
  notes[1].setProperty(ATTRIBUTE_LYRIC, "x[k,a]", nullptr);
  NoteLabelSequence& lane = Lane(notes);

  // Without the dictionaries the old text comes back.
  Type(lane, 1, "banana");
  // The label shows only the word; the stored lyric is still x[k,a]. The refused word must not
  // stay visible, since the song does not contain it.
  EXPECT_EQ(lane.note_labels_[1]->getText(), "x");
  EXPECT_FALSE(Undo().canUndo());

  WriteCompiledEnglishFolder(DEFAULT_SONG_DICT_DIR().getFullPathName().toStdString(), files);
  ExpectOneStep([&] { Type(lane, 1, Utf8("banana\xef\xbc\x85")); }, "Change Note");
  // The mark typed once at the end is repeated on each syllable, the later syllables start with a
  // hyphen, and the old phonemes in brackets are gone from the first note.
  EXPECT_EQ(LyricOf(1), Utf8("ba\xef\xbc\x85"));
  EXPECT_EQ(LyricOf(2), Utf8("-na\xef\xbc\x85"));
  EXPECT_EQ(LyricOf(3), Utf8("-na\xef\xbc\x85"));
  singer_.voice_language_id_ = SingerConstants::JAPANESE;
}

// Kana typed on an English voice's track: the status bar and the phoneme line's tooltip say which language the
// voice sings and what it cannot sing; lyrics it can sing, or with written phonemes, say nothing.
TEST_F(LyricTyping, KanaOnAnEnglishVoiceSaysWhichLanguageItSings) {
  const juce::String a = Utf8("\xe3\x81\x82");
  const juce::String warning = Utf8("This voice sings English; it cannot sing \xe3\x81\x82.");
  singer_.voice_language_id_ = SingerConstants::ENGLISH;
  Config::GetInstance().SetAutoSplitEnglishLyrics(true);
  StatusRecorder window;
  window.setSize(960, 500);
  NoteLabelSequence& lane = Lane(Notes(3));
  window.addAndMakeVisible(lane);

  Type(lane, 0, a);
  EXPECT_EQ(LyricOf(0), a);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].first, StatusBar::MESSAGE_WARNING);
  EXPECT_EQ(window.messages[0].second, warning);
  Rebuild();
  EXPECT_FALSE(lane.phoneme_labels_[0]->valid_);
  EXPECT_EQ(lane.phoneme_labels_[0]->getTooltip(), warning);

  window.messages.clear();
  // With phonemes written in brackets, the same kana can be sung, so neither a message nor a
  // tooltip is expected.
  Type(lane, 1, Utf8("\xe3\x81\x82[aa]"));
  Rebuild();
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(lane.phoneme_labels_[1]->getTooltip(), "");

  // The batch lyric entry, from the first note without a selection, warns of its first lyric the voice cannot sing.
  lane.selected_notes_.reset();
  std::unique_ptr<LyricEditorComponent> batch = EditorCommandActions::CreateLyricEditor(3, SingerConstants::ENGLISH);
  batch->callback_ = [&](const juce::StringArray& lyrics) { EditorCommandActions::ApplyBatchLyrics(singer_, lane, lyrics); };
  // Makes the spaces separate the lyrics, so the text below supplies one lyric for each of the
  // three notes.
  batch->GetSpaceButton().setToggleState(true, juce::dontSendNotification);
  batch->GetTextEditor().setText(Utf8("la \xe3\x81\x82 \xea\xb0\x80"), false);
  batch->buttonClicked(&batch->GetUpdateButton());
  // The batch entry keeps the phonemes in brackets, so this note can still be sung. The third
  // lyric is therefore the first one that cannot be, and the only one to be reported.
  EXPECT_EQ(LyricOf(1), Utf8("\xe3\x81\x82[aa]"));
  EXPECT_EQ(LyricOf(2), Utf8("\xea\xb0\x80"));
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].second, Utf8("This voice sings English; it cannot sing \xea\xb0\x80."));
  Rebuild();
  EXPECT_EQ(lane.phoneme_labels_[0]->getTooltip(), "Phoneme invalid.") << "the fake analysis sings l,a";
  EXPECT_EQ(lane.phoneme_labels_[2]->getTooltip(), Utf8("This voice sings English; it cannot sing \xea\xb0\x80."));

  window.messages.clear();
  Config::GetInstance().SetAutoSplitEnglishLyrics(false);
  Type(lane, 0, "lo");
  EXPECT_EQ(LyricOf(0), "lo");
  EXPECT_TRUE(window.messages.empty());
  window.removeChildComponent(&lane);
  singer_.voice_language_id_ = SingerConstants::JAPANESE;
}

TEST_F(LyricTyping, OpeningTheEditorSelectsItsNote) {
  NoteLabelSequence& lane = Lane(Notes(3));
  lane.SetNoteSelected(0, true, juce::Time());
  lane.SetNoteSelected(2, true, juce::Time());
  // Filled with a different note on purpose: opening the editor has to replace this list as well
  // as the selection, or note 0 would remain in it.
  lane.notes_to_reselect_ = {NoteAt(0)};
  lane.note_labels_[1]->showEditor();
  EXPECT_EQ(lane.selected_notes_->indices_, (std::vector<std::int64_t>{1}));
  ASSERT_EQ(lane.notes_to_reselect_.size(), 1u);
  EXPECT_EQ(static_cast<int>(lane.notes_to_reselect_[0][ATTRIBUTE_CLOCK]), 4800);
  // Closes the editor and discards its text, so that no lyric is committed when the test ends.
  lane.note_labels_[1]->hideEditor(true);
}

}  // namespace
}  // namespace dwtest

namespace dwtest {
namespace {

// The item named `text` in the menu or its submenus; null when there is none.
const juce::PopupMenu::Item* FindItem(const juce::PopupMenu& menu, const juce::String& text) {
  // The iterator stays on one level, so submenus are searched by recursion, and the first match in
  // menu order wins. The result points into the menu and is valid only while that menu exists.
  for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
    const juce::PopupMenu::Item& item = it.getItem();
    if (item.text == text) return &item;
    if (item.subMenu != nullptr)
      if (const juce::PopupMenu::Item* found = FindItem(*item.subMenu, text)) return found;
  }
  return nullptr;
}

TriStatePopupMenuComponent::State TriState(const juce::PopupMenu::Item& item) {
  auto* row = dynamic_cast<TriStatePopupMenuComponent*>(item.customComponent.get());
  // An item without a tri-state row gives -1, so a plain item cannot be mistaken for a row that is
  // switched off.
  return row != nullptr ? row->GetState() : TriStatePopupMenuComponent::State(-1);
}

using NoteMenu = NoteEditing;

TEST_F(NoteMenu, ActsOnTheClickedNoteOrOnTheSelection) {
  std::vector<juce::ValueTree> notes = Notes(3);
  notes[0].setProperty(ATTRIBUTE_ACCENT, true, nullptr);
  notes[1].setProperty(ATTRIBUTE_SLUR_START, true, nullptr);
  notes[1].setProperty(ATTRIBUTE_SPECIAL_SYMBOL_RASPY, true, nullptr);
  NoteLabelSequence& lane = Lane(notes);
  lane.voice_symbols_.resize(1);
  // The voice offers Breathy alone. Raspy is set on note 1 but missing from the voice, so it is
  // still listed, in red, to let the user remove it. Whisper is neither offered nor set and does
  // not appear.
  lane.voice_symbols_[0].name = "Breathy";

  // A right press on an unselected note selects it alone: the single variant.
  lane.mouseDown(MouseEventOn(*lane.note_labels_[1], {5.0f, 5.0f}, {false, false, false, true}));
  EXPECT_EQ(lane.selected_notes_->indices_, (std::vector<std::int64_t>{1}));
  juce::PopupMenu single = lane.CreatePopupMenu(1);
  ASSERT_NE(FindItem(single, "Clear slur start"), nullptr);
  EXPECT_TRUE(FindItem(single, "Clear slur start")->isTicked);
  EXPECT_NE(FindItem(single, "Set slur end"), nullptr);
  ASSERT_NE(FindItem(single, "Raspy"), nullptr);
  EXPECT_EQ(FindItem(single, "Raspy")->colour, juce::Colour(juce::Colours::red));
  EXPECT_NE(FindItem(single, "Breathy"), nullptr);
  EXPECT_EQ(FindItem(single, "Whisper"), nullptr);
  // The lacking expression can be removed.
  ExpectOneStep([&] { FindItem(single, "Raspy")->action(); }, "Change Note");
  EXPECT_FALSE(NoteAt(1).hasProperty(ATTRIBUTE_SPECIAL_SYMBOL_RASPY));
  Rebuild();

  // Several selected notes: tri-state rows, 2 where they differ.
  lane.SelectAllData();
  juce::PopupMenu multi = lane.CreatePopupMenu(0);
  EXPECT_EQ(FindItem(multi, "Set slur start"), nullptr);
  ASSERT_NE(FindItem(multi, "Accent"), nullptr);
  // Only note 0 has the accent, so the row is mixed, whereas no note has the staccato. Raspy was
  // removed in the step above, so no selected note gives a reason to list it any more.
  EXPECT_EQ(TriState(*FindItem(multi, "Accent")), TriStatePopupMenuComponent::kMixed);
  EXPECT_EQ(TriState(*FindItem(multi, "Staccato")), TriStatePopupMenuComponent::kOff);
  EXPECT_EQ(FindItem(multi, "Raspy"), nullptr);
  EXPECT_NE(FindItem(multi, "Auto Split English Lyrics"), nullptr);
}

TEST_F(NoteMenu, OffersTheEnglishSplitOnlyForJapaneseAndEnglishVoices) {
  NoteLabelSequence& lane = Lane(Notes(1));
  for (const int language : {0, 1, 2, 3}) {
    SCOPED_TRACE(language);
    singer_.voice_language_id_ = static_cast<SingerConstants::VoiceLanguageID>(language);
    // The values 0 and 1 are the two languages with the entry. The temporary menu lasts until the
    // end of the full expression, long enough for the null comparison.
    EXPECT_EQ(FindItem(lane.CreatePopupMenu(0), "Auto Split English Lyrics") != nullptr, language < 2);
  }
  singer_.voice_language_id_ = SingerConstants::JAPANESE;
}

TEST_F(NoteMenu, ResetsPhonemesOnlyWhereThereAreAny) {
  std::vector<juce::ValueTree> notes = Notes(3);
  notes[2].setProperty(ATTRIBUTE_LYRIC, "n2[n,i]", nullptr);
  notes[1].setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, "n,o", nullptr);
  NoteLabelSequence& lane = Lane(notes);
  lane.SetNoteSelected(0, true, juce::Time());
  // Note 0 has no phonemes of either kind, so the entry exists but its action must not leave an
  // undo step. The action runs while the temporary menu still exists, because both are in one
  // expression.
  FindItem(lane.CreatePopupMenu(0), "Reset phoneme")->action();
  EXPECT_FALSE(Undo().canUndo());
  lane.SelectAllData();
  // One step covers both places where phonemes are kept: the bracket part of note 2's lyric and
  // the earlier analysis result stored on note 1. The word itself stays.
  ExpectOneStep([&] { FindItem(lane.CreatePopupMenu(0), "Reset phoneme")->action(); }, "Change Note");
  EXPECT_EQ(NoteAt(2)[ATTRIBUTE_LYRIC].toString(), "n2");
  EXPECT_FALSE(NoteAt(1).hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME));
}

}  // namespace
}  // namespace dwtest
