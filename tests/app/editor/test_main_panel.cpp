/*
 * Drives a real main panel against a fake engine and checks its layout, lane visibility,
 * selections, zoom and scroll, playback following, edit commands and read-only mode. The fixture
 * owns the song, status objects, clipboard and command manager that the panel refers to. Tests
 * build a panel with MakePanel or MakeHostPanel, then feed it mouse events, command ids or change
 * callbacks directly and read its members back. Derived fixtures add the host tempo flags and the
 * effect's mode. Settings live in the Config singleton, so the fixture saves and restores the ones
 * it touches. Free tests cover the vowel timing correction on plain vectors.
 */
#include "app/editor/main_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>

#include "app/services/config.h"
#include "app/symbols/mark_label.h"
#include "tests/app/editor/note_lane_rig.h"
#include "tests/app/editor_foundation/range_recorder.h"
#include "tests/support/dw_mouse_events.h"
#include "tests/support/dw_snapshot.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace {

using dwtest::LaneNote;

// Counts UpdatePluginState calls, so that a zoom test can tell a change that was reported from a
// command that had no effect at a limit. Position changes are accepted and dropped.
class RecordingController : public AbstractPanelController {
 public:
  void PlayPositionChanged(double) override {}
  void UpdatePluginState() override { ++plugin_state_updates; }
  int plugin_state_updates = 0;
};

// Registers the commands the lanes' menu shows, each under its own name.
class MenuCommands : public juce::ApplicationCommandTarget {
 public:
  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  void getAllCommands(juce::Array<juce::CommandID>& ids) override {
    // JUCE's addCommandItem adds nothing for an id that the manager has no registration for, so a
    // menu command missing from this list would look absent from the menu. Extend the list when a
    // lane's menu gains a command whose presence is to be tested.
    for (int id : {10, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 87, 4098, 4099, 4100, 4101, 4102})
      ids.add(id);
  }
  void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
    info.setInfo("Command " + juce::String(id), {}, "Test", 0);
  }
  // Nothing is carried out through this target. The tests call the panel's
  // applicationCommandInvoked themselves, so the registrations serve for menu building alone.
  bool perform(const InvocationInfo&) override { return false; }
};

// A lane singer that can also hand its song to the engine, so that the engine has a length and curves to read.
class SingingSinger : public dwtest::LaneSinger {
 public:
  using dwtest::LaneSinger::LaneSinger;
  // Runs the chain from score to engine: copy the score, analyse it, keep the phoneme sequence,
  // then hand the analysed score to the singer. An ASSERT in a helper returns from the helper
  // only, so after a failure here the calling test still runs on. Tests that need a certain timing
  // give it to the fake engine before calling this.
  void SingScore() {
    dwsinger2::DWScore engineScore;
    ASSERT_TRUE(score_.CopyToDWScore(engineScore, juce::ValueTree(), false, false));
    dwsinger2::DWAnalyzedScore analysed;
    ASSERT_EQ(analyzer_.Analyze(engineScore, analysed), 0u);
    analysed.GetPhonemeSequence(phoneme_sequence_, false);
    ASSERT_EQ(singer_.SetScore(analysed), 0u);
  }
  // The synthesized song's end, as the engine's timing would give it.
  void KnowSongEnd(double seconds) {
    // Sets the end time together with its validity flag, without any engine run. A test can so
    // have a song length while the engine holds no score.
    end_time_ = seconds;
    is_end_time_valid_ = true;
  }
};

// One gesture on a child of the panel, delivered to the panel as the nested mouse listener it is.
class PanelGesture {
 public:
  PanelGesture(MainPanel& panel, juce::Component& on) : panel_(panel), on_(on) {}
  PanelGesture& Press(float x, float y) {
    pressed_ = {x, y};
    // Positions are relative to on_, not to the panel. A press on the note lane at x 300 is
    // therefore at x 378 in the panel, because that lane starts behind the 78 px of piano keys.
    panel_.mouseDown(MakeMouseEvent(on_, pressed_, juce::ModifierKeys::leftButtonModifier, pressed_, time_, false));
    return *this;
  }
  PanelGesture& DragTo(float x, float y) {
    // The press position goes along with each drag event, so the panel can measure the whole
    // distance from the press as well as the step since the last event.
    panel_.mouseDrag(MakeMouseEvent(on_, {x, y}, juce::ModifierKeys::leftButtonModifier, pressed_, time_, true));
    return *this;
  }
  PanelGesture& Release() {
    // The release reports the press position, not the last drag point. A test must therefore read
    // what it wants from a drag through the DragTo calls, as the release adds no further distance.
    panel_.mouseUp(MakeMouseEvent(on_, pressed_, {}, pressed_, time_, true));
    return *this;
  }

 private:
  MainPanel& panel_;
  juce::Component& on_;
  juce::Point<float> pressed_;
  // All events of a gesture carry this one instant, which keeps the results independent of how
  // fast the test runs.
  juce::Time time_{1700000000000};
};

// Holds everything a panel needs to exist, and at most one panel at a time. The song in singer_
// outlives the panel, so a test that builds several panels must clear or undo the notes between
// them, or they pile up.
class MainPanelTest : public testing::Test {
 protected:
  // The engine is reset before the voice is loaded, so that curves and timing from an earlier test
  // don't carry over. The Config values are read before any of them is changed, since TearDown
  // writes exactly these back.
  void SetUp() override {
    dwtest::FakeEngine::Get().Reset();
    singer_.LoadFakeVoice();
    Config& config = Config::GetInstance();
    config.GetMouseWheelDirection(wheel_[0], wheel_[1], wheel_[2]);
    auto_scroll_ = config.GetNeedingAutoScroll();
    auto_scroll_mode_ = config.GetAutoScrollMode();
    line_display_ = config.GetLineDisplayOnAdjustScreen();
    // The wheel tests expect fixed signs, so all three direction flags start out false here.
    // Otherwise the stored settings would decide which way a scroll goes.
    config.SetMouseWheelDirection(false, false, false);
    commands_.registerAllCommandsForTarget(&menu_commands_);
  }
  void TearDown() override {
    // The panel is taken off look_ before it is destroyed. The null check is needed because some
    // tests destroy their panel themselves.
    if (panel_ != nullptr) panel_->setLookAndFeel(nullptr);
    panel_.reset();
    // Runs messages that were queued during the test while singer_, control_ and the other members
    // still exist. With the panel already gone, this also brings out any late message that would
    // still try to reach it.
    dwtest::DispatchPendingMessages();
    Config& config = Config::GetInstance();
    config.SetMouseWheelDirection(wheel_[0], wheel_[1], wheel_[2]);
    config.SetNeedingAutoScroll(auto_scroll_);
    config.SetAutoScrollMode(auto_scroll_mode_);
    config.SetLineDisplayOnAdjustScreen(line_display_);
  }

  MainPanel& MakePanel(const std::vector<juce::ValueTree>& notes = {}, int width = 800, int height = 600) {
    // The notes enter the score before the panel is built, and without an undo manager. They are
    // thus there from the start and leave no undo step, which lets tests use canUndo to see
    // whether a command did something.
    for (const juce::ValueTree& note : notes) EXPECT_TRUE(singer_.GetScore().note_track_.AddEvent(note, nullptr));
    panel_ = std::make_unique<MainPanel>(singer_, plugin_status_, control_, commands_, controller_, clipboard_,
                                         keyboard_, has_musical_context_, tempo_sync_enabled_, effect_);
    panel_->setLookAndFeel(&look_);
    // All four mark lanes are shown whatever their own default is. The pixel positions in the
    // tests rest on this: a 24 px ruler and four rows of 24 px make the symbol panel 120 px high.
    for (SubMusicalSymbolPanel* lane : MarkLanes()) lane->setVisible(true);
    panel_->setSize(width, height);
    panel_->UpdateLayout();
    return *panel_;
  }

  // The order is tempo, beat, key, dynamics. The tests index into it, with 0 for tempo and 1 for
  // beat, and compare whole vectors of editable flags in this order. It needs a panel, since the
  // lanes belong to it.
  std::vector<SubMusicalSymbolPanel*> MarkLanes() {
    MusicalSymbolPanel& symbols = panel_->symbol_panel_;
    return {&symbols.GetTempoLane(), &symbols.GetBeatLane(), &symbols.GetKeyLane(), &symbols.GetDynamicsLane()};
  }

  void Invoke(int id) {
    // Goes straight to the panel's command callback, so neither the manager's lookup nor an item's
    // enabled state stands between the test and the panel's own checks.
    juce::ApplicationCommandTarget::InvocationInfo info(id);
    panel_->applicationCommandInvoked(info);
  }

  std::unique_ptr<SentryWrapper> reporter_;
  SingingSinger singer_{reporter_};
  PluginStatus plugin_status_{false};
  ControlPanelStatus control_;
  juce::ApplicationCommandManager commands_;
  MenuCommands menu_commands_;
  RecordingController controller_;
  // JUCE shares one Clipboard among all such pointers for as long as one of them lives. Holding
  // one here keeps a copied clip alive when a test destroys its panel and builds another.
  juce::SharedResourcePointer<Clipboard> clipboard_;
  juce::MidiKeyboardState keyboard_;
  LookAndFeel_DW look_;
  // Declared after the objects the panel is constructed with. Members are destroyed in reverse
  // order, so even without TearDown the panel would go before them. Keep new dependencies above
  // this line.
  std::unique_ptr<MainPanel> panel_;
  // The host tempo flags the next panel is built with; the standalone's by default.
  bool has_musical_context_ = false;
  bool tempo_sync_enabled_ = false;
  // The effect's editor, which never records.
  bool effect_ = false;
  bool wheel_[3] = {false, false, false};
  bool auto_scroll_ = true;
  int auto_scroll_mode_ = 0;
  bool line_display_ = true;
};

