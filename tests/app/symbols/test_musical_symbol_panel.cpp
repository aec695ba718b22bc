/*
 * Tests the panel that stacks the tempo, beat, key and dynamics lanes under a measure ruler, next
 * to a 78-pixel header column. The fixture builds panels on shared display, control and track
 * state, and a Recorder collects the selections and play positions they report. Painting is
 * checked through the list of draw operations from PaintGrid() and HoverLine(), so most geometry
 * tests need no image. Those operations are worked out from the display range and size at the time
 * of the call, which lets tests change main_ or the size of an existing panel. The other tests
 * cover host tempo locking, row layout, command routing, clicks, cursors and tempo warnings.
 */
#include "app/symbols/musical_symbol_panel.h"

#include "tests/app/symbols/symbol_lane_fixture_lanes.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_recording_status_bar.h"
#include "tests/support/dw_snapshot.h"

namespace {

using Kind = MusicalSymbolPanel::DrawOp::Kind;

// Stores one entry per report, empty selections included, so tests can count the reports as well
// as read the latest one.
struct Recorder : MusicalSymbolPanel::Listener, PlayPositionListener {
  void SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) override {
    EXPECT_EQ(marks.size(), indices.size());
    selections.push_back(indices);
  }
  void PlayPositionChanged(double seconds) override { positions.push_back(seconds); }
  void UpdatePluginState() override {}
  std::vector<std::vector<int>> selections;
  std::vector<double> positions;
};

// A panel 78 + 1920 pixels wide over clocks 0 to 19200 (ten clocks a lane pixel), inside a parent that records
// status-bar messages.
struct SymbolPanelTest : LaneFixture {
  SymbolPanelTest() {
    juce::LookAndFeel::setDefaultLookAndFeel(&look_and_feel_);
    main_.display_start_ = 0;
    main_.display_end_ = 19200;
  }
  // JUCE keeps just a pointer to the default look-and-feel, so it must be reset before
  // look_and_feel_ is destroyed with the fixture.
  ~SymbolPanelTest() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

  // The size is set before UpdateDisplayRange(), since clock positions depend on the lane width.
  // The recorder is added last, so reports made during construction and set-up do not reach the
  // tests.
  std::unique_ptr<MusicalSymbolPanel> MakePanel(bool editable = true, bool showsSync = false, bool syncOn = false) {
    auto panel = std::make_unique<MusicalSymbolPanel>(track_, editable, track_.score_, 0.0, main_, control_,
                                                      commands_.manager, 78, 24, 24, showsSync, syncOn);
    parent_.addAndMakeVisible(*panel);
    panel->setBounds(0, 0, 78 + kWidth, 24 * 4);
    panel->UpdateDisplayRange();
    panel->AddListener(&recorder_);
    panel->AddPlayPositionListener(&recorder_);
    return panel;
  }

  // A press on label i of a lane, and the lane's change message delivered.
  void SelectOn(SubMusicalSymbolPanel& lane, int i, int mods = 0) {
    // The empty handler stands in for showing a menu, so a press with any modifiers leaves no
    // popup open in the test.
    lane.showMenu = [](juce::PopupMenu, const juce::PopupMenu::Options&) {};
    Press(lane, i, mods);
    lane.dispatchPendingMessages();
  }

  // A release at x in the coordinates of `on`, the panel or a component inside it.
  void ClickAt(MusicalSymbolPanel& panel, juce::Component& on, float x, int mods = 0, bool dragged = false) {
    // mouseUp is called with no press before it, so the click must be decided on release. The
    // event belongs to `on`, and the panel has to convert it: x 200 on a lane that starts at 78 is
    // 278 in the panel.
    const juce::Point<float> at(x, 10.0f);
    panel.mouseUp(MakeMouseEvent(on, at, juce::ModifierKeys(mods), at, juce::Time(), dragged));
  }

