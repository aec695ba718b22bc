/*
 * Edits the notes of a six-note song through the wrapper and compares the score, the undo history,
 * the hooks and the problem breadcrumbs with what each edit should leave. SetUp sings the same
 * song for each test, so note indexes and clocks in the cases refer to it. The hook list and the
 * breadcrumbs keep growing, so a test clears the one and remembers the length of the other before
 * the edit it looks at. Refused edits are covered from two sides: those that stay in the history
 * as a step, and one that is taken back entirely.
 */
#include "tests/app/wrapper/song_edit_rig.h"

namespace dwtest {
namespace {

// The notes follow each other without a gap, each clock being the one before plus its duration:
// index 0 starts at 3840, index 5 at 7200, and the song ends at 7680, where the pasted notes
// begin.
class NoteOperations : public SongEditTest {
 protected:
  void SetUp() override {
    SongEditTest::SetUp();
    Sing({Note(3840, 960, "ab"), Note(4800, 960, "cd"), Note(5760, 480, "ef"), Note(6240, 480, "g"),
          Note(6720, 480, "h"), Note(7200, 480, "i")});
  }

  // The result is a copy, so a test can set properties on it and the score changes only when the
  // copy is handed to ChangeNotes.
  juce::ValueTree NoteAt(int index) const { return wrapper_.GetScore().note_track_.CreateCopyOfEvent(index); }
};

// Compared as a whole list, so a hook that runs twice, in the wrong order or not at all fails the
// test.
const std::vector<std::string> FRAME{"before", "after"};

TEST_F(NoteOperations, EachOperationIsOneStepKeepingTimingAndCurves) {
  // A user timing and curve that the edits must carry and undo must bring back.
  std::vector<double> timing = Timing();
  timing.at(7) += 0.01;
  ASSERT_TRUE(wrapper_.SetElapsedTimeParameterToDWSinger(timing));
  // Written straight into the storage row and not through the undo history, so no undo in the loop
  // can take it away.
  wrapper_.frame_parameter_changes_[1].assign(static_cast<size_t>(wrapper_.GetSynthesizedDataSizeInCoarseTicks()), 5.0);

  juce::ValueTree moved0 = NoteAt(0);
  moved0.setProperty(ATTRIBUTE_PITCH_STEP, 4, nullptr);
  juce::ValueTree moved1 = NoteAt(1);
  moved1.setProperty(ATTRIBUTE_PITCH_STEP, 2, nullptr);
  juce::ValueTree moved2 = NoteAt(2);
  moved2.setProperty(ATTRIBUTE_DURATION, 240, nullptr);
  struct Case {
    const char* transaction;
    std::function<void()> edit;
    // Clock and duration of the whole score after the edit, not just of the edited notes.
    std::vector<std::pair<int, int>> spans;
  };
  // The indexes in each case count in the same six notes, because the loop undoes one case before
  // the next. Join replaces indexes 2 and 3, at 5760 and 6240 with 480 each, by one note of 960 at
  // 5760.
  const Case cases[] = {
      {"Change Note", [&] { wrapper_.ChangeNotes({0, 1, 2}, {moved0, moved1, moved2}); },
       {{3840, 960}, {4800, 960}, {5760, 240}, {6240, 480}, {6720, 480}, {7200, 480}}},
      {"Delete Note", [&] { wrapper_.DeleteNote(1); },
       {{3840, 960}, {5760, 480}, {6240, 480}, {6720, 480}, {7200, 480}}},
      {"Paste Note", [&] { wrapper_.PasteNotes({Note(7680, 480, "j"), Note(8160, 480, "k")}); },
       {{3840, 960}, {4800, 960}, {5760, 480}, {6240, 480}, {6720, 480}, {7200, 480}, {7680, 480}, {8160, 480}}},
      {"Join Note", [&] { wrapper_.JoinNote({3, 2}, Note(5760, 960, "ef")); },
       {{3840, 960}, {4800, 960}, {5760, 960}, {6720, 480}, {7200, 480}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transaction);
    hooks_.clear();
    const size_t crumbs = Breadcrumbs().size();
    // The step is still applied when this returns: the checks below read the edited song, and the
    // undo at the end of the loop takes it back.
    ExpectOneUndoableStep(c.edit, c.transaction);
    EXPECT_EQ(NoteSpans(), c.spans);
    EXPECT_EQ(hooks_, FRAME);
    EXPECT_TRUE(ProblemsSince(crumbs).empty());
    // The carried user timing: the first note's state moved by 10 ms is still 10 ms (to a tick) off its default.
    std::vector<double> reference;
    // The default is read again after each edit, since the carried shift is measured against the
    // default timing of the edited song.
    wrapper_.GetElapsedTimeParameter(reference, true);
    EXPECT_NEAR(Timing().at(7) - reference.at(7), 0.01, 0.001);
    EXPECT_EQ(wrapper_.frame_parameter_changes_[1].front(), 5.0);
    ASSERT_TRUE(undo_.undo());
  }
  EXPECT_EQ(static_cast<int>(NoteAt(0)[ATTRIBUTE_PITCH_STEP]), 0);
}

// The lyrics-only analysis only labels the notes: the edited song reaches the engine without waiting for it, and the
// notes have their new default phonemes when the edit, its undo or its redo returns.
TEST_F(NoteOperations, AnEditClosesItsEngineUpdateBeforeAnalysingTheLyricsAlone) {
  juce::ValueTree relyriced = NoteAt(0);
  relyriced.setProperty(ATTRIBUTE_LYRIC, "xy", nullptr);
  // The order matters: undo takes back the edit of the first case, and redo repeats what undo took
  // back.
  const struct Case {
    const char* name;
    std::function<void()> step;
    const char* defaults;
  } cases[] = {
      {"edit", [&] { wrapper_.ChangeNotes({0}, {relyriced}); }, "x,y"},
      {"undo", [&] { ASSERT_TRUE(wrapper_.Undo()); }, "a,b"},
      {"redo", [&] { ASSERT_TRUE(wrapper_.Redo()); }, "x,y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter also holds analyses from earlier steps, so the check uses the difference. If the
    // lyrics-only analysis ran inside the update as well, it would be 2 instead of 1.
    const long long inside = FakeEngine::Get().AnalysesInsideUpdates();
    c.step();
    EXPECT_EQ(FakeEngine::Get().AnalysesInsideUpdates() - inside, 1);
    EXPECT_EQ(NoteAt(0)[ATTRIBUTE_DEFAULT_PHONEME].toString(), c.defaults);
  }
}

TEST_F(NoteOperations, ChangeNotesSkipsWhenNoComparedPairDiffers) {
  juce::ValueTree changed = NoteAt(1);
  changed.setProperty(ATTRIBUTE_LYRIC, "zz", nullptr);
  struct Case {
    const char* name;
    std::vector<int> indices;
    std::vector<juce::ValueTree> notes;
  };
  // Notes are paired with indexes by position up to the end of the shorter list. With indexes 0
  // and 1 but one note, just index 0 is compared, and it is equal.
  const Case cases[] = {
      {"no indices", {}, {changed}},
      {"equal notes", {0, 1}, {NoteAt(0), NoteAt(1)}},
      {"only the compared pair is equal", {0, 1}, {NoteAt(0)}},
      {"no notes", {0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wrapper_.ChangeNotes(c.indices, c.notes);
    // The comparison comes before the hooks and before the transaction, so a skipped edit leaves
    // no trace in either.
    EXPECT_TRUE(hooks_.empty());
    EXPECT_FALSE(undo_.canUndo());
  }
  // More indices than notes: the pair that differs runs the edit, which receives both lists whole and refuses.
  const size_t crumbs = Breadcrumbs().size();
  wrapper_.ChangeNotes({1, 2}, {changed});
  EXPECT_EQ(hooks_, FRAME);
  // The transaction was opened before the refusal, so its name is there although the lyric stays
  // "cd".
  EXPECT_EQ(undo_.getUndoDescription(), "Change Note");
  EXPECT_EQ(ProblemsSince(crumbs), (Crumbs{{"Problem", "Failed to change notes"}}));
  EXPECT_EQ(NoteAt(1)[ATTRIBUTE_LYRIC].toString(), "cd");
}

TEST_F(NoteOperations, JoinRemovesHighestIndexFirst) {
  std::vector<int> removed;
  struct Removal : juce::ValueTree::Listener {
    explicit Removal(std::vector<int>& into) : removed(into) {}
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree& child, int) override {
      // The clock identifies the note; its index would shift as other notes are removed.
      removed.push_back(child[ATTRIBUTE_CLOCK]);
    }
    std::vector<int>& removed;
  } listener(removed);
  wrapper_.GetScore().note_track_.events_.addListener(&listener);
  // Taking 5 first keeps 3 and 2 pointing at their notes. Going upwards, removing 2 would move the
  // note at 5 down to 4, and the next removals would hit the wrong notes.
  wrapper_.JoinNote({2, 5, 3}, Note(5760, 960, "ef"));
  // The tree does not own the listener, which lives on this stack frame, so it has to be taken off
  // before the test ends.
  wrapper_.GetScore().note_track_.events_.removeListener(&listener);
  EXPECT_EQ(removed, (std::vector<int>{7200, 6240, 5760}));
  EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{{3840, 960}, {4800, 960}, {5760, 960}, {6720, 480}}));

  hooks_.clear();
  wrapper_.JoinNote({}, Note(5760, 960, "ef"));
  EXPECT_TRUE(hooks_.empty());
}

TEST_F(NoteOperations, JoinRemovesARepeatedIndexOnce) {
  // Removing index 1 a second time would take the note at 5760, which has moved into the free
  // place.
  wrapper_.JoinNote({1, 1}, Note(4800, 480, "cd"));
  EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{
                             {3840, 960}, {4800, 480}, {5760, 480}, {6240, 480}, {6720, 480}, {7200, 480}}));
}

TEST_F(NoteOperations, FailuresLeaveBreadcrumbsAndTheirTransaction) {
  struct Case {
    const char* transaction;
    std::function<void()> edit;
    Crumbs problems;
    // Notes in the score right after the edit. The first paste gives 7: the good note is in before
    // the one without a duration fails, and it stays until undo.
    int notes;
  };
  juce::ValueTree noDuration = Note(8160, 480, "k");
  noDuration.removeProperty(ATTRIBUTE_DURATION, nullptr);
  const Case cases[] = {
      {"Paste Note", [&] { wrapper_.PasteNotes({Note(7680, 480, "j"), noDuration}); },
       {{"Problem", "Failed to paste notes"}}, 7},
      {"Delete Note", [&] { wrapper_.DeleteNote(6); }, {{"Problem", "Failed to delete note"}}, 6},
      {"Paste Note", [&] { wrapper_.PasteNotes({}); }, {}, 6},
      {"Join Note", [&] { wrapper_.JoinNote({9, 0}, Note(3840, 960, "ab")); }, {{"Problem", "Failed to join note"}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transaction);
    undo_.clearUndoHistory();
    hooks_.clear();
    const SongPicture before = SongPicture::Of(wrapper_);
    const size_t crumbs = Breadcrumbs().size();
    c.edit();
    EXPECT_EQ(undo_.getUndoDescription(), c.transaction);
    EXPECT_EQ(hooks_, FRAME);
    EXPECT_EQ(ProblemsSince(crumbs), c.problems);
    EXPECT_EQ(wrapper_.GetScore().note_track_.events_.getNumChildren(), c.notes);
    // There is a step to undo in each case, even where the edit changed no note.
    ASSERT_TRUE(undo_.undo());
    EXPECT_TRUE(SongPicture::Of(wrapper_) == before);
  }
}

TEST_F(NoteOperations, ARefusedAfterActionTakesTheEditBackWhole) {
  // Refusing the analysis refuses the after-action: the note comes back, nothing is recorded, the hooks still run.
  const SongPicture before = SongPicture::Of(wrapper_);
  // A refused edit above stays as a step; here the note is already deleted when the engine
  // refuses, and the wrapper itself has to put it back.
  RefuseNextCall("Analyze");
  const size_t crumbs = Breadcrumbs().size();
  wrapper_.DeleteNote(0);
  EXPECT_EQ(hooks_, FRAME);
  EXPECT_TRUE(SongPicture::Of(wrapper_) == before);
  EXPECT_FALSE(undo_.canUndo());
  const Crumbs problems = ProblemsSince(crumbs);
  EXPECT_NE(std::find(problems.begin(), problems.end(), std::pair<std::string, std::string>{"Problem", "Failed to delete note"}),
            problems.end());
}

}  // namespace
}  // namespace dwtest