TEST_F(MainPanelTest, LayoutFollowsTheMarkLanesAndNeverGoesNegative) {
  MainPanel& panel = MakePanel();
  // Of 800 x 600 the bars take 14 px on the right and at the bottom, which leaves 786 x 586. Under
  // the 120 px symbol panel stay 466 px, and beside the 78 px keys stay 708 px. The bulk layer and
  // the play line start at y 0 and so cover the mark lanes too.
  EXPECT_EQ(panel.symbol_panel_.getBounds(), juce::Rectangle<int>(0, 0, 786, 120));
  EXPECT_EQ(panel.piano_keys_.getBounds(), juce::Rectangle<int>(0, 120, 78, 466));
  for (juce::Component* lane : std::initializer_list<juce::Component*>{&panel.background_, &panel.note_editor_,
                                                                       &panel.c0_lane_, &panel.overlay_})
    EXPECT_EQ(lane->getBounds(), juce::Rectangle<int>(78, 120, 708, 466));
  EXPECT_EQ(panel.bulk_panel_.getBounds(), juce::Rectangle<int>(78, 0, 708, 586));
  EXPECT_EQ(panel.play_line_.getBounds(), juce::Rectangle<int>(78, 0, 708, 586));
  EXPECT_EQ(panel.horizontal_zoom_.getBounds(), juce::Rectangle<int>(786 - 14 - 140, 586, 140, 14));
  EXPECT_EQ(panel.vertical_zoom_.getBounds(), juce::Rectangle<int>(786, 586 - 14 - 140, 14, 140));

  for (SubMusicalSymbolPanel* lane : MarkLanes()) lane->setVisible(false);
  panel.UpdateLayout();
  EXPECT_EQ(panel.symbol_panel_.getBounds(), juce::Rectangle<int>(0, 0, 786, 24));
  EXPECT_EQ(panel.bulk_panel_.getBounds(), juce::Rectangle<int>(78, 0, 708, 586));

  // Smaller than the fixed parts: 80 - 14 - 78 gives -12 px of lane width, and 20 - 14 - 24 gives
  // -18 px of height. Both must be clamped to zero.
  panel.setSize(80, 20);
  for (juce::Component* child : panel.getChildren()) {
    EXPECT_GE(child->getWidth(), 0);
    EXPECT_GE(child->getHeight(), 0);
  }
  EXPECT_TRUE(panel.background_.getBounds().isEmpty());
  EXPECT_TRUE(panel.note_editor_.getBounds().isEmpty());
}

TEST_F(MainPanelTest, LaneStateFollowsTheMainAndSubPanels) {
  MainPanel& panel = MakePanel();
  // The overlay column shows the rule. It appears with panel 9 or 8 while the vibrato lane is
  // shown in view 1, and with panel 7 regardless of the flags. View 0 hides it for panel 8, and so
  // does a vibrato lane that isn't shown. With main panel -1 no lane shows, although both flags
  // are on.
  struct Case {
    int main;
    bool logF0Flag;
    bool vibratoFlag;
    int vibratoView;
    std::vector<juce::Component*> shown;
    bool overlay;
  };
  const std::vector<Case> cases = {
      {-1, true, true, 1, {}, false},
      {9, true, false, 1, {&panel.vibrato_lane_, &panel.log_f0_lane_}, true},
      {8, false, true, 1, {&panel.log_f0_lane_, &panel.vibrato_lane_}, true},
      {8, false, true, 0, {&panel.log_f0_lane_, &panel.vibrato_lane_}, false},
      {8, true, false, 1, {&panel.log_f0_lane_}, false},
      {7, true, false, 1, {&panel.c0_lane_}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main);
    control_.main_panel_ = c.main;
    control_.is_logf0_shown_ = c.logF0Flag;
    control_.is_vibrato_shown_ = c.vibratoFlag;
    // Calls the button's handler directly to choose the vibrato view. The status fields above are
    // assigned without any notice, so UpdateDisplayState has to follow to bring the lanes in line
    // with them.
    panel.vibrato_lane_.mode_button(c.vibratoView).onClick();
    panel.UpdateDisplayState();
    BasePanel* main = panel.LaneInCharge();
    for (juce::Component* lane : std::initializer_list<juce::Component*>{
             &panel.timing_lane_, &panel.c0_lane_, &panel.log_f0_lane_, &panel.vibrato_lane_, &panel.alpha_lane_,
             &panel.husky_lane_}) {
      const bool shown = std::find(c.shown.begin(), c.shown.end(), lane) != c.shown.end();
      EXPECT_EQ(lane->isVisible(), shown);
      // Being shown and being enabled are different things here: a lane shown for reference stays
      // visible at 127/255, about half opacity, but takes no input. One lane at most is enabled,
      // and none when the notes are in charge.
      EXPECT_EQ(lane->isEnabled(), lane == main);
      if (shown) {
        EXPECT_FLOAT_EQ(lane->getAlpha(), lane == main ? 1.0f : 127.0f / 255.0f);
      }
    }
    EXPECT_EQ(panel.overlay_.isVisible(), c.overlay);
    if (c.overlay) {
      EXPECT_FLOAT_EQ(panel.overlay_.getAlpha(), 127.0f / 255.0f);
    }
    EXPECT_FALSE(panel.overlay_.isEnabled());
    EXPECT_EQ(panel.note_editor_.isEnabled(), c.main == -1);
    EXPECT_EQ(panel.note_editor_.isAlwaysOnTop(), c.main == -1);
    EXPECT_EQ(panel.other_notes_.isVisible(), c.main == -1);
    if (c.main != -1) {
      // Notes and background lie behind every lane.
      EXPECT_LT(panel.getIndexOfChildComponent(&panel.note_editor_),
                panel.getIndexOfChildComponent(&panel.timing_lane_));
      EXPECT_EQ(panel.getIndexOfChildComponent(&panel.background_), 0);
    }
    // The bulk layer and the play line stay in front.
    EXPECT_EQ(panel.getIndexOfChildComponent(&panel.play_line_), panel.getNumChildComponents() - 1);
  }
}

TEST_F(MainPanelTest, UndoableEditsEmptyTheCurveCachesAndTheBulkRange) {
  MainPanel& panel = MakePanel({LaneNote(3840, 960, "a"), LaneNote(4800, 960, "i")});
  control_.main_panel_ = 7;
  panel.UpdateDisplayState();
  juce::Image image(juce::Image::ARGB, 708, 466, true);
  juce::Graphics g(image);
  panel.c0_lane_.paint(g);
  // Gives the callback a range to clear. The value (-1, -1) means that no range is selected, and
  // it is compared exactly throughout these tests, so it can't be swapped for another empty range
  // such as (0, 0).
  panel.main_panel_status_.SetCollectiveSelectedRangeX({3840, 4800});
  panel.changeListenerCallback(&singer_.GetUndoManager());
  EXPECT_TRUE(panel.c0_lane_.generated_cache().empty());
  EXPECT_EQ(panel.main_panel_status_.collective_selected_range_, juce::Range<int>(-1, -1));
}

// The panel tells who changed by the address of the broadcaster. A change in the symbol panel
// drops the note selection, while a change in the c0 lane drops the marks and leaves the notes.
// With edit tool 1 both stay. A null selected_notes_ means no note is selected.
TEST_F(MainPanelTest, SelectionsDropEachOtherExceptWithTheBulkTool) {
  MainPanel& panel = MakePanel({LaneNote(3840, 960, "a")});
  ASSERT_FALSE(MarkLanes()[0]->GetLabels().empty());
  MarkLabel& mark = *MarkLanes()[0]->GetLabels().front();
  const auto selectAll = [&] {
    mark.selected = true;
    panel.note_editor_.SetNoteSelected(0, true, juce::Time::getCurrentTime());
  };
  selectAll();
  panel.changeListenerCallback(&panel.symbol_panel_);
  EXPECT_TRUE(panel.note_editor_.selected_notes_ == nullptr);
  EXPECT_TRUE(mark.selected);

  selectAll();
  panel.changeListenerCallback(&panel.c0_lane_);
  EXPECT_FALSE(mark.selected);
  ASSERT_TRUE(panel.note_editor_.selected_notes_ != nullptr);

  control_.edit_tool_ = 1;
  selectAll();
  panel.changeListenerCallback(&panel.c0_lane_);
  panel.changeListenerCallback(&panel.symbol_panel_);
  EXPECT_TRUE(mark.selected);
  EXPECT_TRUE(panel.note_editor_.selected_notes_ != nullptr);
}

TEST_F(MainPanelTest, TheScrollRangeCoversTheSongInWholeGranules) {
  MainPanel& panel = MakePanel();
  EXPECT_EQ(panel.horizontal_scroll_.getRangeLimit().getEnd(), 122880.0);
  // The note ends at tick 122881, a single tick beyond the first granule of 122880. Rounding up to
  // whole granules must give two of them, 245760, and not a range that just fits the song.
  singer_.GetScore().note_track_.AddEvent(LaneNote(122881 - 960, 960, "a"), nullptr);
  panel.changeListenerCallback(&singer_.GetScore());
  EXPECT_EQ(panel.horizontal_scroll_.getRangeLimit().getEnd(), 245760.0);
}

TEST_F(MainPanelTest, ReadOnlyModeAndToolChangesClearSelections) {
  MainPanel& panel = MakePanel({LaneNote(3840, 960, "a")});
  ASSERT_FALSE(MarkLanes()[0]->GetLabels().empty());
  MarkLabel& mark = *MarkLanes()[0]->GetLabels().front();
  // Panel 9 with log F0 shown is set up to bring the overlay on screen. The checks below can then
  // show that read-only mode leaves it visible without making it respond to input.
  control_.main_panel_ = 9;
  control_.is_logf0_shown_ = true;
  panel.UpdateDisplayState();
  mark.selected = true;
  panel.note_editor_.SetNoteSelected(0, true, juce::Time::getCurrentTime());
  panel.note_editor_.pending_note_ = LaneNote(0, 960, "a");
  panel.main_panel_status_.SetCollectiveSelectedRangeX({0, 960});
  panel.ChangePluginMode(false);
  EXPECT_FALSE(mark.selected);
  EXPECT_TRUE(panel.note_editor_.selected_notes_ == nullptr);
  EXPECT_FALSE(panel.note_editor_.pending_note_.isValid());
  EXPECT_FALSE(panel.piano_keys_.click_enable_);
  EXPECT_FALSE(panel.bulk_panel_.editable_);
  EXPECT_EQ(panel.main_panel_status_.collective_selected_range_, juce::Range<int>(-1, -1));
  EXPECT_TRUE(panel.overlay_.isVisible());
  EXPECT_FALSE(panel.overlay_.isEnabled());
  panel.ChangePluginMode(true);
  EXPECT_TRUE(panel.piano_keys_.click_enable_);

  // The bulk tool drops every selection; another tool drops the bulk range only.
  mark.selected = true;
  panel.note_editor_.SetNoteSelected(0, true, juce::Time::getCurrentTime());
  panel.c0_lane_.set_selected_range({0, 960});
  panel.main_panel_status_.lane_selected_range_ = {0, 960};
  panel.UpdateEditToolStatus(1);
  EXPECT_FALSE(mark.selected);
  EXPECT_TRUE(panel.note_editor_.selected_notes_ == nullptr);
  EXPECT_EQ(panel.c0_lane_.selected_range(), juce::Range<int>(-1, -1));
  EXPECT_EQ(panel.main_panel_status_.lane_selected_range_, juce::Range<int>(-1, -1));
  panel.main_panel_status_.SetCollectiveSelectedRangeX({0, 960});
  // Leaving the bulk tool has to remove its range, since the other tools offer no way of seeing or
  // ending it here. The range is set after the tool change above because that change clears
  // selections as well.
  panel.UpdateEditToolStatus(2);
  EXPECT_EQ(panel.main_panel_status_.collective_selected_range_, juce::Range<int>(-1, -1));
}

