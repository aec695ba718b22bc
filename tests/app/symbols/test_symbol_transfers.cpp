/*
 * Moves and copies marks within a lane by dragging, and between places through the clipboard, then
 * checks the clocks that reach the track. A drop takes the dragged label's new clock, applies the
 * same shift to the selected marks, and sends ChangeMarks to move or AddMarks to copy; pasting
 * anchors the earliest mark of the clip and also ends in AddMarks. Tempo and dynamics marks shift
 * by clocks on a quarter-note grid, while keys and time signatures count in measures. A drop needs
 * a selection made beforehand and a range that is not empty.
 */
#include "app/symbols/sub_musical_symbol_panel.h"

#include "tests/app/symbols/symbol_lane_fixture_lanes.h"

namespace {

struct SymbolTransferTest : LaneFixture {
  // The modifiers are a JUCE global, so a held Alt would otherwise leak into the next test.
  ~SymbolTransferTest() override { juce::ModifierKeys::currentModifiers = {}; }

  // Drops the drag of label `dragged` at x, with Alt held or not.
  static void Drop(SubMusicalSymbolPanel& lane, int dragged, int x, bool alt) {
    // The details of a drop carry no modifier keys, which is why Alt has to be set globally before
    // itemDropped runs.
    juce::ModifierKeys::currentModifiers = alt ? juce::ModifierKeys(juce::ModifierKeys::altModifier) : juce::ModifierKeys();
    lane.itemDropped(juce::DragAndDropTarget::SourceDetails(dragged, &lane, {x, 10}));
  }

  static void Select(SubMusicalSymbolPanel& lane, std::initializer_list<int> indices) {
    // Setting the flag directly sends no change message and leaves other labels as they were.
    for (const int i : indices) LabelOf(lane, i).selected = true;
  }

  static juce::ValueTree Clip(std::initializer_list<juce::ValueTree> marks) {
    juce::ValueTree clip("ClipboardValue");
    for (const juce::ValueTree& mark : marks) clip.appendChild(mark, nullptr);
    return clip;
  }

  // Pasting takes a time in seconds, so this turns a clock into one through the tempo track,
  // including its tempo changes.
  double SecondsAt(int clock) const { return track_.score_.tempo_track_->TicksToSeconds(clock); }