  // Paint order is kept, and the tests rely on it when they pick operations by position.
  std::vector<MusicalSymbolPanel::DrawOp> OpsOf(const MusicalSymbolPanel& panel, Kind kind, int colour) {
    std::vector<MusicalSymbolPanel::DrawOp> ops;
    for (const auto& op : panel.PaintGrid())
      if (op.kind == kind && op.colourId == colour) ops.push_back(op);
    return ops;
  }

  std::vector<juce::String> Texts(const MusicalSymbolPanel& panel, int colour) {
    std::vector<juce::String> texts;
    for (const auto& op : OpsOf(panel, Kind::kText, colour)) texts.push_back(op.text);
    return texts;
  }

  // Panels are locals of the test bodies and so are destroyed before these members, which they go
  // on reading after construction.
  MainPanelStatus main_;
  dwtest::RecordingStatusBarParent parent_;
  Recorder recorder_;
  Clipboard clipboard_;
};

TEST_F(SymbolPanelTest, TempoLaneFollowsTheHostTempoSwitch) {
  // On construction the tempo lane is editable if `editable` is set and `sync` is not, whether or
  // not the button shows. SetEditable(true) locks it only if both `shows` and `sync` are set. The
  // last case tells the two rules apart: locked at first, editable afterwards.
  struct Case {
    bool editable, shows, sync, tempoEditable, afterSetEditable;
  };
  const Case cases[] = {
      {true, false, false, true, true},
      {false, false, false, false, true},
      {true, true, true, false, false},
      {true, true, false, true, true},
      {true, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.editable << c.shows << c.sync);
    auto panel = MakePanel(c.editable, c.shows, c.sync);
    EXPECT_EQ(panel->GetTempoLane().IsEditable(), c.tempoEditable);
    EXPECT_EQ(panel->GetKeyLane().IsEditable(), c.editable);
    EXPECT_FALSE(panel->GetBeatLane().isVisible());
    EXPECT_EQ(panel->GetTempoSyncButton().isVisible(), c.shows);
    // The button is on when the editor uses its own tempo, so its state is the opposite of `sync`.
    EXPECT_EQ(panel->GetTempoSyncButton().getToggleState(), !c.sync);
    panel->SetEditable(true);
    EXPECT_EQ(panel->GetTempoLane().IsEditable(), c.afterSetEditable);
  }
}

TEST_F(SymbolPanelTest, SyncButtonAsksToSwitchAndExplainsItself) {
  auto panel = MakePanel(true, true, true);
  MusicalSymbolPanel::TempoSyncButton& button = panel->GetTempoSyncButton();
  EXPECT_EQ(button.getTooltip(), "Enable tempo edit in the editor only");
  dwtest::Click(button);
  // The click's command may arrive through the message queue, so the queue is emptied before the
  // recorded commands are read.
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(commands_.invoked, (std::vector<int>{51}));
  EXPECT_TRUE(button.getToggleState());
  panel->UpdateTooltip();
  // The tooltip tells what the next click would do, so it changes together with the toggle state.
  EXPECT_EQ(button.getTooltip(), "Tracks the tempo set by the host");
}

