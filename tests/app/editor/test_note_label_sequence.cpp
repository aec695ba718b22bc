/*
 * Checks the lane that shows a score's notes as note labels, phoneme labels and expression icons,
 * and that draws their slurs. The lane works on copies of the notes, so a change of the score
 * shows only after a rebuild, which can also select notes again by their clock. Its geometry comes
 * from the view range in the main status and its own size; the edit tool and the grid come from
 * the control status. Tests change these directly and then call the update or event method that
 * reads them. Edits made in the phoneme editor go the opposite way, into the score and its undo
 * history.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/wrapper/singer_utilities.h"
#include "tests/app/editor/note_lane_rig.h"
#include "tests/app/editor/painted_image.h"

namespace dwtest {
namespace {

// The three expressions in the order in which the lane shows their icons, whatever the order in
// which the properties were set.
const juce::Identifier BREATHY = ATTRIBUTE_SPECIAL_SYMBOL_BREATHY;
const juce::Identifier FALSETTO = ATTRIBUTE_SPECIAL_SYMBOL_FALSETTO;
const juce::Identifier WHISPER = ATTRIBUTE_SPECIAL_SYMBOL_WHISPER;

// Returns the indices in the order the selection holds them. No selection gives an empty list, so
// tests that care about the null pointer check it separately.
std::vector<int> SelectedIndices(const NoteLabelSequence& lane) {
  std::vector<int> indices;
  if (lane.selected_notes_ != nullptr)
    for (std::int64_t index : lane.selected_notes_->indices_) indices.push_back(static_cast<int>(index));
  return indices;
}

using NoteLane = NoteLaneTest;

TEST_F(NoteLane, ShowsEveryNoteAsADetachedCopyOnItsRow) {
  NoteLabelSequence& lane = MakeLane({LaneNote(960, 480, "か[k,a]"), LaneNote(1920, 960, "き", 62)});
  ASSERT_EQ(lane.note_labels_.size(), 2u);
  ASSERT_EQ(lane.phoneme_labels_.size(), 2u);
  ASSERT_EQ(lane.symbol_icons_.size(), 2u);
  const juce::ValueTree& notes = singer_.GetScore().note_track_.events_;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const NoteLabel& label = *lane.note_labels_[static_cast<size_t>(i)];
    // isEquivalentTo() compares contents, while the comparison operators of ValueTree ask whether
    // both refer to the same node. Together the two checks prove a copy; the phoneme label, in
    // contrast, shares the very node of its note label.
    EXPECT_TRUE(label.note_.isEquivalentTo(notes.getChild(i)));
    EXPECT_NE(label.note_, notes.getChild(i));
    EXPECT_EQ(lane.phoneme_labels_[static_cast<size_t>(i)]->note_, label.note_);
    // Numbered from 1, because JUCE takes an order of 0 for no explicit order.
    EXPECT_EQ(label.getExplicitFocusOrder(), i + 1);
    EXPECT_TRUE(label.isEditableOnDoubleClick());
    EXPECT_FALSE(label.isEditableOnSingleClick());
  }
  EXPECT_EQ(lane.note_labels_[0]->getText(), "か");
  // The view shows 3840 ticks on 384 px, so 10 ticks are one pixel: clock 960 lies at x = 96 and
  // 480 ticks are 48 px wide. A row is 25 px high, and the phoneme label sits one row above its
  // note.
  EXPECT_EQ(lane.note_labels_[0]->getBounds(), juce::Rectangle<int>(96, 375, 48, 25));
  EXPECT_EQ(lane.phoneme_labels_[0]->getBounds(), juce::Rectangle<int>(96, 350, 48, 25));
  EXPECT_EQ(lane.phoneme_labels_[0]->getText(), "k,a");
  // Two semitones above note 60 is two rows up: 375 - 2 * 25 = 325.
  EXPECT_EQ(lane.note_labels_[1]->getBounds(), juce::Rectangle<int>(192, 325, 96, 25));
  EXPECT_DOUBLE_EQ(lane.GetIntervalY(), 25.0);

  // The score position under a point: tick and pitch position, snapped to the grid only when asked.
  control_status_.quantization_.ticks = 480;
  const juce::Point<double> at = lane.GetScoreBasedPosition({125.0f, 380.0f}, true);
  // x = 125 is tick 1250, and the nearest multiple of 480 is 1440.
  EXPECT_DOUBLE_EQ(at.x, 1440.0);
  // Row 60 has its bottom at y = 400, so y = 380 gives 60 + 20 / 25 = 60.8.
  EXPECT_DOUBLE_EQ(at.y, 60.8);
  control_status_.quantization_.ticks = 0;
  // Snapping is asked for, but a grid of 0 leaves the tick as it is.
  EXPECT_DOUBLE_EQ(lane.GetScoreBasedPosition({125.4f, 600.0f}, true).x, 1254.0);
  // y = 600 lies below the lane and is held at its bottom edge, 500: 60 - 100 / 25 = 56.
  EXPECT_DOUBLE_EQ(lane.GetScoreBasedPosition({125.4f, 600.0f}, true).y, 56.0);
  EXPECT_FALSE(lane.ShouldBeQuantize(MouseAt(lane, {1.0f, 1.0f})));

  // Edits of a label's copy never reach the song.
  lane.note_labels_[0]->note_.setProperty(ATTRIBUTE_LYRIC, "x", nullptr);
  EXPECT_EQ(notes.getChild(0)[ATTRIBUTE_LYRIC].toString(), "か[k,a]");
}

TEST_F(NoteLane, WithoutNotesHasNothingToShowOrFocus) {
  NoteLabelSequence& lane = MakeLane({});
  EXPECT_TRUE(lane.note_labels_.empty());
  EXPECT_TRUE(lane.phoneme_labels_.empty());
  EXPECT_TRUE(lane.symbol_icons_.empty());
  EXPECT_EQ(lane.selected_notes_, nullptr);
  EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);
  EXPECT_TRUE(IsUniform(PaintedImage(lane), juce::Colours::transparentBlack));
}

// Each case makes one divisor of the layout zero or negative. The lane then has to place and draw
// nothing instead of producing infinite or undefined coordinates.
TEST_F(NoteLane, PlacesAndPaintsNothingOnAViewWithoutExtent) {
  struct Case {
    const char* name;
    int start, end;
    double lo, hi;
    int width, height;
  };
  const Case cases[] = {
      {"fresh status", 0, 0, 0.0, 0.0, 384, 500},
      {"end before start", 3840, 0, -0.1, 0.1, 384, 500},
      {"hi below lo", 0, 3840, 0.1, -0.1, 384, 500},
      {"no width", 0, 3840, -0.1, 0.1, 0, 500},
      {"no height", 0, 3840, -0.1, 0.1, 384, 0},
  };
  // This note has a slur, a staccato and an expression, so an empty image cannot be explained by a
  // lack of things to draw.
  juce::ValueTree slurred = LaneNote(960, 480, "a");
  slurred.setProperty(ATTRIBUTE_SLUR_START, true, nullptr);
  slurred.setProperty(ATTRIBUTE_STACCATO, true, nullptr);
  slurred.setProperty(BREATHY, true, nullptr);
  NoteLabelSequence& lane = MakeLane({slurred});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main_status_.display_start_ = c.start;
    main_status_.display_end_ = c.end;
    main_status_.vertical_view_lo_ = c.lo;
    main_status_.vertical_view_hi_ = c.hi;
    // Emptied in each pass, after the view has been changed, so that bounds left from an earlier
    // layout are not mistaken for a new one.
    lane.note_labels_[0]->setBounds({});
    lane.setSize(c.width, c.height);
    lane.mouseMove(MouseAt(lane, {10.0f, 10.0f}));
    lane.UpdatePositionAndSizeOfNote();
    EXPECT_TRUE(lane.note_labels_[0]->getBounds().isEmpty());
    // The row height depends only on the vertical range and the height. It stays positive in the
    // cases where just the ticks or the width are unusable.
    if (c.hi <= c.lo || c.height == 0) {
      EXPECT_DOUBLE_EQ(lane.GetIntervalY(), 0.0);
    }
    const juce::Point<double> at = lane.GetScoreBasedPosition({10.0f, 10.0f}, true);
    EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y));
    EXPECT_TRUE(lane.CollectSlurs().broken.empty());
    // The image needs a positive width and height, so the two cases without one skip the painting.
    if (c.width > 0 && c.height > 0) {
      juce::Image image(juce::Image::ARGB, c.width, c.height, true);
      juce::Graphics g(image);
      lane.paint(g);
      lane.paintOverChildren(g);
      EXPECT_TRUE(IsUniform(image, juce::Colours::transparentBlack));
    }
  }
}

TEST_F(NoteLane, SelectsAgainByClockAfterARebuild) {
  NoteLabelSequence& lane =
      MakeLane({LaneNote(3840, 480, "a"), LaneNote(4800, 480, "b"), LaneNote(5760, 480, "c"), LaneNote(6720, 480, "d")});
  // Only the clock counts, not length or lyric. 5760 and 3840 find the notes 2 and 0, the second
  // 3840 adds nothing, and 6000 finds none although it lies inside the note from 5760 to 6240.
  lane.notes_to_reselect_ = {LaneNote(5760, 100, "x"), LaneNote(3840, 100, "y"), LaneNote(3840, 100, "z"),
                             LaneNote(6000, 100, "w")};
  lane.Initialize();
  EXPECT_EQ(SelectedIndices(lane), (std::vector<int>{0, 2}));
  EXPECT_TRUE(lane.notes_to_reselect_.empty());
  EXPECT_TRUE(lane.note_labels_[0]->selected_ && lane.note_labels_[2]->selected_);

  // A rebuild without notes to reselect drops the selection.
  lane.Initialize();
  EXPECT_EQ(lane.selected_notes_, nullptr);
  EXPECT_FALSE(lane.note_labels_[0]->selected_);

  // With the bulk tool the bulk range decides: notes lying wholly inside it.
  control_status_.edit_tool_ = 1;
  // Notes 1 (4800 to 5280) and 2 (5760 to 6240) fit. A note that begins or ends exactly on the
  // border of the range is still inside.
  main_status_.collective_selected_range_ = {4800, 6240};
  lane.Initialize();
  EXPECT_EQ(SelectedIndices(lane), (std::vector<int>{1, 2}));
  // The first range covers note 0 only in part, since that ends at 4320; the second matches note 3
  // exactly; the third is empty and holds nothing.
  lane.UpdateSelectedNoteFrom({{3840, 4000}, {6720, 7200}, {5000, 5000}});
  EXPECT_EQ(SelectedIndices(lane), (std::vector<int>{3}));
  lane.UpdateSelectedNoteFrom({});
  EXPECT_EQ(lane.selected_notes_, nullptr);

  // Taking one note out leaves the rest of the selection in place.
  lane.SetNoteSelected(1, true, juce::Time(1));
  lane.SetNoteSelected(3, true, juce::Time(2));
  lane.SetNoteSelected(1, false, juce::Time(3));
  EXPECT_EQ(SelectedIndices(lane), (std::vector<int>{3}));
  EXPECT_FALSE(lane.note_labels_[1]->selected_);
  lane.ClearSelectedState();
  EXPECT_EQ(lane.selected_notes_, nullptr);
}

TEST_F(NoteLane, RebuildsFromTheScoresChangeMessage) {
  NoteLabelSequence& lane = MakeLane({LaneNote(3840, 480, "a"), LaneNote(4800, 480, "b")});
  // The label of a note that remains is reused by the rebuild and filled anew, so its address must
  // not change.
  NoteLabel* kept = lane.note_labels_[0].get();
  ASSERT_TRUE(singer_.GetScore().note_track_.RemoveEvent(1, nullptr));
  juce::ValueTree changed = singer_.GetScore().note_track_.CreateCopyOfEvent(0);
  changed.setProperty(ATTRIBUTE_LYRIC, "A", nullptr);
  ASSERT_TRUE(singer_.GetScore().note_track_.ChangeEvents({0}, {changed}, nullptr));
  // A change message is posted, not delivered at once; the labels follow when it has been handled.
  singer_.GetScore().sendChangeMessage();
  Rebuild();
  ASSERT_EQ(lane.note_labels_.size(), 1u);
  EXPECT_EQ(lane.note_labels_[0].get(), kept);
  // Also a change of letter case shows.
  EXPECT_EQ(kept->getText(), "A");
  // One note label and one phoneme label, with the phoneme editor and its palette, make 4. Labels
  // of the removed note still attached to the lane would raise the number.
  EXPECT_EQ(lane.getNumChildComponents(), 4);
}

TEST_F(NoteLane, ScrollsToALabelReachedByTab) {
  NoteLabelSequence& lane = MakeLane({LaneNote(4320, 960, "a"), LaneNote(960, 480, "b", 75), LaneNote(1920, 480, "c")});
  std::vector<std::pair<int, double>> moves;
  // The callback only records the request and does not move the view, so each scroll distance is
  // measured from the same starting view.
  lane.move_display_area_ = [&](int ticks, double vertical) { moves.emplace_back(ticks, vertical); };
  // Past the right edge by 144 px; above the top row; in view.
  lane.globalFocusChanged(lane.note_labels_[2].get());
  lane.globalFocusChanged(lane.note_labels_[0].get());
  lane.globalFocusChanged(lane.note_labels_[1].get());
  // Focus on the lane itself is not focus on a label and asks for no scrolling.
  lane.globalFocusChanged(&lane);
  ASSERT_EQ(moves.size(), 2u);
  // The note ends at tick 4320 + 960 = 5280, which is 528 px. That is 144 px past the width of
  // 384, or 1440 ticks.
  EXPECT_EQ(moves[0].first, 1440);
  EXPECT_DOUBLE_EQ(moves[0].second, 0.0);
  EXPECT_EQ(moves[1].first, 0);
  // Note 75 lies above the view (its top at y = 500 - 25 * 20 = 0): one row more brings the phoneme row in.
  EXPECT_NEAR(moves[1].second, 0.2 * (0 - 25) / 500.0, 1e-12);
}

TEST_F(NoteLane, ChoosesTheCursorOfTheTool) {
  NoteLabelSequence& lane = MakeLane({});
  // The expected cursors are pointers to members of the lane or to `none`, the normal cursor, so
  // the lane has to exist before the table. For tools 2 and 3 the command key exchanges pen and
  // eraser.
  struct Case {
    int tool;
    bool command;
    const juce::MouseCursor* expected;
  };
  const juce::MouseCursor none;
  const Case cases[] = {
      {0, false, &none},          {0, true, &lane.pen_cursor_},     {1, false, &none},
      {1, true, &lane.pen_cursor_}, {2, false, &lane.pen_cursor_},  {2, true, &lane.erasor_cursor_},
      {3, false, &lane.pen_cursor_}, {3, true, &lane.erasor_cursor_}, {4, false, &lane.erasor_cursor_},
      {4, true, &none},           {5, false, &none},                {5, true, &lane.pen_cursor_},
  };
  for (const Case& c : cases) {
    // Tool and key packed in one number: 7 is tool 3 with the command key, 6 the same tool without
    // it.
    SCOPED_TRACE(c.tool * 2 + c.command);
    control_status_.edit_tool_ = c.tool;
    lane.modifierKeysChanged(c.command ? juce::ModifierKeys::commandModifier : 0);
    EXPECT_TRUE(lane.getMouseCursor() == *c.expected);
  }
  // While a press on the lane lasts, the key state at the press decides.
  control_status_.edit_tool_ = 4;
  lane.modifierKeysChanged(0);
  // Built by hand because the event must carry the command key. modifierKeysChanged(0) has just
  // reported no key, so the normal cursor below can come only from the press.
  lane.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f},
                                  juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                                     juce::ModifierKeys::commandModifier),
                                  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &lane, &lane, juce::Time(), {10.0f, 10.0f},
                                  juce::Time(), 1, false));
  EXPECT_TRUE(lane.getMouseCursor() == none);
  lane.mouseUp(MouseAt(lane, {10.0f, 10.0f}));
  // The release ends the rule of the press, and tool 4 without the key shows the eraser again.
  EXPECT_TRUE(lane.getMouseCursor() == lane.erasor_cursor_);
}

// Three expressions on one note, set in reverse order.
juce::ValueTree ExpressiveNote(int clock, int length) {
  // The properties are set in the reverse of the icon order, so a lane that simply followed the
  // order of the properties would fail.
  juce::ValueTree note = LaneNote(clock, length, "a");
  note.setProperty(WHISPER, true, nullptr);
  note.setProperty(FALSETTO, true, nullptr);
  note.setProperty(BREATHY, true, nullptr);
  return note;
}

SpecialSymbolInformation Symbol(const juce::String& name, std::vector<SpecialSymbolInformation::LocaleInfo> locales) {
  SpecialSymbolInformation symbol;
  symbol.name = name;
  symbol.locale_infos = std::move(locales);
  return symbol;
}

// The second line of the tooltip for an expression the current voice does not offer. It shows for
// all three icons as long as no voice symbols are set.
const juce::String INVALID = "This singing expression is invalid for the currently selected voice library.";

TEST_F(NoteLane, ShowsTheExpressionsInOrderAndWhatFitsOfThem) {
  juce::ValueTree off = LaneNote(2880, 480, "b");
  // A property that is present but false gives no icon, just like one that is absent.
  off.setProperty(BREATHY, false, nullptr);
  NoteLabelSequence& lane = MakeLane({ExpressiveNote(960, 600), ExpressiveNote(1920, 200), off});
  ASSERT_EQ(lane.symbol_icons_[0].size(), 3u);
  EXPECT_TRUE(lane.symbol_icons_[2].empty());
  const juce::String names[] = {"Breathy", "Falsetto", "Whisper"};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lane.symbol_icons_[0][i]->getTooltip(), names[i] + ":\n" + INVALID);

  // 60 px: two icons 24 px apart, the third hidden where the next would go; 20 px: none.
  const auto& wide = lane.symbol_icons_[0];
  EXPECT_EQ(wide[0]->getBounds(), juce::Rectangle<int>(96, 337, 22, 22));
  EXPECT_EQ(wide[1]->getBounds(), juce::Rectangle<int>(120, 337, 22, 22));
  // A hidden icon keeps its place in the row. This one would end at 144 + 22 = 166, past the end
  // of the note at 156.
  EXPECT_EQ(wide[2]->getBounds(), juce::Rectangle<int>(144, 337, 22, 22));
  EXPECT_TRUE(wide[0]->isVisible() && wide[1]->isVisible());
  EXPECT_FALSE(wide[2]->isVisible());
  for (const auto& icon : lane.symbol_icons_[1]) {
    EXPECT_FALSE(icon->isVisible());
    // An icon is 22 px wide and the note only 20, so all of them are hidden and stay at the left
    // edge of the note.
    EXPECT_EQ(icon->getPosition(), juce::Point<int>(192, 337));
  }
}

TEST_F(NoteLane, DimsTheExpressionsTheVoiceLacks) {
  Config::GetInstance().SetDisplayLanguage("ja_JP");
  NoteLabelSequence& lane = MakeLane({ExpressiveNote(960, 960)});
  // Several locales can fit the display language: "ja_JP" and "ja" both do, and the last one wins.
  // Falsetto is left out and so counts as lacking; Whisper has no fitting locale and is valid, but
  // shows its bare name.
  lane.voice_symbols_ = {Symbol("Breathy", {{"en_US", "", "airy"}, {"ja_JP", "", "first"}, {"ja", "", "last"}}),
                         Symbol("Whisper", {{"en_US", "", "quiet"}})};
  // Writing the symbols into the field changes no icon. The icons have to be built again first and
  // then placed, since new ones have no bounds to paint in.
  lane.UpdateSpecialSymbolObject();
  lane.UpdatePositionAndSizeOfNote();
  const auto& icons = lane.symbol_icons_[0];
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[0]->getTooltip(), "Breathy:\nlast");
  EXPECT_EQ(icons[1]->getTooltip(), "Falsetto:\n" + INVALID);
  EXPECT_EQ(icons[2]->getTooltip(), "Whisper");
  EXPECT_TRUE(icons[0]->IsValid());
  EXPECT_FALSE(icons[1]->IsValid());
  // JUCE keeps a component's alpha in 8 bits, so it comes back with a small rounding error, which
  // the tolerance covers.
  EXPECT_NEAR(icons[0]->GetDrawable().getAlpha(), 1.0f, 0.005f);
  EXPECT_NEAR(icons[1]->GetDrawable().getAlpha(), 0.5f, 0.005f);
  // The background: colour 15 at alpha 0x80, or 0x40 for an expression the voice lacks.
  EXPECT_EQ(PaintedImage(*icons[0]).getPixelAt(1, 11).getAlpha(), 0x80);
  EXPECT_EQ(PaintedImage(*icons[1]).getPixelAt(1, 11).getAlpha(), 0x40);

  lane.setEnabled(false);
  EXPECT_NEAR(icons[0]->GetDrawable().getAlpha(), 0.3f, 0.005f);
  // Both reductions multiply: 0.5 for the lacking expression and 0.3 for the disabled lane give
  // 0.15.
  EXPECT_NEAR(icons[1]->GetDrawable().getAlpha(), 0.15f, 0.005f);
  EXPECT_EQ(PaintedImage(*icons[1]).getPixelAt(1, 11).getAlpha(), 0);
}

TEST_F(NoteLane, RebuildsTheIconsOnlyForANewDisplayLanguageOrColourMode) {
  Config::GetInstance().SetDisplayLanguage("en_US");
  NoteLabelSequence& lane = MakeLane({ExpressiveNote(960, 960)});
  // A rebuilt icon may take the freed one's address: the watch tells whether the first icon still lives.
  const juce::Component::SafePointer<juce::Component> first(lane.symbol_icons_[0][0].get());
  // The configuration is one object for the whole process, so the lyric is stored here and put
  // back at the end.
  const juce::String initialLyric = Config::GetInstance().GetInitialLyric();
  Config::GetInstance().SetInitialLyric("ra");
  lane.lookAndFeelChanged();
  // A new initial lyric is taken over without touching the icons.
  EXPECT_EQ(first.getComponent(), lane.symbol_icons_[0][0].get());
  EXPECT_EQ(lane.initial_lyric_, "ra");
  Config::GetInstance().SetDisplayLanguage("ja_JP");
  lane.lookAndFeelChanged();
  EXPECT_EQ(first.getComponent(), nullptr);
  EXPECT_NE(lane.symbol_icons_[0][0], nullptr);
  // Centred over a 96 px note: a 70 px row.
  EXPECT_EQ(lane.symbol_icons_[0][0]->getBounds(), juce::Rectangle<int>(109, 337, 22, 22));
  Config::GetInstance().SetInitialLyric(initialLyric);
}

juce::ValueTree Slurred(int clock, bool start, bool stop) {
  juce::ValueTree note = LaneNote(clock, 480, "a");
  if (start) note.setProperty(ATTRIBUTE_SLUR_START, true, nullptr);
  if (stop) note.setProperty(ATTRIBUTE_SLUR_STOP, true, nullptr);
  return note;
}

TEST_F(NoteLane, DrawsSlursAndBrokenHalves) {
  using Line = juce::Line<float>;
  // A slur runs from the left edge of its start note to the right edge of its stop note. A start
  // or stop without a partner gives half an arc, between the edge of the note and its middle, 48
  // px lower. Of two starts in a row the later one gets the stop, and the earlier one is broken.
  struct Case {
    const char* name;
    std::vector<juce::ValueTree> notes;
    int viewStart;
    std::vector<Line> slurs;
    std::vector<Line> broken;
  };
  // Notes at 960, 1920 and 2880 lie at x 96-144, 192-240 and 288-336 with the bottom of row 60 at y 400.
  const Case cases[] = {
      {"lone stop", {Slurred(960, false, true)}, 0, {}, {Line(120, 448, 144, 400)}},
      {"unclosed start", {Slurred(960, true, false)}, 0, {}, {Line(96, 400, 120, 448)}},
      {"start then stop", {Slurred(960, true, false), Slurred(2880, false, true)}, 0, {Line(96, 400, 336, 400)}, {}},
      {"two starts",
       {Slurred(960, true, false), Slurred(1920, true, false), Slurred(2880, false, true)},
       0,
       {Line(192, 400, 336, 400)},
       {Line(96, 400, 120, 448)}},
      {"start and stop on one note", {Slurred(1920, true, true)}, 0, {Line(192, 400, 240, 400)}, {}},
      {"cut at the left edge",
       {Slurred(960, true, false), Slurred(2880, false, true)},
       1440,
       {Line(0, 400, 192, 400)},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The score lives through all passes, so the notes of the previous case have to go before new
    // ones are added.
    singer_.GetScore().note_track_.Clear(nullptr);
    main_status_.display_start_ = c.viewStart;
    // The width of the view stays 3840 ticks, hence 10 per pixel. With the view starting at 1440,
    // the slur would begin at x = -48 and is cut to 0; its end lies at (3360 - 1440) / 10 = 192.
    main_status_.display_end_ = c.viewStart + 3840;
    NoteLabelSequence& lane = MakeLane(c.notes);
    const NoteLabelSequence::SlurLines lines = lane.CollectSlurs();
    EXPECT_EQ(lines.slurs, c.slurs);
    EXPECT_EQ(lines.broken, c.broken);
  }
}

// Adds a lane with one note for each origin of the phonemes: a plain lyric, a doremi note with
// analysed phonemes and a lyric with phonemes in brackets.
class PhonemeEditor : public NoteLaneTest {
 protected:
  NoteLabelSequence& LaneOfThree() {
    juce::ValueTree doremi = LaneNote(4800, 960, "ド");
    doremi.setProperty(ATTRIBUTE_DOREMI, true, nullptr);
    doremi.setProperty(ATTRIBUTE_PHONEME, "d,o", nullptr);
    NoteLabelSequence& lane = MakeLane({LaneNote(3840, 480, "か"), doremi, LaneNote(6720, 480, "さ[s,a]")});
    // The last note ends at 7200, beyond the 3840 ticks of the former view. Writing the field
    // moves nothing, so the positions are updated right after.
    main_status_.display_end_ = 7680;
    lane.UpdatePositionAndSizeOfNote();
    // Emptied last, so canUndo() in the tests speaks only of what the phoneme editor has done.
    Undo().clearUndoHistory();
    return lane;
  }
  juce::String Lyric(int index) const {
    // Reads the song and not the label's copy, so it shows whether an edit has really been stored.
    return singer_.GetScore().note_track_.events_.getChild(index)[ATTRIBUTE_LYRIC].toString();
  }
};

TEST_F(PhonemeEditor, OpensOverThePhonemeLabelWithThePaletteDocked) {
  NoteLabelSequence& lane = LaneOfThree();
  PhonemeLabel* label = lane.phoneme_labels_[1].get();
  lane.mouseDoubleClick(MouseAt(*label, {5.0f, 5.0f}, 2));
  EXPECT_EQ(lane.attached_phoneme_label_.get(), label);
  EXPECT_TRUE(lane.phoneme_editor_.isVisible() && lane.phoneme_palette_.isVisible());
  EXPECT_EQ(lane.phoneme_editor_.getText(), "d,o");
  EXPECT_EQ(lane.phoneme_editor_.getBounds(), label->getBounds());
  // 37 buttons: 40 * 8 px, on the bottom edge.
  EXPECT_EQ(lane.phoneme_palette_.getBounds(), juce::Rectangle<int>(0, 180, 384, 320));

  // Escape closes the editor without storing, so the undo history stays empty.
  lane.phoneme_editor_.onEscapeKey();
  EXPECT_EQ(lane.attached_phoneme_label_.get(), nullptr);
  EXPECT_FALSE(lane.phoneme_editor_.isVisible() || lane.phoneme_palette_.isVisible());
  EXPECT_TRUE(lane.phoneme_editor_.getBounds().isEmpty());
  EXPECT_FALSE(Undo().canUndo());
}

TEST_F(PhonemeEditor, StoresAChangedValidTextInTheLyric) {
  NoteLabelSequence& lane = LaneOfThree();
  lane.AttachPhonemeEditor(lane.phoneme_labels_[1].get());
  lane.phoneme_editor_.setText("r,e", false);
  lane.phoneme_editor_.onReturnKey();
  // The phonemes go into brackets behind the lyric. The doremi mark is removed in the same step.
  EXPECT_EQ(Lyric(1), "ド[r,e]");
  EXPECT_FALSE(singer_.GetScore().note_track_.events_.getChild(1).hasProperty(ATTRIBUTE_DOREMI));
  EXPECT_EQ(Undo().getUndoDescription(), "Change Note");
  EXPECT_EQ(lane.attached_phoneme_label_.get(), nullptr);
  Rebuild();
  // Nothing was selected before the edit; the rebuild selects the note that was changed.
  EXPECT_EQ(SelectedIndices(lane), (std::vector<int>{1}));
  EXPECT_EQ(lane.phoneme_labels_[1]->getText(), "r,e");

  ASSERT_TRUE(Undo().undo());
  EXPECT_EQ(Lyric(1), "ド");
  ASSERT_TRUE(Undo().redo());
  EXPECT_EQ(Lyric(1), "ド[r,e]");
  ASSERT_TRUE(Undo().undo());
}

TEST_F(PhonemeEditor, LeavesTheNoteForAnInvalidOrUnchangedText) {
  // In each case the editor closes but the score is not touched, not even by an empty undo step.
  // An equal text is compared with what the label shows, whether it came from the analysis (note
  // 1) or from the brackets (note 2).
  struct Case {
    const char* name;
    int note;
    juce::String text;
  };
  const Case cases[] = {
      {"invalid", 1, "k,,a"},
      {"empty", 1, ""},
      {"equal to the analysed phonemes", 1, "d,o"},
      {"equal to the written phonemes", 2, "s,a"},
  };
  NoteLabelSequence& lane = LaneOfThree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lane.AttachPhonemeEditor(lane.phoneme_labels_[static_cast<size_t>(c.note)].get());
    lane.phoneme_editor_.setText(c.text, false);
    lane.DetachPhonemeEditor(false);
    EXPECT_EQ(lane.attached_phoneme_label_.get(), nullptr);
    EXPECT_FALSE(lane.phoneme_editor_.isVisible());
  }
  EXPECT_EQ(Lyric(1), "ド");
  EXPECT_EQ(Lyric(2), "さ[s,a]");
  EXPECT_FALSE(Undo().canUndo());
}

TEST_F(PhonemeEditor, InsertsPaletteClicksIntoTheText) {
  // A phoneme gets a comma before it unless the text is empty or already ends with one. Tones and
  // marks follow their phoneme without a comma and are ignored where no phoneme stands directly
  // before them. A second tone replaces the first, whereas marks add up.
  struct Case {
    const char* name;
    SingerConstants::VoiceLanguageID language;
    juce::String text;
    juce::String clicked;
    juce::String expected;
  };
  const Case cases[] = {
      {"first phoneme", SingerConstants::JAPANESE, "", "k", "k"},
      {"phoneme after phoneme", SingerConstants::JAPANESE, "k", "a", "k,a"},
      {"phoneme after a comma", SingerConstants::JAPANESE, "k,", "a", "k,a"},
      {"tone replaces tone", SingerConstants::CHINESE, "a1", "3", "a3"},
      {"tone after a phoneme", SingerConstants::CHINESE, "a", "3", "a3"},
      {"tone on empty text", SingerConstants::CHINESE, "", "3", ""},
      {"mark on empty text", SingerConstants::ENGLISH, "", "*", ""},
      {"mark after a comma", SingerConstants::ENGLISH, "aa,", "~", "aa,"},
      {"marks follow each other", SingerConstants::ENGLISH, "aa*", "~", "aa*~"},
      {"empty message", SingerConstants::ENGLISH, "aa", "", "aa"},
  };
  NoteLabelSequence& lane = LaneOfThree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the editor opens, because the language decides whether a click is a phoneme, a
    // tone or a mark.
    singer_.voice_language_id_ = c.language;
    lane.AttachPhonemeEditor(lane.phoneme_labels_[0].get());
    lane.phoneme_editor_.setText(c.text, false);
    // Called directly in place of the palette's posted message, so no messages have to be
    // dispatched.
    lane.actionListenerCallback(c.clicked);
    EXPECT_EQ(lane.phoneme_editor_.getText(), c.expected);
    // Leaves by Escape, so the text is dropped and each pass finds note 0 unchanged.
    lane.phoneme_editor_.onEscapeKey();
  }
  // Without an open editor the palette is not heard.
  lane.phoneme_editor_.setText("k", false);
  lane.actionListenerCallback("a");
  EXPECT_EQ(lane.phoneme_editor_.getText(), "k");
  singer_.voice_language_id_ = SingerConstants::JAPANESE;
}

TEST_F(PhonemeEditor, ClosesOnAPressOnTheLane) {
  NoteLabelSequence& lane = LaneOfThree();
  lane.AttachPhonemeEditor(lane.phoneme_labels_[0].get());
  lane.phoneme_editor_.setText("k,o", false);
  // The point lies on an empty part of the lane. A press there stores a valid text as the return
  // key does, unlike Escape.
  lane.mouseDown(MouseAt(lane, {300.0f, 20.0f}));
  EXPECT_EQ(lane.attached_phoneme_label_.get(), nullptr);
  EXPECT_EQ(Lyric(0), "か[k,o]");
  // The press has to be ended, since the lane holds its state until the release.
  lane.mouseUp(MouseAt(lane, {300.0f, 20.0f}));
}

TEST_F(NoteLane, RebuildSelectsTheStoredNotesAgainByClock) {
  NoteLabelSequence& lane =
      MakeLane({LaneNote(0, 480, "a"), LaneNote(960, 480, "i"), LaneNote(1920, 480, "u"), LaneNote(2880, 480, "e")});
  // 480 is the end of the first note, 100 lies inside it and 5000 is past the last one: none is
  // the start of a note, so none selects anything. A miss must not stop the search, as 2880 after
  // 5000 shows.
  struct Case {
    const char* name;
    std::vector<int> clocks;
    std::vector<int> selected;
  };
  const Case cases[] = {
      {"unsorted copies", {2880, 0, 1920}, {0, 2, 3}},
      {"equal clocks select once", {960, 960, 2880}, {1, 3}},
      {"missing ones are skipped", {480, 960, 5000, 2880, 100}, {1, 3}},
      {"none left", {5000}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The selection of the previous pass is removed, so the result comes from the stored notes
    // alone.
    lane.selected_notes_.reset();
    lane.notes_to_reselect_.clear();
    for (int clock : c.clocks) lane.notes_to_reselect_.push_back(LaneNote(clock, 480, "x"));
    lane.Initialize();
    EXPECT_EQ(SelectedIndices(lane), c.selected);
    EXPECT_TRUE(lane.notes_to_reselect_.empty());
  }
}

}  // namespace
}  // namespace dwtest