  Clipboard clipboard_;
};

TEST_F(SymbolTransferTest, DropWithoutAltMovesAllButTheFirstMark) {
  auto lane = MakeLane(Lane::kTempo);
  Rebuild(*lane);
  ChangeCounter changes(*lane);
  lane->SelectAllData();
  // Discards the change from selecting all, so the later count covers the drop alone.
  changes.Take();
  Drop(*lane, 1, 1152, false);
  // x 1152 is clock 11520, a shift of 1920 for the mark at 9600. The first mark is selected but
  // stays at 0 and loses its selection.
  EXPECT_EQ(Logged("ChangeMarks"), (std::vector<double>{11520}));
  EXPECT_EQ(CallCount("AddMarks"), 0);
  EXPECT_EQ(ClockOf(Mark(*track_.score_.tempo_track_, 0)), 0);
  EXPECT_EQ(ClockOf(Mark(*track_.score_.tempo_track_, 1)), 11520);
  EXPECT_FALSE(LabelOf(*lane, 0).selected);
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_EQ(track_.undo_manager_.getUndoDescription(), "Change Mark");
}

TEST_F(SymbolTransferTest, DropWithAltCopiesEveryMarkAndClampsAtZero) {
  auto lane = MakeLane(Lane::kTempo);
  Rebuild(*lane);
  lane->SelectAllData();
  Drop(*lane, 1, 96, true);
  // The dragged mark goes from 9600 to 960, a shift of -8640. The mark at 0 would land below zero
  // and is held at 0, and as a copy it may be included.
  EXPECT_EQ(Logged("AddMarks"), (std::vector<double>{0, 960}));
  EXPECT_EQ(CallCount("ChangeMarks"), 0);
  EXPECT_TRUE(LabelOf(*lane, 0).selected);
  EXPECT_EQ(track_.undo_manager_.getUndoDescription(), "Add Mark");
}

TEST_F(SymbolTransferTest, DropsOnTheTimeSignatureLaneFollowTheMeasures) {
  auto lane = MakeLane(Lane::kBeat);
  Rebuild(*lane);
  Select(*lane, {1});
  // Measure position 4.5 to 5.5 is one measure on.
  for (const int x : {1680, 1700, 1967}) {
    // With 3/4 from 15360, x 1680 is 4 + 1440 / 2880 = 4.5 and x 1967 is about 5.497. Both round
    // to measure 5.
    SCOPED_TRACE(x);
    track_.calls_.clear();
    range_ = {0, 19200};
    Drop(*lane, 1, x, false);
    // Once the mark has moved away, the five measures before it are all 4/4: 5 * 3840 = 19200.
    EXPECT_EQ(Logged("ChangeMarks"), (std::vector<double>{19200}));
    // Undoing puts the mark back at 15360, so each x starts from the same score.
    track_.undo_manager_.undo();
  }
  // A copy one measure on goes after the copied 3/4 measure.
  track_.calls_.clear();
  Drop(*lane, 1, 1700, true);
  // The original mark stays for a copy, so its measure keeps 2880 clocks: 15360 + 2880 = 18240.
  EXPECT_EQ(Logged("AddMarks"), (std::vector<double>{18240}));
  track_.undo_manager_.undo();

  // Measures before a moved mark count in the time signature that governs them.
  TimeSignatureTrack& beats = *track_.score_.time_signature_track_;
  beats.Clear(nullptr);
  beats.ChangeEvent(0, TimeSignatureTrack::CreateBeatMark(0, 3, 4), nullptr);
  beats.AddEvent(TimeSignatureTrack::CreateBeatMark(5760, 4, 4), nullptr);
  Rebuild(*lane);
  Select(*lane, {1});
  track_.calls_.clear();
  Drop(*lane, 1, 800, false);
  // x 800 is clock 8000, or 2 + 2240 / 3840 = 2.58 measures, which rounds to 3. The measures ahead
  // of the moved mark are 3/4, hence 3 * 2880 = 8640.
  EXPECT_EQ(Logged("ChangeMarks"), (std::vector<double>{8640}));
}

TEST_F(SymbolTransferTest, DropsNeedGeometryAndTheirOwnLabel) {
  auto lane = MakeLane(Lane::kTempo);
  Rebuild(*lane);
  lane->SelectAllData();
  auto other = MakeLane(Lane::kTempo);
  juce::ModifierKeys::currentModifiers = {};
  lane->itemDropped(juce::DragAndDropTarget::SourceDetails(1, other.get(), {500, 10}));
  // The index must be an integer naming one of the two labels: 2 is past the end, -1 is before the
  // start, and "1" is a string.
  for (const juce::var& description : {juce::var(2), juce::var(-1), juce::var("1")})
    lane->itemDropped(juce::DragAndDropTarget::SourceDetails(description, lane.get(), {500, 10}));
  range_ = {5000, 5000};
  Drop(*lane, 1, 500, false);
  EXPECT_TRUE(track_.calls_.empty());
  EXPECT_TRUE(LabelOf(*lane, 0).selected);
  // Interest is claimed even for another lane's label; the refusal comes only at the drop.
  EXPECT_TRUE(lane->isInterestedInDragSource(juce::DragAndDropTarget::SourceDetails(1, other.get(), {})));
  EXPECT_FALSE(lane->shouldDrawDragImageWhenOver());
}

TEST_F(SymbolTransferTest, LandingBarsShowTheNewClocks) {
  const auto bars = [&](SubMusicalSymbolPanel& lane, juce::Point<int> mouse, const juce::var& description) {
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    juce::Graphics g(image);
    lane.PaintMarkPositionIndicator(g, mouse, description);
    std::vector<int> xs;
    for (int x = 0; x < kWidth; ++x)
      if (image.getPixelAt(x, kHeight / 2) == look_and_feel_.findColour(26)) xs.push_back(x);
    return xs;
  };
  auto tempo = MakeLane(Lane::kTempo);
  Rebuild(*tempo);
  tempo->SelectAllData();
  // A drag to clock 11520 shifts both selected marks by 1920, so the bars stand at 192 and 1152,
  // each two pixels wide.
  EXPECT_EQ(bars(*tempo, {1152, 5}, 1), (std::vector<int>{192, 193, 1152, 1153}));
  // A mouse position equal to the height or width is already outside the lane, and no bars are
  // drawn there.
  EXPECT_TRUE(bars(*tempo, {1152, kHeight}, 1).empty());
  EXPECT_TRUE(bars(*tempo, {kWidth, 5}, 1).empty());
  EXPECT_TRUE(bars(*tempo, {1152, 5}, 2).empty());
  // The time-signature lane shows whole measures.
  auto beat = MakeLane(Lane::kBeat);
  Rebuild(*beat);
  Select(*beat, {1});
  // Bars use the measures as they stand now: 1700 rounds to measure 5 at clock 18240, and 1500,
  // which is 3.9 measures, to measure 4 at 15360.
  EXPECT_EQ(bars(*beat, {1700, 5}, 1), (std::vector<int>{1824, 1825}));
  EXPECT_EQ(bars(*beat, {1500, 5}, 1), (std::vector<int>{1536, 1537}));
}

TEST_F(SymbolTransferTest, CopyPutsDeepCopiesOfTheSelectionOnTheClipboard) {
  auto dynamics = MakeLane(Lane::kDynamics);
  Rebuild(*dynamics);
  clipboard_.Set(3, juce::ValueTree("ClipboardValue"), {{3, {1.0}}});
  dynamics->CopyData(clipboard_);
  // Nothing was selected, so the copy must leave the earlier content in place and not replace it
  // with an empty clip.
  EXPECT_TRUE(clipboard_.IsClipped(3));
  // Copying only reads the marks, so it has to work on a locked lane as well.
  dynamics->SetEditable(false);
  dynamics->SelectAllData();
  dynamics->CopyData(clipboard_);
  int id = -1;
  juce::ValueTree clip;
  std::map<int, std::vector<double>> curves;
  clipboard_.Get(id, clip, curves);
  EXPECT_EQ(id, 13);
  EXPECT_TRUE(curves.empty());
  ASSERT_EQ(clip.getNumChildren(), 2);
  EXPECT_TRUE(clip.hasType("ClipboardValue"));
  EXPECT_TRUE(clip.getChild(1).isEquivalentTo(Mark(track_.score_.dynamics_track_, 1)));
  // For value trees this compares identity, not content. Together with the equivalence above it
  // proves a separate copy that later edits to the score cannot reach.
  EXPECT_NE(clip.getChild(1), Mark(track_.score_.dynamics_track_, 1));
}

TEST_F(SymbolTransferTest, PasteAnchorsTheEarliestClipMark) {
  auto dynamics = MakeLane(Lane::kDynamics);
  clipboard_.Set(13,
                 Clip({DynamicsTrack::CreateSuddenDynamicsMark(580, 2), DynamicsTrack::CreateSuddenDynamicsMark(100, 8)}),
                 {});
  // 2.1 seconds at 120 lies nearest the quarter at 3840.
  dynamics->PasteData(clipboard_, 2.1);
  // 2.1 seconds at 120 is clock 4032. The earliest mark, 100, is placed on 3840 and 580 keeps its
  // distance of 480, giving 4320; the order of the clip is kept.
  EXPECT_EQ(Logged("AddMarks"), (std::vector<double>{4320, 3840}));
  // The earlier copy replaces the mark at 3840.
  EXPECT_EQ(track_.score_.dynamics_track_.events_.getNumChildren(), 3);
  EXPECT_EQ(static_cast<int>(Mark(track_.score_.dynamics_track_, 1)["Value"]), 8);

  // The key lane counts in measures of the destination.
  track_.calls_.clear();
  auto key = MakeLane(Lane::kKey);
  clipboard_.Set(11, Clip({KeyTrack::CreateKeyMark(0, 0, 0), KeyTrack::CreateKeyMark(7680, 1, 0)}), {});
  key->PasteData(clipboard_, SecondsAt(13440));
  // Clock 13440 is measure 3.5 and rounds to 4, at 15360. The second key is two measures later,
  // and those are 3/4 at the destination: 15360 + 2 * 2880 = 21120.
  EXPECT_EQ(Logged("AddMarks"), (std::vector<double>{15360, 21120}));

  // The time-signature lane pastes at a measure start.
  track_.calls_.clear();
  auto beat = MakeLane(Lane::kBeat);
  clipboard_.Set(12, Clip({TimeSignatureTrack::CreateBeatMark(15360, 3, 4)}), {});
  beat->PasteData(clipboard_, SecondsAt(9000));
  // Clock 9000 is measure 2.34, so the mark goes to the start of measure 2 at 7680.
  EXPECT_EQ(Logged("AddMarks"), (std::vector<double>{7680}));
}

TEST_F(SymbolTransferTest, PasteTakesOnlyItsOwnNonEmptyClips) {
  auto key = MakeLane(Lane::kKey);
  // Id 10 belongs to a tempo clip, while the key lane takes 11. The following attempts use the
  // right id but an empty clip, then a locked lane.
  clipboard_.Set(10, Clip({TempoTrack::CreateTempoMark(0, 100.0)}), {});
  key->PasteData(clipboard_, 1.0);
  clipboard_.Set(11, juce::ValueTree("ClipboardValue"), {});
  key->PasteData(clipboard_, 1.0);
  clipboard_.Set(11, Clip({KeyTrack::CreateKeyMark(0, 0, 2)}), {});
  key->SetEditable(false);
  key->PasteData(clipboard_, 1.0);
  EXPECT_TRUE(track_.calls_.empty());
  key->SetEditable(true);
  // The same clip is accepted once the lane is unlocked, so it was the lock that stopped the
  // previous paste.
  key->PasteData(clipboard_, 1.0);
  EXPECT_EQ(CallCount("AddMarks"), 1);
}

}  // namespace