TEST_F(SymbolPanelTest, HostTempoChangesReapplyTheLastEditability) {
  auto panel = MakePanel(true, false, true);
  MusicalSymbolPanel::TempoSyncButton& button = panel->GetTempoSyncButton();
  // With sync on, the constructor leaves the tempo lane locked. This call opens it, because no
  // host tempo is available yet, and it stores the editability that the host tempo calls below
  // apply again.
  panel->SetEditable(true);
  ASSERT_TRUE(panel->GetTempoLane().IsEditable());

  panel->SetHostTempoAvailable(true);
  EXPECT_TRUE(panel->HasHostTempo());
  EXPECT_TRUE(panel->IsHostTempoLocked());
  EXPECT_TRUE(button.isVisible());
  // The button sits 2 pixels inside the tempo row, which starts at y 24 below the ruler.
  EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(2, 26, 20, 20));
  EXPECT_FALSE(panel->GetTempoLane().IsEditable());
  EXPECT_TRUE(panel->GetKeyLane().IsEditable());

  panel->SetFollowsHostTempo(false);
  EXPECT_FALSE(panel->FollowsHostTempo());
  EXPECT_TRUE(button.getToggleState());
  EXPECT_EQ(button.getTooltip(), "Tracks the tempo set by the host");
  EXPECT_TRUE(panel->GetTempoLane().IsEditable());
  // Neither locking the tempo lane for the host nor opening it again counts as making the panel
  // read-only, so no empty selection is reported. The setters also send no command, unlike a click
  // on the button.
  EXPECT_TRUE(recorder_.selections.empty());
  EXPECT_TRUE(commands_.invoked.empty());

  // Read-only is kept through later host tempo changes, and lifted by the next SetEditable.
  panel->SetEditable(false);
  EXPECT_FALSE(panel->StoredEditable());
  panel->SetHostTempoAvailable(false);
  EXPECT_FALSE(button.isVisible());
  panel->SetFollowsHostTempo(true);
  EXPECT_FALSE(button.getToggleState());
  EXPECT_EQ(button.getTooltip(), "Enable tempo edit in the editor only");
  for (SubMusicalSymbolPanel* lane :
       {&panel->GetTempoLane(), &panel->GetBeatLane(), &panel->GetKeyLane(), &panel->GetDynamicsLane()})
    EXPECT_FALSE(lane->IsEditable());
  // Each read-only application tells the listeners that no mark is selected.
  EXPECT_EQ(recorder_.selections, (std::vector<std::vector<int>>{{}, {}, {}}));

  // An unchanged value re-applies nothing.
  recorder_.selections.clear();
  panel->SetHostTempoAvailable(false);
  panel->SetFollowsHostTempo(true);
  EXPECT_TRUE(recorder_.selections.empty());

  // Editability given to the constructor is stored too. SetEditable(true) leaves the tempo lane
  // locked by the host, and turning following off opens it without another SetEditable call.
  auto built = MakePanel(false, true, true);
  EXPECT_FALSE(built->StoredEditable());
  built->SetEditable(true);
  built->SetFollowsHostTempo(false);
  EXPECT_TRUE(built->GetTempoLane().IsEditable());
}

TEST_F(SymbolPanelTest, LaysOutVisibleLanesInRows) {
  auto panel = MakePanel(true, true, false);
  const int w = kWidth;
  EXPECT_EQ(panel->GetTempoLane().getBounds(), juce::Rectangle<int>(78, 24, w, 24));
  EXPECT_EQ(panel->GetKeyLane().getBounds(), juce::Rectangle<int>(78, 48, w, 24));
  EXPECT_EQ(panel->GetDynamicsLane().getBounds(), juce::Rectangle<int>(78, 72, w, 24));
  EXPECT_EQ(panel->GetTempoSyncButton().getBounds(), juce::Rectangle<int>(2, 26, 20, 20));
  // Hidden lanes take no row, so the lanes below move up. The order is tempo, beat, key, dynamics,
  // in rows of 24 that start under the ruler at y 24.
  panel->GetBeatLane().setVisible(true);
  panel->GetTempoLane().setVisible(false);
  panel->UpdateLayout();
  EXPECT_EQ(panel->GetBeatLane().getBounds(), juce::Rectangle<int>(78, 24, w, 24));
  EXPECT_EQ(panel->GetKeyLane().getBounds(), juce::Rectangle<int>(78, 48, w, 24));
  // The sync button belongs to the tempo row and disappears with it, although the panel was built
  // to show it.
  EXPECT_FALSE(panel->GetTempoSyncButton().isVisible());
  panel->GetTempoLane().setVisible(true);
  panel->UpdateLayout();
  EXPECT_EQ(panel->GetBeatLane().getBounds(), juce::Rectangle<int>(78, 48, w, 24));
  // With four lanes the last row starts at 96, the full height of the panel: rows keep their
  // height and are not squeezed to fit.
  EXPECT_EQ(panel->GetDynamicsLane().getBounds(), juce::Rectangle<int>(78, 96, w, 24));
  EXPECT_TRUE(panel->GetTempoSyncButton().isVisible());
}