TEST_F(MainPanelTest, StoreSelectedStateTakesMarksFirstThenNoteCopies) {
  MainPanel& panel = MakePanel({LaneNote(3840, 960, "a"), LaneNote(4800, 960, "i")});
  panel.note_editor_.SetNoteSelected(1, true, juce::Time::getCurrentTime());
  panel.StoreSelectedState();
  ASSERT_EQ(panel.note_editor_.notes_to_reselect_.size(), 1u);
  EXPECT_EQ(static_cast<int>(panel.note_editor_.notes_to_reselect_[0][ATTRIBUTE_CLOCK]), 4800);
  // Comparing two ValueTrees with == asks whether they share the same underlying data, not whether
  // they have equal properties. The stored note must be a copy, so that it still describes the
  // note after the label's own tree is changed or removed.
  EXPECT_FALSE(panel.note_editor_.notes_to_reselect_[0] == panel.note_editor_.note_labels_[1]->note_);

  panel.note_editor_.notes_to_reselect_.clear();
  // The note selected earlier is still selected, so both kinds are now present. The list staying
  // empty shows that a selected mark takes priority and that the notes aren't stored beside it.
  MarkLanes()[0]->GetLabels().front()->selected = true;
  panel.StoreSelectedState();
  EXPECT_TRUE(panel.note_editor_.notes_to_reselect_.empty());
}

TEST_F(MainPanelTest, ZoomGivesTheVisibleLengthAndGrowsAtTheEnd) {
  // The width is chosen so that exactly 1000 px remain for the lanes after 78 px of keys and 14 px
  // of bar. At the starting zoom that shows 12800 ticks, or 12.8 ticks per pixel, and one scroll
  // step is a twentieth of the view: 640.
  MainPanel& panel = MakePanel({}, 1000 + 78 + 14, 600);
  ASSERT_EQ(panel.background_.getWidth(), 1000);
  EXPECT_EQ(panel.main_panel_status_.display_end_ - panel.main_panel_status_.display_start_, 12800);
  EXPECT_DOUBLE_EQ(panel.horizontal_scroll_.getSingleStepSize(), 640.0);

  // A view touching the end lets the user scroll on by one view.
  panel.horizontal_scroll_.setCurrentRange(122880.0 - 12800.0, 12800.0, juce::sendNotificationSync);
  EXPECT_EQ(panel.horizontal_scroll_.getRangeLimit().getEnd(), 122880.0 + 12800.0);

  const int updates = controller_.plugin_state_updates;
  // Moves both zooms to the ends of their ranges. Each change reports to the controller once,
  // hence the count of two.
  panel.horizontal_zoom_.setValue(100.0, juce::sendNotificationSync);
  panel.vertical_zoom_.setValue(0.05, juce::sendNotificationSync);
  EXPECT_EQ(controller_.plugin_state_updates, updates + 2);
  const int startBefore = panel.main_panel_status_.display_start_;
  const double loBefore = panel.main_panel_status_.vertical_view_lo_;
  // Both commands would go past a limit. They must then leave the zoom, the scroll position and
  // the view untouched and must not report anything, or repeated key presses at the limit would
  // shift the view.
  Invoke(42);
  Invoke(44);
  EXPECT_EQ(panel.horizontal_zoom_.getValue(), 100.0);
  EXPECT_EQ(panel.vertical_zoom_.getValue(), 0.05);
  EXPECT_EQ(panel.main_panel_status_.display_start_, startBefore);
  EXPECT_EQ(panel.main_panel_status_.vertical_view_lo_, loBefore);
  EXPECT_EQ(controller_.plugin_state_updates, updates + 2);
  Invoke(43);
  EXPECT_NEAR(panel.horizontal_zoom_.getValue(), 99.0, 1e-9);
}

TEST_F(MainPanelTest, RulerDragLocksItsAxisOnTheFirstMove) {
  MainPanel& panel = MakePanel();
  const double zoom = panel.horizontal_zoom_.getValue();
  // The first move is 2 px across and 10 px down, so the drag is locked to the vertical axis and
  // zooms. The second move goes 48 px across, which is ignored, and 1 px down. The total of 11 px
  // adds 1.1 to the zoom, 0.1 per pixel.
  PanelGesture(panel, panel.symbol_panel_).Press(300, 10).DragTo(302, 20).DragTo(350, 21).Release();
  EXPECT_NEAR(panel.horizontal_zoom_.getValue(), zoom + 1.1, 1e-9);

  // Starts well inside the range, because a drag to the right scrolls towards the start and would
  // be cut off at tick 0.
  panel.horizontal_scroll_.setCurrentRangeStart(20000.0, juce::sendNotificationSync);
  const int before = panel.main_panel_status_.display_start_;
  const double range = panel.main_panel_status_.display_end_ - panel.main_panel_status_.display_start_;
  const double zoomNow = panel.horizontal_zoom_.getValue();
  // A new press chooses its axis afresh. Now 40 px across against 2 px down locks the drag to
  // scrolling, so the later 68 px downward must not touch the zoom.
  PanelGesture(panel, panel.symbol_panel_).Press(300, 10).DragTo(340, 12).DragTo(341, 80).Release();
  EXPECT_EQ(panel.horizontal_zoom_.getValue(), zoomNow);
  // Each move is turned into ticks and rounded on its own, first 40 px and then 1 px, so the
  // expected value rounds twice as well. The scale is the visible range over the symbol panel's
  // 786 px, not over the 708 px of the lanes.
  const int expected = before - static_cast<int>(std::round(40 * range / 786)) -
                       static_cast<int>(std::round(1 * range / 786));
  EXPECT_NEAR(panel.main_panel_status_.display_start_, expected, 1);
}

TEST_F(MainPanelTest, EdgeAutoScrollSpeedAndStop) {
  MainPanel& panel = MakePanel();
  const float right = static_cast<float>(panel.background_.getRight());
  const double step = panel.horizontal_scroll_.getSingleStepSize();
  // In note-lane coordinates: the press at x 300, then 30 px beyond the right edge.
  PanelGesture gesture(panel, panel.note_editor_);
  // The lane is 708 px wide, so 786 - 78 + 30 = 738 lies 30 px past its right edge. That distance
  // gives 55 / 375 of a scroll step per timer tick.
  gesture.Press(300, 100).DragTo(right - 78 + 30, 100);
  EXPECT_NEAR(panel.horizontal_speed_, 55.0 * step / 375.0, 1e-9);
  EXPECT_TRUE(panel.isTimerRunning());
  const double startBefore = panel.horizontal_scroll_.getCurrentRangeStart();
  // Called by hand in place of waiting for the timer. A single tick moves the view by exactly the
  // current speed.
  panel.timerCallback();
  EXPECT_NEAR(panel.horizontal_scroll_.getCurrentRangeStart(), startBefore + 55.0 * step / 375.0, 1e-6);
  gesture.DragTo(200, 100);
  EXPECT_EQ(panel.horizontal_speed_, 0.0);
  // Coming back inside sets the speed to zero at once, but the timer ends itself on its next tick.
  // Checking isTimerRunning before this call would still find it running.
  panel.timerCallback();
  EXPECT_FALSE(panel.isTimerRunning());
  gesture.Release();

  // Vertical auto-scroll only with the notes or log F0 in charge, for drags from the background.
  for (const auto& [main, expectVertical] : {std::pair{-1, true}, std::pair{8, true}, std::pair{7, false}}) {
    // LaneInCharge is asked after the status has been changed, so each round presses on the lane
    // that belongs to the new main panel. The drag then ends 10 px below that lane's own height.
    control_.main_panel_ = main;
    BasePanel& lane = *panel.LaneInCharge();
    PanelGesture vertical(panel, lane);
    vertical.Press(300, 200).DragTo(300, static_cast<float>(lane.getHeight() + 10));
    EXPECT_EQ(panel.vertical_speed_ > 0.0, expectVertical) << main;
    vertical.Release();
  }
  panel.stopTimer();
}

