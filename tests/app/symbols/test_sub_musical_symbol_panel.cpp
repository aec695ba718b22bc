/*
 * Exercises one lane type in its tempo, time signature, key and dynamics forms, from label
 * placement to selection, erasing, adding, editing, menus and painting. Simulated presses and
 * double clicks reach the lane, which calls the track; the fixture records those calls in calls_
 * and the popup menus in menus_, and the tests inspect both along with the score. Labels are found
 * by mark index, and -1 stands for the lane outside its labels. After marks change, Rebuild must
 * run before labels are looked up again, and it is also when a pending selection or editor
 * appears. With the range 0 to 19200 one pixel is ten clocks, and a quarter note is 960 clocks.
 */
#include "app/symbols/sub_musical_symbol_panel.h"

#include "app/symbols/mark_choosers.h"
#include "tests/app/symbols/symbol_lane_fixture_lanes.h"

namespace {

constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kCommand = juce::ModifierKeys::commandModifier;
constexpr int kPopup = juce::ModifierKeys::rightButtonModifier;

using SymbolLaneTest = LaneFixture;

// The texts and ids of a menu's items, submenus as their titles; separators as "-".
std::vector<std::pair<juce::String, int>> Items(const juce::PopupMenu& menu) {
  std::vector<std::pair<juce::String, int>> items;
  juce::PopupMenu::MenuItemIterator it(menu);
  while (it.next()) {
    const juce::PopupMenu::Item& item = it.getItem();
    // The separator is tested first, so its own text never reaches the comparison.
    items.emplace_back(item.isSeparator ? juce::String("-") : item.text, item.itemID);
  }
  return items;
}

TEST_F(SymbolLaneTest, PlacesLabelsInTheVisibleRange) {
  auto lane = MakeLane(Lane::kTempo);
  lane->UpdateMarkPosition();
  ASSERT_EQ(lane->GetLabels().size(), 2u);
  EXPECT_EQ(LabelOf(*lane, 0).getBounds(), juce::Rectangle<int>(0, 0, 40, kHeight));
  EXPECT_EQ(LabelOf(*lane, 1).getBounds(), juce::Rectangle<int>(960, 0, 40, kHeight));
  EXPECT_TRUE(LabelOf(*lane, 1).isVisible());

  struct Case {
    const char* name;
    juce::Range<int> range;
    int width;
    bool first, second;
    int secondX;
  };
  // The range is half-open: a mark on its start is shown and one on its end is not. Position is
  // the mark's share of the range times the width, rounded: in 1 to 9601, clock 9600 gives 9599 /
  // 9600 * 1920 = 1919.8, hence 1920.
  const Case cases[] = {
      {"start excluded from the left", {1, 9601}, kWidth, false, true, 1920},
      {"end excluded", {0, 9600}, kWidth, true, false, 0},
      {"rounded position", {0, 19200 * 3}, kWidth, true, true, 320},
      {"no width", {0, 19200}, 0, false, false, 0},
      {"empty range", {9600, 9600}, kWidth, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    range_ = c.range;
    lane->setSize(c.width, kHeight);
    lane->UpdateMarkPosition();
    EXPECT_EQ(LabelOf(*lane, 0).isVisible(), c.first);
    EXPECT_EQ(LabelOf(*lane, 1).isVisible(), c.second);
    if (c.second) {
      EXPECT_EQ(LabelOf(*lane, 1).getX(), c.secondX);
    }
  }
  // Without geometry no clock is taken from a position.
  DoubleClick(*lane, -1, 100.0f);
  // The last case left the range empty, so this double click has no scale for turning x into a
  // clock.
  EXPECT_EQ(CallCount("AddMark"), 0);
}

TEST_F(SymbolLaneTest, SelectsWithShiftCommandPlainAndPopupPresses) {
  // Three marks at 5760, 6720 and 7680 join the two of the fixture, giving indices 0 to 4.
  for (int i = 0; i < 3; ++i)
    track_.score_.dynamics_track_.AddEvent(DynamicsTrack::CreateSuddenDynamicsMark(5760 + 960 * i, 3), nullptr);
  auto lane = MakeLane(Lane::kDynamics);
  Rebuild(*lane);
  ChangeCounter changes(*lane);
  Press(*lane, 1);
  EXPECT_EQ(Selected(*lane), (std::vector<int>{1}));
  // Shift fills the gap between the selected label and the pressed one, and keeps what was
  // selected.
  Press(*lane, 4, kShift);
  EXPECT_EQ(Selected(*lane), (std::vector<int>{1, 2, 3, 4}));
  Press(*lane, 2, kCommand);
  EXPECT_EQ(Selected(*lane), (std::vector<int>{1, 3, 4}));
  // Label 2 was toggled off just before, so this also shows that a Shift press fills holes inside
  // the span.
  Press(*lane, 0, kShift);
  EXPECT_EQ(Selected(*lane), (std::vector<int>{0, 1, 2, 3, 4}));
  // Four presses that altered the selection are counted as one change when taken together.
  EXPECT_EQ(changes.Take(), 1);
  // A plain or popup press on a selected label keeps the selection for a drag or a menu.
  Press(*lane, 3);
  Press(*lane, 2, kPopup);
  EXPECT_EQ(Selected(*lane).size(), 5u);
  Press(*lane, -1, kPopup);
  EXPECT_EQ(Selected(*lane).size(), 5u);
  Press(*lane, -1);
  // Only a plain press outside the labels clears the selection; the popup press there left it
  // alone.
  EXPECT_TRUE(Selected(*lane).empty());
  Press(*lane, 2, kPopup);
  EXPECT_EQ(Selected(*lane), (std::vector<int>{2}));
  // Shift and Command popups change nothing.
  Press(*lane, 4, kShift | kPopup);
  Press(*lane, 3, kCommand | kPopup);
  EXPECT_EQ(Selected(*lane), (std::vector<int>{2}));
}

TEST_F(SymbolLaneTest, EraserKeepsTheFirstMarkAndDeletesSelectionsInOneStep) {
  for (int i = 0; i < 2; ++i)
    track_.score_.dynamics_track_.AddEvent(DynamicsTrack::CreateSuddenDynamicsMark(5760 + 960 * i, 3), nullptr);
  auto lane = MakeLane(Lane::kDynamics);
  Rebuild(*lane);
  control_.edit_tool_ = 4;
  Press(*lane, 0);
  // The mark at index 0 cannot be erased, so pressing it reaches the track with no call at all.
  EXPECT_EQ(track_.calls_.size(), 0u);

  // An unselected mark goes alone.
  Press(*lane, 3);
  ASSERT_EQ(CallCount("DeleteMark"), 1);
  // For this call start holds the index of the mark, not its clock.
  EXPECT_EQ(track_.CallsNamed("DeleteMark")[0].start, 3);
  EXPECT_EQ(track_.score_.dynamics_track_.events_.getNumChildren(), 3);
  Rebuild(*lane);

  // A selected one takes the whole selection but the first mark.
  control_.edit_tool_ = 0;
  lane->SelectAllData();
  // Tool 2 erases with Command held, whereas tool 4 erases without it. The two tools therefore
  // read the same modifier in opposite ways.
  control_.edit_tool_ = 2;
  Press(*lane, 2, kCommand);
  ASSERT_EQ(CallCount("DeleteMarks"), 1);
  // The whole selection was 0, 1 and 2; index 0 is filtered out and the rest go in a single call,
  // which makes them one undo step.
  EXPECT_EQ(track_.CallsNamed("DeleteMarks")[0].values, (std::vector<double>{1, 2}));
  EXPECT_EQ(track_.score_.dynamics_track_.events_.getNumChildren(), 1);
  EXPECT_EQ(track_.undo_manager_.getUndoDescription(), "Delete Dynamic");

  // The eraser with Command selects instead.
  Rebuild(*lane);
  control_.edit_tool_ = 4;
  Press(*lane, 0, kCommand);
  EXPECT_EQ(Selected(*lane), (std::vector<int>{0}));
  // Only the first mark is selected here, so nothing is left after filtering and the call count
  // stays at 1.
  lane->DeleteData();
  EXPECT_EQ(CallCount("DeleteMarks"), 1);
}

TEST_F(SymbolLaneTest, DeleteCommandSkipsTheFirstMark) {
  auto lane = MakeLane(Lane::kTempo);
  Rebuild(*lane);
  lane->SelectAllData();
  lane->DeleteData();
  ASSERT_EQ(CallCount("DeleteMarks"), 1);
  EXPECT_EQ(track_.CallsNamed("DeleteMarks")[0].values, (std::vector<double>{1}));
  EXPECT_EQ(track_.undo_manager_.getUndoDescription(), "Delete Tempo");
}

TEST_F(SymbolLaneTest, DoubleClickAddsTheMarkInForceOnTheGridAndOpensIt) {
  auto lane = MakeLane(Lane::kTempo);
  Rebuild(*lane);
  struct Case {
    float x;
    int clock;
  };
  // The clock rounds to the nearest quarter, with halves going up: x 150 is 1500 / 960 = 1.56,
  // giving 1920; x 140 is 1.46, giving 960; x 1200 is exactly 12.5, giving 12480.
  for (const Case c : {Case{150.0f, 1920}, Case{140.0f, 960}, Case{1200.0f, 12480}}) {
    SCOPED_TRACE(c.clock);
    track_.calls_.clear();
    DoubleClick(*lane, -1, c.x);
    ASSERT_EQ(CallCount("AddMark"), 1);
    EXPECT_EQ(track_.CallsNamed("AddMark")[0].start, c.clock);
    int index = -1;
    const juce::ValueTree added = track_.score_.tempo_track_->GetEvent(c.clock, index);
    EXPECT_EQ(ClockOf(added), c.clock);
    // The new mark copies the tempo in force at its clock: 120 before the mark at 9600 and 90
    // after it.
    EXPECT_DOUBLE_EQ(static_cast<double>(added["Tempo"]), c.clock < 9600 ? 120.0 : 90.0);
    // The labels do not know the added mark until the rebuild, so the text editor can open only
    // then.
    Rebuild(*lane);
    EXPECT_TRUE(LabelOf(*lane, index).isBeingEdited());
    EXPECT_TRUE(LabelOf(*lane, index).selected);
    // The editor is closed with its text discarded, so that the next update can show whether the
    // request to open was used up.
    LabelOf(*lane, index).hideEditor(true);
    // Opened once only.
    lane->UpdateMarkPosition();
    EXPECT_FALSE(LabelOf(*lane, index).isBeingEdited());
  }
  EXPECT_EQ(track_.undo_manager_.getUndoDescription(), "Add Tempo");
  // On a tempo mark's clock the copy takes its place.
  const int marks = track_.score_.tempo_track_->events_.getNumChildren();
  // x 955 is clock 9550, which rounds to 9600 where a mark already stands. The count must stay the
  // same.
  DoubleClick(*lane, -1, 955.0f);
  EXPECT_EQ(track_.score_.tempo_track_->events_.getNumChildren(), marks);
  Rebuild(*lane);
  // The loop put marks at 960 and 1920 ahead of it, so the mark at 9600 has moved from index 1 to
  // index 3.
  EXPECT_TRUE(LabelOf(*lane, 3).isBeingEdited());
  EXPECT_EQ(ClockOf(LabelOf(*lane, 3).mark), 9600);
}

TEST_F(SymbolLaneTest, KeyLaneDoubleClickInAMeasureWithAKeyOpensItsChooser) {
  auto lane = MakeLane(Lane::kKey);
  Rebuild(*lane);
  ChangeCounter changes(*lane);
  // Inside measure 2, which holds A minor.
  DoubleClick(*lane, -1, 1000.0f);
  // A measure that already holds a key gets no second one; the click at clock 10000 falls in the
  // measure from 7680 to 11520 and opens the existing key instead.
  EXPECT_EQ(CallCount("AddMark"), 0);
  ASSERT_EQ(menus_.size(), 1u);
  juce::PopupMenu::MenuItemIterator it(menus_[0]);
  ASSERT_TRUE(it.next());
  auto* chooser = dynamic_cast<KeySignaturePopupComponent*>(it.getItem().customComponent.get());
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->currentMode, 1);
  EXPECT_EQ(Selected(*lane), (std::vector<int>{1}));
  // Opening the chooser selects its mark without telling the listeners.
  EXPECT_EQ(changes.Take(), 0);
  // A choice selects the mark again after the rebuild.
  chooser->setSize(240, 240);
  chooser->mouseUp(MakeMouseEvent(*chooser, {120.0f, 20.0f}, {}, {120.0f, 20.0f}, juce::Time(), false));
  EXPECT_EQ(CallCount("ChangeMark"), 1);
  // Clearing the selection first proves that the rebuild restores it, and not that it merely
  // survived.
  Press(*lane, -1);
  Rebuild(*lane);
  EXPECT_EQ(Selected(*lane), (std::vector<int>{1}));
  // Measure 3 holds no key: a copy of the key in force goes to its start, with the lyric setting.
  Config::GetInstance().SetAdjustingBackgroundAndLyrics(true);
  DoubleClick(*lane, -1, 1250.0f);
  // x 1250 is clock 12500, inside the measure that starts at 11520. The key goes to the measure
  // start, not to the nearest quarter.
  ASSERT_EQ(CallCount("AddMark"), 1);
  EXPECT_EQ(track_.CallsNamed("AddMark")[0].start, 11520);
  EXPECT_TRUE(track_.CallsNamed("AddMark")[0].flag);
  // Other lanes never rewrite the lyrics.
  auto tempo = MakeLane(Lane::kTempo);
  DoubleClick(*tempo, -1, 1250.0f);
  ASSERT_EQ(CallCount("AddMark"), 2);
  EXPECT_FALSE(track_.CallsNamed("AddMark")[1].flag);
  // The chooser for the added key waits for this rebuild, which brings the menu count from one to
  // two.
  Rebuild(*lane);
  ASSERT_EQ(menus_.size(), 2u);
}

TEST_F(SymbolLaneTest, TempoTextIsCheckedBeforeItChangesTheMark) {
  auto lane = MakeLane(Lane::kTempo);
  Rebuild(*lane);
  std::vector<juce::ValueTree> edited;
  lane->onMarksEdited = [&](std::vector<juce::ValueTree> marks) { edited = std::move(marks); };
  MarkLabel& label = LabelOf(*lane, 1);
  EXPECT_TRUE(label.isEditableOnDoubleClick());
  const juce::String shown = label.getText();
  // Each text is refused for its own reason, among them "90", which is the tempo the mark already
  // has. The label must fall back to its old text every time.
  for (const char* refused : {"10", "abc", "90"}) {
    label.setText(refused, juce::sendNotificationSync);
    EXPECT_EQ(label.getText(), shown);
  }
  EXPECT_EQ(CallCount("ChangeMark"), 0);
  // Here the text is valid but the track turns the change down, and the label has to restore its
  // text in that case too.
  track_.refused_.insert("ChangeMark");
  label.setText("100", juce::sendNotificationSync);
  EXPECT_EQ(label.getText(), shown);
  track_.refused_.clear();
  label.setText("100", juce::sendNotificationSync);
  // The callback runs for the accepted change only and receives the mark with its new tempo.
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_DOUBLE_EQ(static_cast<double>(edited[0]["Tempo"]), 100.0);
  EXPECT_EQ(track_.undo_manager_.getUndoDescription(), "Change Tempo");
  Rebuild(*lane);
  EXPECT_EQ(Selected(*lane), (std::vector<int>{1}));
  // Chooser lanes take no typing.
  auto dynamics = MakeLane(Lane::kDynamics);
  EXPECT_FALSE(LabelOf(*dynamics, 1).isEditableOnDoubleClick());
}

TEST_F(SymbolLaneTest, ContextMenuOffersTheCommandsThatApply) {
  auto lane = MakeLane(Lane::kTempo);
  Rebuild(*lane);
  const std::vector<std::pair<juce::String, int>> common = {
      {"Cut", 4099}, {"Copy", 4100}, {"Paste", 4101}, {"Delete", 4098}, {"Select All", 4102}, {"-", 0},
      {"Measure", 0}};
  Press(*lane, -1, kPopup, 500.0f);
  ASSERT_EQ(menus_.size(), 1u);
  // Working on a copy keeps the common entries intact for the later menus.
  auto expected = common;
  expected.insert(expected.end(), {{"-", 0}, {"Batch lyric entry", 10}});
  EXPECT_EQ(Items(menus_[0]), expected);
  juce::PopupMenu::MenuItemIterator it(menus_[0]);
  // The empty loop steps to the first item with a submenu, which is the Measure entry.
  while (it.next() && it.getItem().subMenu == nullptr) {
  }
  ASSERT_NE(it.getItem().subMenu, nullptr);
  EXPECT_EQ(Items(*it.getItem().subMenu),
            (std::vector<std::pair<juce::String, int>>{{"Insert Measure", 25}, {"Insert Measures", 26}}));

  control_.main_panel_ = 8;
  Press(*lane, 1, kPopup);
  expected = common;
  expected.insert(expected.end(), {{"-", 0}, {"Property", 12}});
  EXPECT_EQ(Items(menus_.back()), expected);
  // Property applies to a single mark, so it disappears once two are selected.
  lane->SelectAllData();
  Press(*lane, 1, kPopup);
  EXPECT_EQ(Items(menus_.back()), common);
  EXPECT_EQ(menus_.size(), 3u);
  // Right-clicks inside a label's text field belong to the field.
  LabelOf(*lane, 1).showEditor();
  juce::TextEditor* field = LabelOf(*lane, 1).getCurrentTextEditor();
  ASSERT_NE(field, nullptr);
  // The event names the text field as its component, and the lane must see that and open no
  // further menu.
  lane->mouseUp(MakeMouseEvent(*field, {5.0f, 5.0f}, juce::ModifierKeys(kPopup), {5.0f, 5.0f}, juce::Time(), false));
  EXPECT_EQ(menus_.size(), 3u);
}

TEST_F(SymbolLaneTest, LeftEdgeShowsTheValueInForce) {
  auto lane = MakeLane(Lane::kTempo);
  // Without text this renders the lane itself; with text it draws by hand what the lane should
  // look like, top line included.
  const auto paint = [&](const juce::String& text) {
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    juce::Graphics g(image);
    if (text.isEmpty()) {
      lane->paint(g);
    } else {
      g.setColour(lane->findColour(21));
      g.drawRect(0, 0, kWidth, 1, 1);
      g.setColour(lane->findColour(juce::Label::textColourId));
      g.setFont(juce::Font("Arial", 15.0f, juce::Font::plain));
      g.drawText(text, juce::Rectangle<int>(2, 0, 36, kHeight), juce::Justification::centredLeft, true);
    }
    return image;
  };
  // Comparing the first 40 columns is enough, since the value is drawn in the width of a label at
  // the left edge.
  const auto same = [](const juce::Image& a, const juce::Image& b) {
    for (int y = 0; y < a.getHeight(); ++y)
      for (int x = 0; x < 40; ++x)
        if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
    return true;
  };
  struct Case {
    int start;
    int mark;
  };
  // Each range starts after the mark in force: 7680 lies between the marks at 0 and 9600, and 9601
  // is one clock past the second, the earliest start at which that mark has left the view.
  for (const Case c : {Case{7680, 0}, Case{12000, 1}, Case{9601, 1}}) {
    SCOPED_TRACE(c.start);
    range_ = {c.start, c.start + 19200};
    Rebuild(*lane);
    EXPECT_TRUE(same(paint({}), paint(tempo_setting.getText(Mark(*track_.score_.tempo_track_, c.mark)))));
  }
  // A label at the edge covers it.
  range_ = {0, 19200};
  Rebuild(*lane);
  juce::Image bare(juce::Image::ARGB, kWidth, kHeight, true);
  {
    juce::Graphics g(bare);
    g.setColour(lane->findColour(21));
    g.drawRect(0, 0, kWidth, 1, 1);
  }
  // The mark at 0 has a visible label at x 0, so the lane paints only its line and leaves the
  // value to the label.
  EXPECT_TRUE(same(paint({}), bare));
}

TEST_F(SymbolLaneTest, BulkRangeSelectsOnRangeSelectableLanesOnly) {
  auto tempo = MakeLane(Lane::kTempo);
  auto beat = MakeLane(Lane::kBeat);
  auto key = MakeLane(Lane::kKey);
  ChangeCounter changes(*tempo);
  // The end is excluded, so the mark at 9600 stays out. The next range swaps the result, showing
  // that each call replaces the selection.
  tempo->UpdateMarkSelected({0, 9600});
  EXPECT_EQ(Selected(*tempo), (std::vector<int>{0}));
  tempo->UpdateMarkSelected({1, 9601});
  EXPECT_EQ(Selected(*tempo), (std::vector<int>{1}));
  // Selection driven by a range stays silent, unlike selection by presses.
  EXPECT_EQ(changes.Take(), 0);
  key->UpdateMarkSelected({5000, 8000});
  EXPECT_EQ(Selected(*key), (std::vector<int>{1}));
  // The first range covers both time signature marks and the second only the one at 0, yet neither
  // may select anything.
  for (const juce::Range<int> range : {juce::Range<int>{0, 19200}, juce::Range<int>{0, 3840}}) {
    beat->UpdateMarkSelected(range);
    EXPECT_TRUE(Selected(*beat).empty());
  }
}

TEST_F(SymbolLaneTest, LockedLaneOnlyOpensChoosers) {
  auto dynamics = MakeLane(Lane::kDynamics, false);
  Rebuild(*dynamics);
  // Both the selecting tool and the eraser are tried, as each takes its own path through a press.
  for (const int tool : {0, 4}) {
    control_.edit_tool_ = tool;
    Press(*dynamics, 1);
    Press(*dynamics, 1, kPopup);
    Press(*dynamics, -1, kPopup, 900.0f);
  }
  DoubleClick(*dynamics, -1, 900.0f);
  dynamics->SelectAllData();
  dynamics->DeleteData();
  // Selecting everything can still work on a locked lane, as copying needs it. Locking again must
  // leave no selection behind.
  dynamics->SetEditable(false);
  EXPECT_TRUE(Selected(*dynamics).empty());
  EXPECT_TRUE(track_.calls_.empty());
  EXPECT_TRUE(menus_.empty());
  // A double click on a label is the one gesture that gets through, because it only opens the
  // chooser for that mark.
  DoubleClick(*dynamics, 1);
  ASSERT_EQ(menus_.size(), 1u);
  juce::PopupMenu::MenuItemIterator it(menus_[0]);
  ASSERT_TRUE(it.next());
  EXPECT_NE(dynamic_cast<DynamicsPopupComponent*>(it.getItem().customComponent.get()), nullptr);
  EXPECT_FALSE(dynamics->isEnabled());
  // Editable again, the lane takes presses.
  dynamics->SetEditable(true);
  control_.edit_tool_ = 0;
  Press(*dynamics, 1);
  EXPECT_EQ(Selected(*dynamics), (std::vector<int>{1}));
}

}  // namespace