TEST_F(SymbolPanelTest, KeepsOneLaneSelectedAndReportsIt) {
  auto panel = MakePanel();
  ChangeCounter changes(*panel);
  SelectOn(panel->GetDynamicsLane(), 1);
  EXPECT_EQ(recorder_.selections.back(), (std::vector<int>{1}));
  SelectOn(panel->GetKeyLane(), 0);
  EXPECT_EQ(recorder_.selections.back(), (std::vector<int>{0}));
  // Selecting in one lane must clear the others, or edit commands would have two lanes to choose
  // from.
  EXPECT_TRUE(Selected(panel->GetDynamicsLane()).empty());
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_TRUE(panel->IsMarkSelected());

  // A song change rebuilds the lanes and reports nothing selected, even when a lane reselects.
  panel->GetKeyLane().StoreSelectedState();
  track_.score_.key_track_->AddEvent(KeyTrack::CreateKeyMark(11520, 0, 3), nullptr);
  panel->changeListenerCallback(&track_.score_);
  EXPECT_EQ(panel->GetKeyLane().GetLabels().size(), 3u);
  EXPECT_TRUE(recorder_.selections.back().empty());
  // The new mark at clock 11520 lies at lane pixel 1152, inside the displayed range.
  EXPECT_TRUE(LabelOf(panel->GetKeyLane(), 2).isVisible());

  SelectOn(panel->GetTempoLane(), 1);
  recorder_.selections.clear();
  panel->ClearSelectedState();
  EXPECT_FALSE(panel->IsMarkSelected());
  panel->SetEditable(false);
  panel->SetEditable(true);
  // One empty report comes from ClearSelectedState() and one from turning read-only. Turning
  // editable again reports nothing.
  EXPECT_EQ(recorder_.selections, (std::vector<std::vector<int>>{{}, {}}));
}

TEST_F(SymbolPanelTest, RoutesEditCommandsToTheSelectedLane) {
  auto panel = MakePanel();
  // Nothing selected: nothing happens.
  panel->DeleteData();
  panel->SelectAllData();
  panel->CopyData(clipboard_);
  EXPECT_FALSE(clipboard_.IsMarkClipped());

  SelectOn(panel->GetKeyLane(), 1);
  panel->SelectAllData();
  EXPECT_EQ(Selected(panel->GetKeyLane()), (std::vector<int>{0, 1}));
  EXPECT_TRUE(Selected(panel->GetTempoLane()).empty());
  panel->CutData(clipboard_);
  EXPECT_TRUE(clipboard_.IsClipped(11));
  EXPECT_EQ(Logged("DeleteMarks"), (std::vector<double>{1}));

  // Cut needs an editable lane; delete goes to the lane, which decides.
  track_.calls_.clear();
  panel->changeListenerCallback(&track_.score_);
  panel->GetDynamicsLane().SetEditable(false);
  LabelOf(panel->GetDynamicsLane(), 1).selected = true;
  panel->CutData(clipboard_);
  // Still the clip from the key lane: a refused cut must not replace the clipboard with dynamics
  // marks.
  EXPECT_TRUE(clipboard_.IsClipped(11));
  panel->DeleteData();
  EXPECT_TRUE(track_.calls_.empty());

  // Paste follows the clip's lane, hidden or not, whatever is selected.
  panel->GetDynamicsLane().SetEditable(true);
  // A selected tempo mark and a hidden key lane are both there to mislead the paste, which must
  // still add to the key track.
  LabelOf(panel->GetTempoLane(), 0).selected = true;
  panel->GetKeyLane().setVisible(false);
  panel->PasteData(clipboard_, 8.0);
  EXPECT_EQ(CallCount("AddMarks"), 1);
  EXPECT_EQ(track_.score_.key_track_->events_.getNumChildren(), 3);
}