TEST_F(MainPanelTest, WheelScrollsAndZoomsByTheTable) {
  MainPanel& panel = MakePanel();
  // Both scroll bars start away from their limits. The cases move the view by -480 ticks four
  // times, to 18080, and a bar that reached its end would cut a step short and spoil the
  // difference.
  panel.horizontal_scroll_.setCurrentRangeStart(20000.0, juce::sendNotificationSync);
  panel.vertical_scroll_.setCurrentRangeStart(-0.2, juce::sendNotificationSync);
  struct Case {
    float dx;
    float dy;
    bool overRuler;
    juce::ModifierKeys mods;
    double ticks;
    double vertical;
  };
  // A wheel delta of 1 is worth 960 ticks across or 0.01 down, whatever the zoom: 0.5 gives -480
  // ticks and 0.1 gives -0.001. Over the ruler both axes lead to horizontal scroll, so the larger
  // delta is used and not the sum, which would give -576. Over the lanes each axis scrolls its own
  // bar, unless shift turns the vertical delta sideways.
  const Case cases[] = {
      {0.5f, 0.1f, true, {}, -480.0, 0.0},       // diagonal over the ruler: the larger x wins
      {0.1f, 0.5f, true, {}, -480.0, 0.0},       // dy with σ = +1
      {0.5f, 0.1f, false, {}, -480.0, -0.001},   // both axes elsewhere
      {0.0f, 0.5f, false, juce::ModifierKeys::shiftModifier, -480.0, 0.0},
      {0.0f, 0.5f, false, {}, 0.0, -0.005},
  };
  for (const Case& c : cases) {
    const double h = panel.horizontal_scroll_.getCurrentRangeStart();
    const double v = panel.vertical_scroll_.getCurrentRangeStart();
    juce::Component& target = c.overRuler ? static_cast<juce::Component&>(panel.symbol_panel_) : panel.note_editor_;
    juce::MouseWheelDetails wheel{c.dx, c.dy, false, false, false};
    panel.mouseWheelMove(MakeMouseEvent(target, {300, 10}, c.mods, {300, 10}, juce::Time(), false), wheel);
    EXPECT_NEAR(panel.horizontal_scroll_.getCurrentRangeStart() - h, c.ticks, 1e-6) << c.dx << " " << c.dy;
    EXPECT_NEAR(panel.vertical_scroll_.getCurrentRangeStart() - v, c.vertical, 1e-9) << c.dx << " " << c.dy;
  }

  // The first direction flag turns the vertical wheel's horizontal scroll around.
  panel.wheel_directions_[0] = true;
  // Read again after the cases, since they have moved the bar. The same delta of 0.5 that gave
  // -480 above must now give +480.
  const double h = panel.horizontal_scroll_.getCurrentRangeStart();
  juce::MouseWheelDetails down{0.0f, 0.5f, false, false, false};
  panel.mouseWheelMove(MakeMouseEvent(panel.symbol_panel_, {300, 10}, {}, {300, 10}, juce::Time(), false), down);
  EXPECT_NEAR(panel.horizontal_scroll_.getCurrentRangeStart() - h, 480.0, 1e-6);
  panel.wheel_directions_[0] = false;

  // With the command key the wheel zooms: over the lanes vertically (inverted), over the ruler horizontally.
  const double s = panel.horizontal_zoom_.getValue();
  const double vz = panel.vertical_zoom_.getValue();
  juce::MouseWheelDetails up{0.0f, 0.5f, false, false, false};
  panel.mouseWheelMove(MakeMouseEvent(panel.note_editor_, {300, 10}, juce::ModifierKeys::commandModifier, {300, 10},
                                      juce::Time(1000), false),
                       up);
  EXPECT_LT(panel.vertical_zoom_.getValue(), vz);
  EXPECT_EQ(panel.horizontal_zoom_.getValue(), s);
  panel.mouseWheelMove(MakeMouseEvent(panel.symbol_panel_, {300, 10}, juce::ModifierKeys::commandModifier,
                                      {300, 10}, juce::Time(2000), false),
                       up);
  EXPECT_GT(panel.horizontal_zoom_.getValue(), s);
}

TEST_F(MainPanelTest, PinchZoomsVerticallyOnTheKeysElsewhereHorizontally) {
  MainPanel& panel = MakePanel();
  panel.mouseMagnify(MakeMouseEvent(panel.piano_keys_, {10, 100}, {}, {10, 100}, juce::Time(), false), 0.9f);
  // A factor below 1 raises the vertical value here, while a factor above 1 raises the horizontal
  // one below, so the two zooms run in opposite senses.
  EXPECT_NEAR(panel.vertical_zoom_.getValue(), 0.51, 1e-6);
  EXPECT_NEAR(panel.horizontal_zoom_.getValue(), 5.0, 1e-9);
  panel.mouseMagnify(MakeMouseEvent(panel.note_editor_, {10, 100}, {}, {10, 100}, juce::Time(), false), 1.1f);
  // The change is added and not multiplied: 1.1 is 0.1 above 1 and moves the zoom from 5 to 6,
  // where multiplying would give 5.5.
  EXPECT_NEAR(panel.horizontal_zoom_.getValue(), 6.0, 1e-6);
}

TEST_F(MainPanelTest, PlaybackFollowsThePositionByPageOrCentred) {
  Config::GetInstance().SetNeedingAutoScroll(true);
  Config::GetInstance().SetAutoScrollMode(0);
  MainPanel& panel = MakePanel({}, 1000 + 78 + 14, 600);
  // Sets the transport state and then the position in seconds, the unit the panel is given. Ticks
  // go through the song's own tempo track, so that the test and the panel use the same mapping; at
  // 120 BPM, 1920 ticks make a second.
  const auto playAt = [&](double seconds) {
    SetTransportState(plugin_status_, PluginStatus::EDITOR_PLAYING);
    EditHostPosition(plugin_status_, [seconds](juce::AudioPlayHead::PositionInfo& position) {
      position.setTimeInSeconds(seconds);
    });
  };
  const TempoTrack& tempo = *singer_.GetScore().tempo_track_;
  const int end = panel.main_panel_status_.display_end_;
  playAt(tempo.TicksToSeconds(end - 30));
  panel.UpdateInfoPanelStatus(false);
  EXPECT_EQ(panel.main_panel_status_.display_start_, 0);
  // Ten ticks before the end is close enough to turn the page, while thirty weren't. The new page
  // starts at the play position. Ticks may differ by one from rounding on the way through seconds,
  // but the c0 lane gets the seconds unrounded and is compared exactly.
  playAt(tempo.TicksToSeconds(end - 10));
  panel.UpdateInfoPanelStatus(false);
  EXPECT_NEAR(panel.main_panel_status_.display_start_, end - 10, 1);
  EXPECT_NEAR(panel.play_line_.play_position_, end - 10, 1);
  EXPECT_EQ(panel.c0_lane_.play_position_seconds_, tempo.TicksToSeconds(end - 10));

  // The panel holds its own copy of the mode, so the member is changed here and not Config.
  // Centring tick 1000 in a view of 12800 would start at -5400, which is held at 0.
  panel.auto_scroll_mode_ = 1;
  playAt(tempo.TicksToSeconds(1000));
  panel.UpdateInfoPanelStatus(false);
  EXPECT_EQ(panel.main_panel_status_.display_start_, 0);
}

TEST(VowelTimingCorrection, MovesTheFirstVowelOntoTheNoteAndKeepsNeighboursApart) {
  Score score;
  // One note per measure from the second measure on: a consonant and a vowel each.
  ASSERT_TRUE(score.note_track_.AddEvent(
      NoteTrack::CreateNote(3840, 960, "ka", 48, 0, 0, false, false, false, false).setProperty(
          ATTRIBUTE_PHONEME, "k,a", nullptr),
      nullptr));
  ASSERT_TRUE(score.note_track_.AddEvent(
      NoteTrack::CreateNote(7680, 960, "sa", 48, 0, 0, false, false, false, false).setProperty(
          ATTRIBUTE_PHONEME, "s,a", nullptr),
      nullptr));
  const std::vector<std::string> phonemes = {"pau", "k", "a", "pau", "s", "a", "pau"};
  // Blocks 0.3 s apart: the first note's vowel starts 0.7 s after the note and moves back onto it.
  std::vector<double> timing;
  // Seven phonemes with five values each make 35. Phoneme 2 begins at the value just before its
  // own five, 5 * 2 - 1 = 9, which is 2.7 s. The note at tick 3840 lies at 2.0 s, so the shift is
  // -0.7 s.
  for (int i = 0; i < 35; ++i) timing.push_back(0.3 * i);
  const double delta = score.tempo_track_->TicksToSeconds(3840) - timing[9];
  ASSERT_LT(delta, -0.5);

  struct Case {
    juce::Range<int> range;
    int language;
    bool moves;
  };
  // The three cases that must change nothing are an empty range, language 4 and a range without a
  // note in it. The function then returns false.
  for (const Case& c : {Case{{3840, 4000}, 0, true}, Case{{0, 0}, 0, false}, Case{{3840, 4000}, 4, false},
                        Case{{0, 100}, 0, false}}) {
    // Each case works on its own copy, as the function changes the vector in place. The untouched
    // original serves for the exact comparison.
    std::vector<double> v = timing;
    EXPECT_EQ(CorrectVowelTiming(score, phonemes, c.range, c.language, v), c.moves);
    if (!c.moves) {
      EXPECT_EQ(v, timing);
      continue;
    }
    // "a" is phoneme 2: the nine values 5 to 13 shift together, value 9 (its start) lands on the note.
    for (int r = 5; r <= 13; ++r) EXPECT_NEAR(v[r], timing[r] + delta, 1e-12) << r;
    // Values pushed back end exactly 5 ms apart; the first pair already apart stops the push.
    EXPECT_NEAR(v[4], v[5] - 0.005, 1e-12);
    // Value 5 moves from 1.5 to 0.8 s, in front of values 4 (1.2) and 3 (0.9). They are pushed
    // back to 0.795 and 0.790 to keep the times rising. Value 2 at 0.6 s is already clear of that,
    // so the push ends there.
    EXPECT_NEAR(v[3], v[4] - 0.005, 1e-12);
    for (int r = 0; r <= 2; ++r) EXPECT_EQ(v[r], timing[r]) << r;
    // Values after the block were already far enough apart; the second note lies beyond the range.
    for (int r = 14; r < 35; ++r) EXPECT_EQ(v[r], timing[r]) << r;
  }
}