TEST_F(SymbolPanelTest, ClicksLocateOnTheGrid) {
  auto panel = MakePanel();
  // 19200 clocks over 1920 pixels again make ten clocks a pixel, but the range now starts at 3840,
  // so a panel that forgot the offset would fail.
  main_.display_start_ = 3840;
  main_.display_end_ = 23040;
  panel->UpdateDisplayRange();
  SubMusicalSymbolPanel& tempo = panel->GetTempoLane();
  // A quarter note is 960 clocks and lasts half a second at the opening tempo, so clock 4800 is 5
  // quarters or 2.5 seconds. The last position lies beyond a later tempo mark, so its time is
  // taken from the tempo track.
  const double quarter = 0.5;
  ClickAt(*panel, *panel, 78 + 100.0f);  // clock 4840 -> 4800
  ClickAt(*panel, tempo, 200.0f);        // on the lane, clock 5840 -> 5760
  ClickAt(*panel, *panel, 10.0f);        // the header column gives the range start
  ClickAt(*panel, *panel, 5000.0f);      // beyond the right edge counts as the edge
  ASSERT_EQ(recorder_.positions.size(), 4u);
  EXPECT_DOUBLE_EQ(recorder_.positions[0], 5 * quarter);
  EXPECT_DOUBLE_EQ(recorder_.positions[1], 6 * quarter);
  EXPECT_DOUBLE_EQ(recorder_.positions[2], 4 * quarter);
  EXPECT_DOUBLE_EQ(recorder_.positions[3], track_.score_.tempo_track_->TicksToSeconds(23040));
  // Zero ticks turn the grid off. With the quarter grid the same click would have gone to 5760.
  control_.quantization_.ticks = 0;
  ClickAt(*panel, *panel, 78 + 150.55f);
  // Clock 5345.5, rounded half away from zero.
  EXPECT_DOUBLE_EQ(recorder_.positions.back(), track_.score_.tempo_track_->TicksToSeconds(5346));

  // Drags, popup clicks and clicks on labels locate nothing.
  recorder_.positions.clear();
  ClickAt(*panel, *panel, 300.0f, 0, true);
  ClickAt(*panel, *panel, 300.0f, juce::ModifierKeys::rightButtonModifier);
  ClickAt(*panel, LabelOf(tempo, 1), 5.0f);
  // Without a lane area or a range there is no position to take.
  main_.display_end_ = main_.display_start_;
  ClickAt(*panel, *panel, 300.0f);
  main_.display_end_ = 23040;
  panel->setSize(78, 96);
  ClickAt(*panel, *panel, 30.0f);
  EXPECT_TRUE(recorder_.positions.empty());
}

TEST_F(SymbolPanelTest, CursorFollowsToolAndCommand) {
  using C = MusicalSymbolPanel::CursorKind;
  // `plain` is the cursor without the command key, `command` the one while it is held. Tools 2 and
  // 3 turn from pen to eraser, for example, and tool 6 keeps its own cursor either way.
  struct Case {
    int tool;
    C plain, command;
  };
  const Case cases[] = {{0, C::kNormal, C::kPen},   {1, C::kNormal, C::kPen},    {5, C::kNormal, C::kPen},
                        {2, C::kPen, C::kEraser},   {3, C::kPen, C::kEraser},    {4, C::kEraser, C::kNormal},
                        {6, C::kOwn, C::kOwn}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    EXPECT_EQ(MusicalSymbolPanel::CursorFor(c.tool, false), c.plain);
    EXPECT_EQ(MusicalSymbolPanel::CursorFor(c.tool, true), c.command);
  }
  auto panel = MakePanel();
  // The tool is read when the cursor is asked for, so setting it needs no notification. The
  // command key is remembered from the last event instead: it still gives tool 0 the pen below,
  // until mouseEnter arrives without modifiers.
  control_.edit_tool_ = 4;
  EXPECT_TRUE(panel->getMouseCursor() == panel->erasor_cursor_);
  panel->modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::commandModifier));
  EXPECT_TRUE(panel->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
  control_.edit_tool_ = 0;
  EXPECT_TRUE(panel->getMouseCursor() == panel->pen_cursor_);
  panel->mouseEnter(MakeMouseEvent(*panel, {100, 10}, {}, {100, 10}, juce::Time(), false));
  EXPECT_TRUE(panel->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
  EXPECT_TRUE(LabelOf(panel->GetTempoLane(), 0).getMouseCursor() ==
              panel->GetTempoLane().getMouseCursor());
}

TEST_F(SymbolPanelTest, WarnsWhenATypedTempoLeavesTheVoiceRange) {
  auto panel = MakePanel();
  panel->recommendedTempoMin = 80;
  panel->recommendedTempoMax = 160;
  MarkLabel& label = LabelOf(panel->GetTempoLane(), 1);
  struct Case {
    const char* text;
    bool warns;
  };
  // Tempos are compared as whole BPM: 79.5 counts as 80 and passes, 79.4 counts as 79 and warns,
  // and 160.6 counts as 161 and warns.
  for (const Case c : {Case{"160", false}, Case{"160.6", true}, Case{"79.5", false}, Case{"79.4", true}}) {
    SCOPED_TRACE(c.text);
    parent_.messages.clear();
    label.setText(c.text, juce::sendNotificationSync);
    ASSERT_EQ(parent_.messages.size(), c.warns ? 1u : 0u);
    if (c.warns) {
      EXPECT_EQ(parent_.messages[0].type, StatusBar::MESSAGE_WARNING);
      EXPECT_TRUE(parent_.messages[0].text.endsWith("(80 - 160 BPM)"));
    }
  }
  // A range of 0 to 0 means that the voice recommends nothing, so even 300 gives no warning.
  panel->recommendedTempoMin = panel->recommendedTempoMax = 0;
  parent_.messages.clear();
  label.setText("300", juce::sendNotificationSync);
  EXPECT_TRUE(parent_.messages.empty());
}

TEST_F(SymbolPanelTest, RulerNumbersEveryRoomyMeasure) {
  // Without the second time signature the measures are all 3840 clocks long. The range then holds
  // four measures over 1000 lane pixels: 250 a measure and 62.5 a beat.
  track_.score_.time_signature_track_->RemoveEvent(1, nullptr);
  auto panel = MakePanel();
  panel->setSize(1078, 96);
  main_.display_start_ = 3840;
  main_.display_end_ = 19200;
  const auto lines = OpsOf(*panel, Kind::kFill, 20);
  const auto numbers = Texts(*panel, juce::Label::textColourId);
  // Lines stand at the starts of measures 2 to 5; the measure that would start at the right end,
  // clock 19200, gets none. A line is one pixel wide and centred, hence the 0.5 subtracted from x.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_FLOAT_EQ(lines[0].area.getX(), 77.5f);
  EXPECT_FLOAT_EQ(lines[0].area.getHeight(), 96.0f);
  EXPECT_FLOAT_EQ(lines[1].area.getX(), 78.0f + 250.0f - 0.5f);
  // Measure numbers, then the headers of the three visible lanes.
  EXPECT_EQ(numbers, (std::vector<juce::String>{"2", "3", "4", "5", "Tempo", "Key", "Dynamics"}));
  // Beat ticks stand in the lower 30 % of the ruler and of each visible row.
  const auto ticks = OpsOf(*panel, Kind::kFill, 21);
  // Four measures have three inner beats apiece, which gives 12, and a beat is drawn in four rows:
  // the ruler and three lanes. The four ticks of one beat follow each other, so ticks[3] is the
  // first beat in the bottom row.
  ASSERT_EQ(ticks.size(), 12u * 4u);
  EXPECT_FLOAT_EQ(ticks[0].area.getY(), 0.7f * 24.0f);
  EXPECT_FLOAT_EQ(ticks[3].area.getY(), 72.0f + 0.7f * 24.0f);
  EXPECT_FLOAT_EQ(ticks[0].area.getX(), 78.0f + 62.5f - 0.5f);
}

TEST_F(SymbolPanelTest, NarrowBeatsNumberEveryFifthMeasureOfEachSegment) {
  auto panel = MakePanel();
  panel->setSize(1078, 96);
  main_.display_start_ = 0;
  // Four measures of 3840 clocks, then twenty of 2880 from clock 15360. That is 76 beats in 1000
  // pixels, about 13 pixels a beat, too narrow to number each measure.
  main_.display_end_ = 15360 + 2880 * 20;
  std::vector<juce::String> numbers = Texts(*panel, juce::Label::textColourId);
  // Drops the three lane headers, which are painted in the same colour after the numbers.
  numbers.resize(numbers.size() - 3);
  // Counting starts again at a time signature: measure 5 opens the second segment and is numbered
  // as its first, then 10, 15 and 20 follow. The measure lines are not thinned out: 4 + 20 = 24.
  EXPECT_EQ(numbers, (std::vector<juce::String>{"1", "5", "10", "15", "20"}));
  EXPECT_EQ(OpsOf(*panel, Kind::kFill, 20).size(), 24u);
}

TEST_F(SymbolPanelTest, HiddenLanesLeaveTheirLetters) {
  auto panel = MakePanel();
  panel->setSize(1078, 96);
  main_.display_start_ = 3840;
  main_.display_end_ = 19200;
  panel->GetKeyLane().setVisible(false);
  // The beat lane is hidden by default and must be shown here, or its time signature inside the
  // range would leave a letter as well.
  panel->GetBeatLane().setVisible(true);
  // Am at 7680 opens measure 3, at x 78 + 250.
  auto letters = OpsOf(*panel, Kind::kText, 0);
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0].text, "K");
  const float numberWidth = juce::Font("Arial", 15.0f, juce::Font::plain).getStringWidthFloat("3");
  EXPECT_FLOAT_EQ(letters[0].area.getX(), 78.0f + 250.0f + 5.0f + numberWidth + 5.0f);
  EXPECT_TRUE(letters[0].bold);

  // In a beat without a number the letters start at x + 5; several hidden lanes in lane order.
  track_.score_.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(8700, 100.0), nullptr);
  track_.score_.key_track_->AddEvent(KeyTrack::CreateKeyMark(8640, 0, 1), nullptr);
  track_.score_.dynamics_track_.AddEvent(DynamicsTrack::CreateSuddenDynamicsMark(8641, 3), nullptr);
  panel->GetTempoLane().setVisible(false);
  panel->GetDynamicsLane().setVisible(false);
  letters = OpsOf(*panel, Kind::kText, 0);
  std::vector<juce::String> texts;
  for (const auto& op : letters) texts.push_back(op.text);
  // Dynamics f at 3840, Am at 7680, the three new marks in the beat at 8640, tempo 90 at 9600.
  ASSERT_EQ(texts, (std::vector<juce::String>{"D", "K", "TKD", "T"}));
  EXPECT_FLOAT_EQ(letters[2].area.getX(), 78.0f + 4.0f * 62.5f + 62.5f + 5.0f);

  // Too narrow for the letters: a dot.
  main_.display_end_ = 3840 + 960 * 60;
  const auto dots = OpsOf(*panel, Kind::kDot, 0);
  EXPECT_FALSE(dots.empty());
  EXPECT_FLOAT_EQ(dots[0].area.getWidth(), 5.0f);
  EXPECT_FLOAT_EQ(dots[0].area.getY(), 9.5f);
}