TEST(VowelTimingCorrection, StripsStressAndToneMarks) {
  Score score;
  ASSERT_TRUE(score.note_track_.AddEvent(
      NoteTrack::CreateNote(3840, 960, "x", 48, 0, 0, false, false, false, false).setProperty(
          ATTRIBUTE_PHONEME, "h,aa*", nullptr),
      nullptr));
  // The mark is part of both the note's phoneme text and the sequence. To recognise "aa*" as a
  // vowel, the function has to look at it without its ending.
  std::vector<std::string> phonemes = {"pau", "h", "aa*", "pau"};
  std::vector<double> timing(20, 0.0);
  for (int i = 0; i < 20; ++i) timing[i] = 0.1 * i;
  std::vector<double> v = timing;
  EXPECT_TRUE(CorrectVowelTiming(score, phonemes, {3840, 3900}, 1, v));
  // getChild returns a handle to the same data, so this changes the note inside the score. The
  // sequence is changed along with it, because the two have to agree for the note to be found.
  score.note_track_.events_.getChild(0).setProperty(ATTRIBUTE_PHONEME, "h,a3", nullptr);
  phonemes[2] = "a3";
  v = timing;
  EXPECT_TRUE(CorrectVowelTiming(score, phonemes, {3840, 3900}, 2, v));
  v = timing;
  // The same tone digit under language 1 isn't stripped, so no vowel is found and the result is
  // false. Which marks are removed depends on the language.
  EXPECT_FALSE(CorrectVowelTiming(score, phonemes, {3840, 3900}, 1, v));
}

TEST_F(MainPanelTest, VowelCorrectionIsOneUndoableStepOnlyForTheTimingLane) {
  MainPanel& panel = MakePanel({LaneNote(3840, 960, "a")});
  juce::UndoManager& undo = singer_.GetUndoManager();
  // Starts from an empty history, so that canUndo below can answer for command 87 alone.
  undo.clearUndoHistory();
  control_.main_panel_ = 7;
  panel.main_panel_status_.lane_selected_range_ = {3840, 4000};
  Invoke(87);
  EXPECT_FALSE(undo.canUndo());
  control_.main_panel_ = 1;
  // The timing lane is in charge now, but a range that starts and ends on the same tick selects
  // nothing. The command must leave no empty step behind in the history.
  panel.main_panel_status_.lane_selected_range_ = {3840, 3840};
  Invoke(87);
  EXPECT_FALSE(undo.canUndo());

  // Over a sung song ("sil a sil", the note's phoneme as the analysis writes it) the correction is one
  // undoable step.
  singer_.GetScore().note_track_.events_.getChild(0).setProperty(ATTRIBUTE_PHONEME, "a", nullptr);
  std::vector<double> timing;
  // Three phonemes with five values each. The vowel is phoneme 1, so its start is value 5 * 1 - 1
  // = 4, at 0.5 s, while the note lies at 2.0 s. The correction thus has a real shift of 1.5 s to
  // record.
  for (int i = 1; i <= 15; ++i) timing.push_back(0.1 * i);
  dwtest::FakeEngine::Get().SetTiming(timing);
  singer_.SingScore();
  panel.main_panel_status_.lane_selected_range_ = {3840, 4000};
  Invoke(87);
  EXPECT_TRUE(undo.canUndo());
  // A single undo has to empty the history. If the correction wrote its values as separate
  // transactions, canUndo would still be true after this.
  undo.undo();
  EXPECT_FALSE(undo.canUndo());
}

TEST_F(MainPanelTest, ClipboardCommandsGoToTheBulkRangeTheMarksOrTheLane) {
  MainPanel& panel = MakePanel({LaneNote(3840, 960, "a"), LaneNote(4800, 960, "i")});
  // Select All with the bulk tool selects the bulk range; Deselect All clears it.
  control_.edit_tool_ = 1;
  Invoke(juce::StandardApplicationCommandIDs::selectAll);
  EXPECT_NE(panel.main_panel_status_.collective_selected_range_, juce::Range<int>(-1, -1));
  Invoke(juce::StandardApplicationCommandIDs::deselectAll);
  EXPECT_EQ(panel.main_panel_status_.collective_selected_range_, juce::Range<int>(-1, -1));

  // Without the bulk tool the notes take Select All, Copy and Delete.
  control_.edit_tool_ = 0;
  Invoke(juce::StandardApplicationCommandIDs::selectAll);
  ASSERT_TRUE(panel.note_editor_.selected_notes_ != nullptr);
  Invoke(juce::StandardApplicationCommandIDs::copy);
  EXPECT_TRUE(clipboard_->IsClipped(0));
  // A selected mark takes the commands instead, and blocks the note moves.
  MarkLanes()[0]->GetLabels().front()->selected = true;
  Invoke(juce::StandardApplicationCommandIDs::copy);
  EXPECT_TRUE(clipboard_->IsMarkClipped());
  Invoke(17);
  EXPECT_FALSE(singer_.GetUndoManager().canUndo());
  MarkLanes()[0]->GetLabels().front()->selected = false;

  // "Paste only Lyrics" needs a note clip: a mark clip leaves the lyrics alone.
  Invoke(53);
  EXPECT_FALSE(singer_.GetUndoManager().canUndo());

  // Recording blocks the clipboard commands.
  SetTransportState(plugin_status_, PluginStatus::HOST_RECORDING);
  // The notes are still selected from Select All, so the delete has something to remove and is
  // held back by the recording state alone. The same command after the stop removes both.
  Invoke(juce::StandardApplicationCommandIDs::del);
  EXPECT_EQ(singer_.GetScore().note_track_.events_.getNumChildren(), 2);
  SetTransportState(plugin_status_, PluginStatus::STOPPED);
  Invoke(juce::StandardApplicationCommandIDs::del);
  EXPECT_EQ(singer_.GetScore().note_track_.events_.getNumChildren(), 0);
}

TEST_F(MainPanelTest, TheLanesMenuDependsOnTheLaneInCharge) {
  MainPanel& panel = MakePanel();
  const auto ids = [&] {
    std::vector<int> found;
    const juce::PopupMenu menu = panel.CreateLanePopupMenu();
    // The second argument makes the iterator descend into submenus, so an id counts wherever it
    // sits in the menu. The lyrics entry isn't tied to the command manager and is recorded as -2,
    // a value that can't collide with the ids tested here.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();) {
      if (it.getItem().commandManager != nullptr) found.push_back(it.getItem().itemID);
      if (it.getItem().text == "Auto Split English Lyrics") found.push_back(-2);
    }
    return found;
  };
  const auto has = [](const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  };
  control_.main_panel_ = -1;
  std::vector<int> menu = ids();
  EXPECT_TRUE(has(menu, 10));
  EXPECT_TRUE(has(menu, -2));
  EXPECT_TRUE(has(menu, 4102));
  EXPECT_FALSE(has(menu, 87));
  EXPECT_TRUE(has(menu, 34) && has(menu, 27) && has(menu, 26) && has(menu, 4098));
  control_.main_panel_ = 1;
  menu = ids();
  EXPECT_TRUE(has(menu, 87));
  EXPECT_FALSE(has(menu, 10));
  control_.main_panel_ = 9;
  // The menu for panel 9 also depends on the vibrato view, so the view is set explicitly. In view
  // 0 command 4102 is missing while 4098 remains.
  panel.vibrato_lane_.mode_button(0).onClick();
  menu = ids();
  EXPECT_FALSE(has(menu, 4102));
  EXPECT_TRUE(has(menu, 4098));
}

TEST_F(MainPanelTest, NoLaterChangeReachesADestroyedPanel) {
  MakePanel({LaneNote(3840, 960, "a")});
  panel_->setLookAndFeel(nullptr);
  panel_.reset();
  // An edit with the undo manager, so that both the score and the history have something to tell
  // after the panel is gone.
  singer_.GetScore().note_track_.AddEvent(LaneNote(7680, 960, "i"), &singer_.GetUndoManager());
  singer_.GetUndoManager().beginNewTransaction();
  // These call the listeners at once, within this line. A listener that the panel had failed to
  // remove would be reached here through a dangling pointer, where an asynchronous message could
  // go unnoticed.
  singer_.GetScore().sendSynchronousChangeMessage();
  singer_.GetUndoManager().sendSynchronousChangeMessage();
  control_.SetAsMainPanel(7);
  dwtest::DispatchPendingMessages();
  // Empty lists also show a listener left behind that happened to do no harm when it was called.
  EXPECT_TRUE(control_.display_panel_listeners_.isEmpty());
  EXPECT_TRUE(control_.quantization_listeners_.isEmpty());
}

TEST_F(MainPanelTest, SnapshotOfTheWholePanel) {
  // Generated curves of 5 ms frames that follow the song below (120 BPM: a quarter note is 0.5 s): a loudness
  // swell per note, the notes' pitch, and that pitch with a 5.5 Hz vibrato.
  const std::vector<std::pair<double, int>> pitches = {{2.0, 60}, {2.5, 62}, {2.75, 64}, {3.0, 67}, {4.0, 67}};
  std::vector<double> c0(1200);
  std::vector<double> logF0(1200);
  std::vector<double> withVibrato(1200);
  // There are 1200 frames of 5 ms, which makes 6 s. The index n finds the last entry that has
  // begun; the final entry at 4.0 s isn't a note but closes the one from 3.0 s. At t = 2.6 s, n is
  // 1 and the note runs from 2.5 to 2.75 s.
  for (std::size_t f = 0; f < c0.size(); ++f) {
    const double t = f * 0.005;
    std::size_t n = 0;
    while (n + 1 < pitches.size() && pitches[n + 1].first <= t) ++n;
    const double from = pitches[n].first;
    const double to = n + 1 < pitches.size() ? pitches[n + 1].first : from + 1.0;
    const bool sung = t >= 2.0 && t < 4.0;
    // Half a sine wave over the note, from 1 up to 6 and back. At t = 2.6 s, 0.4 of the note has
    // passed and the value is 1 + 5 * sin(0.4 pi), about 5.76. Outside the song it stays at -3.
    c0[f] = sung ? 1.0 + 5.0 * std::sin(juce::MathConstants<double>::pi * (t - from) / (to - from)) : -3.0;
    logF0[f] = std::log(440.0 * std::pow(2.0, (pitches[n].second - 69) / 12.0));
    // The curve is the natural logarithm of the frequency, so a swing of 0.015 is a fixed musical
    // interval of about 26 cents at any pitch.
    withVibrato[f] = logF0[f] + (sung ? 0.015 * std::sin(2.0 * juce::MathConstants<double>::pi * 5.5 * t) : 0.0);
  }
  // The lanes draw their curves without the value lines, whatever earlier tests left in the settings store.
  Config::GetInstance().SetLineDisplayOnAdjustScreen(false);
  dwtest::FakeEngine::Get().SetCurve(8302, c0);
  dwtest::FakeEngine::Get().SetCurve(8303, logF0);
  dwtest::FakeEngine::Get().SetCurve(11, withVibrato);
  // A synthesised length of 6 s, so that the lanes read the curves.
  std::vector<double> timing;
  for (int i = 1; i <= 60; ++i) timing.push_back(0.1 * i);
  dwtest::FakeEngine::Get().SetTiming(timing);
  MainPanel& panel = MakePanel({LaneNote(3840, 960, "sa", 60), LaneNote(4800, 480, "ku", 62),
                                LaneNote(5280, 480, "ra", 64), LaneNote(5760, 1920, "sa", 67)},
                               900, 520);
  singer_.SingScore();
  // As after an edit: the lanes size their caches to the sung length.
  panel.changeListenerCallback(&singer_.GetUndoManager());
  panel.horizontal_scroll_.setCurrentRangeStart(2880.0, juce::sendNotificationSync);
  panel.vertical_scroll_.setCurrentRangeStart(-0.12, juce::sendNotificationSync);
  dwtest::DispatchPendingMessages();
  const juce::File folder(DW_SNAPSHOT_DIR);
  for (const auto& [main, name] : {std::pair{-1, "main_panel_notes.png"}, std::pair{7, "main_panel_c0.png"}}) {
    control_.main_panel_ = main;
    control_.is_logf0_shown_ = main == 7;
    // Applies the status fields set just above; without it, both pictures would show the lanes as
    // they were before.
    panel.UpdateDisplayState();
    juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    // The curve lanes fetch their curves between paints.
    for (int pass = 0; pass < 3; ++pass) {
      juce::Graphics g(image);
      panel.paintEntireComponent(g, true);
      // The overlay and the two curve lanes fetch from a timer, which doesn't fire in this loop,
      // so it is called by hand after each paint. A lane whose timer is idle has nothing to fetch
      // and is passed over.
      for (AcousticFeaturePanel* lane : {&panel.c0_lane_, &panel.log_f0_lane_,
                                         static_cast<AcousticFeaturePanel*>(&panel.overlay_)})
        if (lane->isTimerRunning()) lane->timerCallback();
    }
    const juce::Image read = dwtest::WriteSnapshot(image, folder, name);
    ASSERT_TRUE(read.isValid()) << name;
    EXPECT_EQ(read.getWidth(), 900);
    // The bar strips on the right and the bottom carry the theme's colour 16.
    EXPECT_EQ(image.getPixelAt(895, 60).getARGB(), look_.findColour(16).getARGB());
  }
}