TEST_F(SymbolPanelTest, AllLanesHiddenLeavesTheRulerAndNoHeaders) {
  auto panel = MakePanel();
  for (SubMusicalSymbolPanel* lane : {&panel->GetTempoLane(), &panel->GetKeyLane(), &panel->GetDynamicsLane()})
    lane->setVisible(false);
  EXPECT_TRUE(OpsOf(*panel, Kind::kOutline, 21).empty());
  const auto ticks = OpsOf(*panel, Kind::kFill, 21);
  ASSERT_FALSE(ticks.empty());
  for (const auto& tick : ticks) EXPECT_LT(tick.area.getY(), 24.0f);
  EXPECT_FALSE(OpsOf(*panel, Kind::kFill, 20).empty());
}

TEST_F(SymbolPanelTest, HoverLineStaysInTheLaneArea) {
  auto panel = MakePanel();
  const auto line = panel->HoverLine(78 + 150);
  ASSERT_EQ(line.size(), 1u);
  // Pixel 150 is clock 1500, and the nearest quarter is 1920, at pixel 192. In the header column
  // the position counts as the start of the range, so a line is still drawn there.
  EXPECT_FLOAT_EQ(line[0].area.getX(), 78.0f + 192.0f - 0.5f);
  EXPECT_EQ(line[0].colourId, 26);
  EXPECT_EQ(panel->HoverLine(10).size(), 1u);
  // Snapped to a whole note, the right end falls on the edge.
  control_.SetQuantization(0);
  EXPECT_TRUE(panel->HoverLine(78 + kWidth - 10).empty());
  main_.display_end_ = 0;
  EXPECT_TRUE(panel->HoverLine(300).empty());
}

TEST_F(SymbolPanelTest, RulerSurvivesDegenerateTimeSignaturesAndSizes) {
  TimeSignatureTrack& beats = *track_.score_.time_signature_track_;
  ASSERT_TRUE(beats.ChangeEvent(1, TimeSignatureTrack::CreateBeatMark(15360, 2, 7680), nullptr));
  auto panel = MakePanel();
  const auto lines = OpsOf(*panel, Kind::kFill, 20);
  // The four lines are those at 0, 3840, 7680 and 11520. The changed signature starts at 15360,
  // pixel 1536, and must add no line and not keep the painting from ending.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_LT(lines.back().area.getX(), 78.0f + 1536.0f);

  main_.display_end_ = main_.display_start_;
  EXPECT_TRUE(OpsOf(*panel, Kind::kFill, 20).empty());
  // Lane headers do not depend on the range, so the three visible lanes keep theirs when there is
  // no grid to draw.
  EXPECT_EQ(OpsOf(*panel, Kind::kOutline, 21).size(), 3u);
  main_.display_end_ = 19200;
  panel->setSize(60, 96);
  EXPECT_TRUE(OpsOf(*panel, Kind::kFill, 20).empty());
  EXPECT_TRUE(panel->HoverLine(30).empty());
}

TEST_F(SymbolPanelTest, SnapshotOfThePanel) {
  auto panel = MakePanel(true, true, false);
  panel->setSize(78 + 960, 24 * 4);
  panel->GetKeyLane().setVisible(false);
  panel->GetBeatLane().setVisible(true);
  panel->UpdateLayout();
  panel->UpdateDisplayRange();
  LabelOf(panel->GetDynamicsLane(), 1).selected = true;
  juce::Image image(juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
  {
    // The Graphics object gets its own block so that drawing is finished before the image is read.
    juce::Graphics g(image);
    panel->paintEntireComponent(g, true);
  }
  const juce::Image written = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "musical_symbol_panel.png");
  ASSERT_TRUE(written.isValid());
  // Both points are at ruler height, one in the header column and one to the right of it, and must
  // have different background colours.
  EXPECT_EQ(written.getPixelAt(40, 10), look_and_feel_.findColour(15));
  EXPECT_EQ(written.getPixelAt(78 + 10, 10), look_and_feel_.findColour(16));
}

}  // namespace