// Records what the symbol panel tells its listeners.
struct SymbolSelectionRecorder : MusicalSymbolPanel::Listener {
  void SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) override {
    // Keeps the sizes of the two vectors alone. A cleared selection is thus recorded as {0, 0},
    // and the number of entries tells how often the listeners were called.
    calls.push_back({marks.size(), indices.size()});
  }
  std::vector<std::pair<std::size_t, std::size_t>> calls;
};

class HostTempoPanelTest : public MainPanelTest {
 protected:
  MainPanel& MakeHostPanel(bool context, bool sync, PluginStatus::TransportState state,
                           const std::vector<juce::ValueTree>& notes = {}) {
    has_musical_context_ = context;
    tempo_sync_enabled_ = sync;
    // Flags and state must be set before the panel is built, because they decide how its lanes
    // start out. Changing the fixture's flags later has no effect on an existing panel.
    SetState(state);
    return MakePanel(notes);
  }
  void SetState(PluginStatus::TransportState state) {
    SetTransportState(plugin_status_, state);
  }
  // Whether a press on the middle of the piano keys sounds a note.
  bool KeysSound() {
    // Channel 0 means all channels to JUCE, so notes left from an earlier call can't be mistaken
    // for a new one. The keyboard is read between press and release, since the release ends the
    // note again.
    keyboard_.allNotesOff(0);
    PianoKeys& keys = panel_->piano_keys_;
    const juce::Point<float> at(10.0f, keys.getHeight() / 2.0f);
    keys.mouseDown(MakeMouseEvent(keys, at, juce::ModifierKeys::leftButtonModifier, at, juce::Time(), false));
    bool sounding = false;
    for (int n = 0; n < 128; ++n) sounding = sounding || keyboard_.isNoteOnForChannels(0xffff, n);
    keys.mouseUp(MakeMouseEvent(keys, at, {}, at, juce::Time(), false));
    return sounding;
  }
  std::vector<bool> MarkLanesEditable() {
    std::vector<bool> editable;
    for (SubMusicalSymbolPanel* lane : MarkLanes()) editable.push_back(lane->IsEditable());
    return editable;
  }
};

TEST_F(HostTempoPanelTest, HostTempoFlagsAndTransportStateSetUpTheLanes) {
  using State = PluginStatus::TransportState;
  // Separates the state right after construction from the state after ChangePluginMode(true). Both
  // have to be checked, as they don't follow quite the same rule for the tempo lane.
  struct Case {
    const char* name;
    bool context, sync;
    State state;
    std::vector<bool> lanesBuilt;  // tempo, beat, key, dynamics
    bool buttonShown, keepTempo, notesEditable, keys;
    std::vector<bool> lanesAfterEditable;
  };
  // Marks are kept only when the host has a tempo and it is followed. The second row shows the
  // difference between building and switching: with sync on but no host tempo, the tempo lane is
  // built locked, and ChangePluginMode(true) opens it. While the host plays, notes stay editable
  // but the keys are silent. A panel built during a capture has every lane locked.
  const Case cases[] = {
      {"standalone", false, false, State::STOPPED, {true, true, true, true}, false, false, true, true,
       {true, true, true, true}},
      {"plain instrument host", false, true, State::STOPPED, {false, true, true, true}, false, false, true, true,
       {true, true, true, true}},
      {"host tempo followed", true, true, State::STOPPED, {false, true, true, true}, true, true, true, true,
       {false, true, true, true}},
      {"host tempo not followed", true, false, State::STOPPED, {true, true, true, true}, true, false, true, true,
       {true, true, true, true}},
      {"host playing", true, true, State::HOST_PLAYING, {false, true, true, true}, true, true, true, false,
       {false, true, true, true}},
      {"opened while capturing", false, false, State::HOST_RECORDING, {false, false, false, false}, false, false,
       false, false, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainPanel& panel = MakeHostPanel(c.context, c.sync, c.state, {LaneNote(3840, 960, "a")});
    MusicalSymbolPanel::TempoSyncButton& button = panel.symbol_panel_.GetTempoSyncButton();
    EXPECT_EQ(MarkLanesEditable(), c.lanesBuilt);
    EXPECT_EQ(button.isVisible(), c.buttonShown);
    // The toggle stands for the opposite of sync and is checked even in the rows where the button
    // is hidden, as it may be shown later.
    EXPECT_EQ(button.getToggleState(), !c.sync);
    EXPECT_EQ(panel.note_editor_.keep_tempo_, c.keepTempo);
    EXPECT_EQ(panel.bulk_panel_.keep_tempo_, c.keepTempo);
    EXPECT_EQ(panel.note_editor_.IsEditable(), c.notesEditable);
    EXPECT_EQ(panel.bulk_panel_.editable_, c.notesEditable);
    EXPECT_EQ(panel.timing_lane_.IsEditable(), c.notesEditable);
    EXPECT_EQ(KeysSound(), c.keys);
    if (c.buttonShown) {
      // In the tempo lane's row, below the ruler.
      const juce::Rectangle<int> row = panel.symbol_panel_.GetTempoLane().getBounds();
      EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(2, row.getY() + 2, row.getHeight() - 4, row.getHeight() - 4));
      EXPECT_EQ(button.getTooltip(), c.sync ? "Enable tempo edit in the editor only" : "Tracks the tempo set by the host");
    }
    // The transport is stopped first because the keys follow it: they were silent in the row where
    // the host was playing, and the check below expects them to sound.
    SetState(State::STOPPED);
    panel.ChangePluginMode(true);
    EXPECT_EQ(MarkLanesEditable(), c.lanesAfterEditable);
    EXPECT_TRUE(panel.note_editor_.IsEditable());
    EXPECT_TRUE(KeysSound());
    // The old panel goes before the next one is built. Assigning to panel_ alone would construct
    // the new panel while the old one still listened to the same song and status objects.
    panel_->setLookAndFeel(nullptr);
    panel_.reset();
    // The score belongs to singer_ and keeps its note after the panel is gone, so the next round
    // would otherwise add a second note at the same tick.
    singer_.GetScore().note_track_.events_.removeAllChildren(nullptr);
  }
}

TEST_F(HostTempoPanelTest, BulkDeleteKeepsTheTempoMarksOnlyUnderTheHostTempo) {
  struct Case {
    bool context, sync;
    const char* tempoClocks;
  };
  const Case cases[] = {{true, true, "0,4800"}, {true, false, "0,7680"}, {false, true, "0,7680"}};
  // Both marks go in without an undo manager. The undo at the end of a round can then take back
  // the delete but not these marks.
  ASSERT_TRUE(singer_.GetScore().tempo_track_->AddEvent(TempoTrack::CreateTempoMark(4800, 90), nullptr));
  ASSERT_TRUE(singer_.GetScore().key_track_->AddEvent(KeyTrack::CreateKeyMark(5000, 0, 2), nullptr));
  const auto clocks = [](const juce::ValueTree& events) {
    juce::StringArray found;
    for (const juce::ValueTree& event : events) found.add(event[ATTRIBUTE_CLOCK].toString());
    return found.joinIntoString(",");
  };
  std::vector<juce::ValueTree> notes = {LaneNote(3840, 960, "a"), LaneNote(4800, 960, "i"), LaneNote(9600, 960, "u")};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.context << c.sync);
    MainPanel& panel = MakeHostPanel(c.context, c.sync, PluginStatus::STOPPED, notes);
    // The first round puts the notes into the score, and the undo at its end brings the deleted
    // ones back. Later rounds find them there and must not add them again.
    notes.clear();
    singer_.SingScore();
    control_.edit_tool_ = 1;
    panel.main_panel_status_.SetCollectiveSelectedRangeX({3840, 7680});
    Invoke(juce::StandardApplicationCommandIDs::del);

    EXPECT_EQ(clocks(singer_.GetScore().note_track_.events_), "9600");
    // The tempo mark at 4800 lies inside the deleted range. Under the host's tempo it stays in
    // place. Otherwise it is removed and its tempo set again at 7680, the end of the range, just
    // as for the key mark from 5000.
    EXPECT_EQ(clocks(singer_.GetScore().tempo_track_->events_), juce::String(c.tempoClocks));
    // The key mark inside the range governs again from the range's end.
    EXPECT_EQ(clocks(singer_.GetScore().key_track_->events_), "0,7680");
    // One undo has to restore the whole delete, including the tempo track. This is both a check
    // and the starting point for the next round.
    ASSERT_TRUE(singer_.GetUndoManager().undo());
    ASSERT_EQ(clocks(singer_.GetScore().tempo_track_->events_), "0,4800");
    panel_->setLookAndFeel(nullptr);
    panel_.reset();
  }
}

TEST_F(HostTempoPanelTest, HostTempoChangesApplyInPlace) {
  MainPanel& panel = MakeHostPanel(false, true, PluginStatus::STOPPED, {LaneNote(3840, 960, "a")});
  // With sync on, the tempo lane is built locked even without a host tempo. This call opens it, so
  // that the lock seen further down comes from SetHasMusicalContext.
  panel.ChangePluginMode(true);
  MusicalSymbolPanel& symbols = panel.symbol_panel_;
  MusicalSymbolPanel::TempoSyncButton& button = symbols.GetTempoSyncButton();
  // Plain pointers are kept for their addresses. If a change of the host tempo rebuilt the labels,
  // the comparison at the end would find other objects.
  const MarkLabel* tempoMark = symbols.GetTempoLane().GetLabels().front().get();
  const NoteLabel* note = panel.note_editor_.note_labels_.front().get();
  ASSERT_TRUE(symbols.GetTempoLane().IsEditable());

  // The host binds its tempo: the button shows and the tempo lane locks.
  panel.SetHasMusicalContext(true);
  EXPECT_TRUE(panel.HasMusicalContext());
  EXPECT_TRUE(button.isVisible());
  EXPECT_FALSE(symbols.GetTempoLane().IsEditable());
  EXPECT_TRUE(panel.note_editor_.keep_tempo_ && panel.bulk_panel_.keep_tempo_);

  // Sync off: the button toggles on, the lane opens, bulk edits move tempo marks again.
  panel.SetTempoSyncEnabled(false);
  EXPECT_FALSE(panel.TempoSyncEnabled());
  EXPECT_TRUE(button.getToggleState());
  EXPECT_EQ(button.getTooltip(), "Tracks the tempo set by the host");
  EXPECT_TRUE(symbols.GetTempoLane().IsEditable());
  EXPECT_FALSE(panel.note_editor_.keep_tempo_ || panel.bulk_panel_.keep_tempo_);

  // The host drops its tempo: the button goes.
  panel.SetTempoSyncEnabled(true);
  // Sync is switched on again first, so that the tempo lane could be locked. That it is open
  // afterwards is then due to the lost host tempo and not to sync being off.
  panel.SetHasMusicalContext(false);
  EXPECT_FALSE(button.isVisible());
  EXPECT_TRUE(symbols.GetTempoLane().IsEditable());
  EXPECT_FALSE(panel.note_editor_.keep_tempo_);

  // Nothing was rebuilt.
  EXPECT_EQ(symbols.GetTempoLane().GetLabels().front().get(), tempoMark);
  EXPECT_EQ(panel.note_editor_.note_labels_.front().get(), note);

  // During a capture the changes keep every lane locked.
  panel.ChangePluginMode(false);
  // Neither change may open a lane while the mode is read-only, but both must be remembered. The
  // next mode change then finds sync off and opens all four lanes.
  panel.SetHasMusicalContext(true);
  panel.SetTempoSyncEnabled(false);
  EXPECT_EQ(MarkLanesEditable(), (std::vector<bool>{false, false, false, false}));
  panel.ChangePluginMode(true);
  EXPECT_EQ(MarkLanesEditable(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(HostTempoPanelTest, AnEditorOpenedWhileCapturingUnlocksAfterwards) {
  MainPanel& panel = MakeHostPanel(true, true, PluginStatus::HOST_RECORDING);
  SetState(PluginStatus::STOPPED);
  // At this point sync still holds the tempo lane. Turning sync off next opens it as well, which
  // shows that the lock from the capture doesn't linger on any lane.
  panel.ChangePluginMode(true);
  panel.SetTempoSyncEnabled(false);
  EXPECT_EQ(MarkLanesEditable(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(HostTempoPanelTest, ReadOnlyDropsSelectionsAndRefusesEdits) {
  MainPanel& panel = MakeHostPanel(false, false, PluginStatus::STOPPED,
                                   {LaneNote(3840, 960, "a"), LaneNote(4800, 960, "i")});
  SymbolSelectionRecorder symbols;
  panel.symbol_panel_.AddListener(&symbols);
  RangeRecorder ranges;
  panel.main_panel_status_.collective_selected_range_listeners_.add(&ranges);

  NoteLabel& label = *panel.note_editor_.note_labels_.front();
  const juce::MouseEvent doubleClick = MakeMouseEvent(label, {5, 5}, juce::ModifierKeys::leftButtonModifier,
                                                      {5, 5}, juce::Time(), false);
  // Called through Component because juce::Label declares its own mouseDoubleClick as protected.
  // The first double click proves that the event does open the editor, so the refusal after the
  // mode change means something. The editor is closed without keeping its text.
  static_cast<juce::Component&>(label).mouseDoubleClick(doubleClick);
  ASSERT_TRUE(label.isBeingEdited());
  label.hideEditor(true);

  MarkLabel& mark = *MarkLanes()[1]->GetLabels().front();
  mark.selected = true;
  panel.note_editor_.SetNoteSelected(0, true, juce::Time::getCurrentTime());
  panel.note_editor_.pending_note_ = LaneNote(0, 960, "a");
  panel.ChangePluginMode(false);

  EXPECT_TRUE(panel.note_editor_.selected_notes_ == nullptr);
  EXPECT_FALSE(panel.note_editor_.pending_note_.isValid());
  EXPECT_FALSE(mark.selected);
  EXPECT_EQ(MarkLanesEditable(), (std::vector<bool>{false, false, false, false}));
  // Exactly one notice, with both lists empty. A panel that reported once per lane would leave
  // several entries here.
  EXPECT_EQ(symbols.calls, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}}));
  static_cast<juce::Component&>(label).mouseDoubleClick(doubleClick);
  EXPECT_FALSE(label.isBeingEdited());
  EXPECT_FALSE(label.getWantsKeyboardFocus());
  EXPECT_FALSE(KeysSound());
  for (BasePanel* lane : {static_cast<BasePanel*>(&panel.timing_lane_), static_cast<BasePanel*>(&panel.c0_lane_),
                          static_cast<BasePanel*>(&panel.vibrato_lane_),
                          static_cast<BasePanel*>(&panel.vibrato_lane_.simple_panel()),
                          static_cast<BasePanel*>(&panel.vibrato_lane_.detailed_panel()),
                          static_cast<BasePanel*>(&panel.husky_lane_)})
    EXPECT_FALSE(lane->IsEditable());

  // A bulk range goes whichever way the mode changes, and its listeners hear of it.
  for (bool editable : {true, false}) {
    panel.main_panel_status_.SetCollectiveSelectedRangeX({3840, 4800});
    // Dropped after the range is set, so that only the notices caused by the mode change are
    // compared.
    ranges.seen.clear();
    panel.ChangePluginMode(editable);
    EXPECT_EQ(ranges.seen, (std::vector<juce::Range<int>>{{-1, -1}})) << editable;
  }
  // Without a range nobody is told.
  ranges.seen.clear();
  panel.ChangePluginMode(true);
  EXPECT_TRUE(ranges.seen.empty());
  EXPECT_TRUE(label.getWantsKeyboardFocus());
  // Both recorders are local and end with this test, while the panel lives until TearDown. They
  // have to be removed from its lists before that.
  panel.main_panel_status_.collective_selected_range_listeners_.remove(&ranges);
  panel.symbol_panel_.RemoveListener(&symbols);
}

TEST_F(HostTempoPanelTest, SnapshotUnderTheHostTempo) {
  singer_.GetScore().tempo_track_->AddEvent(TempoTrack::CreateTempoMark(5760, 96), nullptr);
  MainPanel& panel = MakeHostPanel(true, true, PluginStatus::STOPPED,
                                   {LaneNote(3840, 960, "sa", 60), LaneNote(4800, 480, "ku", 62),
                                    LaneNote(5280, 480, "ra", 64), LaneNote(5760, 1920, "sa", 67)});
  // The size is changed after building, so the panel has to lay itself out again. The button must
  // still end before x 78, where the lanes begin.
  panel.setSize(900, 520);
  panel.ChangePluginMode(true);
  panel.horizontal_scroll_.setCurrentRangeStart(2880.0, juce::sendNotificationSync);
  dwtest::DispatchPendingMessages();
  juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
  {
    juce::Graphics g(image);
    panel.paintEntireComponent(g, true);
  }
  const juce::Image shot = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "main_panel_host_tempo.png");
  ASSERT_TRUE(shot.isValid());
  // The sync button stands in the tempo lane's header.
  const juce::Rectangle<int> button = panel.symbol_panel_.GetTempoSyncButton().getBounds();
  EXPECT_TRUE(panel.symbol_panel_.GetTempoSyncButton().isVisible());
  EXPECT_LT(button.getRight(), 78);
}

class EffectMainPanelTest : public HostTempoPanelTest {
 protected:
  void SetUp() override {
    HostTempoPanelTest::SetUp();
    // Set after the base SetUp and before a test builds its panel, since the panel takes the flag
    // in its constructor.
    effect_ = true;
  }
  // Plays (or stops, with `state` 0) at `tick` of the song's tempo.
  void At(PluginStatus::TransportState state, double tick) {
    SetTransportState(plugin_status_, state);
    // The tick is cut to a whole number before the conversion, so tests that compare positions
    // allow a difference of one tick.
    const double seconds = singer_.GetScore().tempo_track_->TicksToSeconds(static_cast<int>(tick));
    EditHostPosition(plugin_status_, [seconds](juce::AudioPlayHead::PositionInfo& position) {
      position.setTimeInSeconds(seconds);
    });
  }
};

TEST_F(EffectMainPanelTest, OnlyTheFollowedTempoIsReadOnlyInEveryState) {
  using State = PluginStatus::TransportState;
  for (const bool sync : {false, true}) {
    for (const State state : {State::STOPPED, State::HOST_PLAYING, State::HOST_RECORDING, State::EDITOR_PLAYING}) {
      SCOPED_TRACE(testing::Message() << "sync " << sync << " state " << state);
      MainPanel& panel = MakeHostPanel(true, sync, state, {LaneNote(3840, 960, "a")});
      // The first flag belongs to the tempo lane and follows sync alone. The transport states must
      // make no difference, not even HOST_RECORDING, which locks all lanes when effect_ is false.
      EXPECT_EQ(MarkLanesEditable(), (std::vector<bool>{!sync, true, true, true}));
      EXPECT_TRUE(panel.symbol_panel_.IsEditable());
      EXPECT_TRUE(panel.note_editor_.IsEditable());
      EXPECT_TRUE(panel.bulk_panel_.editable_);
      for (BasePanel* lane : std::initializer_list<BasePanel*>{&panel.timing_lane_, &panel.c0_lane_,
                                                               &panel.log_f0_lane_, &panel.vibrato_lane_,
                                                               &panel.alpha_lane_, &panel.husky_lane_})
        EXPECT_TRUE(lane->IsEditable());
      EXPECT_TRUE(panel.vibrato_lane_.detailed_panel().IsEditable());
      EXPECT_TRUE(panel.vibrato_lane_.simple_panel().IsEditable());
      panel_->setLookAndFeel(nullptr);
      panel_.reset();
      singer_.GetScore().note_track_.events_.removeAllChildren(nullptr);
    }
  }
}

TEST_F(EffectMainPanelTest, PlaybackScrollsByPageOrCentredWithinTheTotal) {
  using State = PluginStatus::TransportState;
  MainPanel& panel = MakePanel({}, 1000 + 78 + 14, 600);
  // The zoom fixes the visible length; the total range is one granule.
  const double length = panel.horizontal_scroll_.getCurrentRange().getLength();
  const double total = MainPanel::kTotalGranule;
  ASSERT_EQ(panel.horizontal_scroll_.getRangeLimit(), juce::Range<double>(0.0, total));
  // Keeps the cases apart from each other: a view starting at 80000 ends before the total of
  // 122880, and a view starting at 0 doesn't contain tick 50000.
  ASSERT_LT(length, 20000.0);
  struct Case {
    const char* name;
    bool follow;
    int mode;
    State state;
    bool force;
    double visibleStart, tick;
    double expectedStart;
  };
  // With a view of 12800 ticks, tick 12790 turns the page and starts it there. Tick 121880 can't
  // start a page, so the view stops at 122880 - 12800 = 110080. Centring tick 50000 starts at
  // 43600. The forced rows use mode 1 but still land on the tick itself, 17800 and not 11400:
  // force overrides following being off, the stopped transport and the centring.
  const Case cases[] = {
      {"page, inside", true, 0, State::HOST_PLAYING, false, 0, length - 30, 0},
      {"page, within 20 of the end", true, 0, State::HOST_PLAYING, false, 0, length - 10, length - 10},
      {"page, past the end", true, 0, State::EDITOR_PLAYING, false, 0, length + 5000, length + 5000},
      {"page, before the start", true, 0, State::HOST_PLAYING, false, 40000, 5000, 5000},
      {"page, near the total's end", true, 0, State::HOST_PLAYING, false, 80000, total - 1000, total - length},
      {"centred", true, 1, State::HOST_PLAYING, false, 0, 50000, 50000 - length / 2},
      {"centred near the start", true, 1, State::HOST_PLAYING, false, 40000, 1000, 0},
      {"following off", false, 0, State::HOST_PLAYING, false, 0, length + 5000, 0},
      {"following off, forced", false, 1, State::HOST_PLAYING, true, 0, length + 5000, length + 5000},
      {"stopped, forced", true, 1, State::STOPPED, true, 0, length + 5000, length + 5000},
      {"stopped", true, 0, State::STOPPED, false, 0, length + 5000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.need_auto_scroll_ = c.follow;
    panel.auto_scroll_mode_ = c.mode;
    // Stops the transport at tick 0 before the view is placed, so that the state and position of
    // the case before can't move it.
    At(State::STOPPED, 0);
    const double shownLength = panel.horizontal_scroll_.getCurrentRange().getLength();
    panel.horizontal_scroll_.setCurrentRange(c.visibleStart, shownLength, juce::sendNotificationSync);
    At(c.state, c.tick);
    panel.UpdateInfoPanelStatus(c.force);
    const juce::Range<double> shown = panel.horizontal_scroll_.getCurrentRange();
    EXPECT_NEAR(shown.getStart(), c.expectedStart, 1.0);
    EXPECT_NEAR(shown.getLength(), shownLength, 1.0);
    // The play line always moves.
    EXPECT_NEAR(panel.play_line_.play_position_, c.tick, 1.0);
  }

}


TEST_F(EffectMainPanelTest, EditCommandsRunInEveryPlayState) {
  using State = PluginStatus::TransportState;
  // Recording never happens in the effect; forced, it still refuses nothing.
  for (const State state : {State::STOPPED, State::HOST_PLAYING, State::HOST_RECORDING, State::EDITOR_PLAYING}) {
    SCOPED_TRACE(state);
    // Each round ends with two pasted notes in the score, which have to go before the same two
    // notes are added again.
    singer_.GetScore().note_track_.events_.removeAllChildren(nullptr);
    At(state, 7680);
    MainPanel& panel = MakePanel({LaneNote(3840, 960, "a"), LaneNote(4800, 960, "i")});
    control_.main_panel_ = -1;
    control_.edit_tool_ = 0;
    Invoke(juce::StandardApplicationCommandIDs::selectAll);
    ASSERT_TRUE(panel.note_editor_.selected_notes_ != nullptr);
    EXPECT_EQ(panel.note_editor_.selected_notes_->labels_.size(), 2u);
    Invoke(juce::StandardApplicationCommandIDs::copy);
    EXPECT_TRUE(clipboard_->IsClipped(0));
    Invoke(juce::StandardApplicationCommandIDs::del);
    EXPECT_EQ(singer_.GetScore().note_track_.events_.getNumChildren(), 0);
    // Paste lands at the stored play position, whoever moves it.
    Invoke(juce::StandardApplicationCommandIDs::paste);
    std::vector<int> clocks;
    for (const juce::ValueTree& note : singer_.GetScore().note_track_.events_) clocks.push_back(ClockOf(note));
    // The first note lands on the play position 7680, and the second keeps its distance of 960
    // ticks. The original ticks 3840 and 4800 play no part any more.
    EXPECT_EQ(clocks, (std::vector<int>{7680, 8640}));
    const double zoom = panel.horizontal_zoom_.getValue();
    Invoke(42);
    EXPECT_DOUBLE_EQ(panel.horizontal_zoom_.getValue(), zoom + 1.0);
    panel_->setLookAndFeel(nullptr);
    panel_.reset();
  }
}

TEST_F(EffectMainPanelTest, SelectAllWithTheBulkToolSpansTheSynthesizedSong) {
  At(PluginStatus::HOST_PLAYING, 3840);
  MainPanel& panel = MakePanel({LaneNote(3840, 960, "a")});
  // 6 s at 120 bpm end at tick 11520.
  singer_.KnowSongEnd(6.0);
  control_.edit_tool_ = 1;
  for (const int kind : {-1, 7}) {
    SCOPED_TRACE(kind);
    control_.main_panel_ = kind;
    // Puts a different range in place in each round. Without it, the second round could pass on
    // the result left by the first.
    panel.main_panel_status_.SetCollectiveSelectedRangeX({960, 1920});
    Invoke(juce::StandardApplicationCommandIDs::selectAll);
    EXPECT_EQ(panel.main_panel_status_.collective_selected_range_, juce::Range<int>(0, 11520));
  }
}

TEST_F(EffectMainPanelTest, UnknownCommandsAndPanelKindsChangeNothing) {
  struct Case {
    int kind;
    int command;
  };
  // Kind 10 stands for no lane of the editor; 9999 and 46 are no edit commands.
  const Case cases[] = {{10, juce::StandardApplicationCommandIDs::selectAll},
                        {10, juce::StandardApplicationCommandIDs::del},
                        {10, juce::StandardApplicationCommandIDs::paste},
                        {10, 17},
                        {10, 42},
                        {-1, 9999},
                        {-1, 46},
                        {7, 9999}};
  // The play position, the selection and the clip are all in place, so that a paste, delete or
  // move that did slip through would have something to act on and would show.
  At(PluginStatus::STOPPED, 7680);
  MainPanel& panel = MakePanel({LaneNote(3840, 960, "a"), LaneNote(4800, 960, "i")});
  control_.main_panel_ = -1;
  Invoke(juce::StandardApplicationCommandIDs::selectAll);
  Invoke(juce::StandardApplicationCommandIDs::copy);
  singer_.GetUndoManager().clearUndoHistory();
  // createCopy makes a deep copy that later edits don't reach, and isEquivalentTo compares its
  // contents. Keeping a second handle to events_ would compare the tree with itself.
  const juce::ValueTree notes = singer_.GetScore().note_track_.events_.createCopy();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " command " << c.command);
    control_.main_panel_ = c.kind;
    const double zoom = panel.horizontal_zoom_.getValue();
    const juce::Range<int> bulk = panel.main_panel_status_.collective_selected_range_;
    Invoke(c.command);
    EXPECT_TRUE(singer_.GetScore().note_track_.events_.isEquivalentTo(notes));
    EXPECT_FALSE(singer_.GetUndoManager().canUndo());
    EXPECT_DOUBLE_EQ(panel.horizontal_zoom_.getValue(), zoom);
    EXPECT_EQ(panel.main_panel_status_.collective_selected_range_, bulk);
    ASSERT_TRUE(panel.note_editor_.selected_notes_ != nullptr);
    EXPECT_EQ(panel.note_editor_.selected_notes_->labels_.size(), 2u);
  }
}

}  // namespace
