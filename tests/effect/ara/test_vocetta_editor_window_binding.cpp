// The effect's editor window follows the host selection: which track it shows, rebinding with each track's
// editor state saved and restored, a destroyed track, and the editor state read back from a track.
#include <latch>
#include <thread>

#include <gtest/gtest.h>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "tests/effect/ara/vocetta_editor_window_rig.h"

namespace dwtest {
namespace {

using Window = VocettaAudioProcessorEditor;

// Checks the whole binding at once: the window names the track, is registered on it both as
// command listener and as ARA listener, and has a panel controller exactly when there is a track.
// For a null track the listener part holds trivially, so tests that care whether the previous
// track was let go check that separately.
bool Bound(Window& window, VocettaRegionSequence* track) {
  const bool listening = track == nullptr || (track->HasCommandListener(&window) && track->hasListener(&window));
  const bool content = (window.GetPanelController() != nullptr) == (track != nullptr);
  return window.GetRegionSequence() == track && listening && content;
}

// Tries the choice first on hand-built selections, then through the host. Regions are searched
// before tracks and the first region with a usable track wins, so {region_b_} with {a_} gives B.
// Tracks count only when no region yields one, and an empty selection gives null.
TEST_F(EditorWindowTest, TheSelectionNamesTheTrackOfItsFirstRegionElseItsFirstTrack) {
  struct Case {
    const char* name;
    std::vector<dwara::ARAPlaybackRegion*> regions;
    std::vector<dwara::ARARegionSequence*> tracks;
    VocettaRegionSequence* chosen;
  };
  const Case cases[] = {
      {"regions of A then B", {region_a_, region_b_}, {}, a_},
      {"a region wins over an earlier track", {region_b_}, {a_}, b_},
      {"only a track", {}, {c_, a_}, c_},
      {"a region without a track is skipped", {nullptr, region_b_}, {}, b_},
      {"no region with a track: the first track", {nullptr}, {c_}, c_},
      {"nothing", {}, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Window::ChooseRegionSequence(dwara::ViewSelection(c.regions, c.tracks)), c.chosen);
  }

  // A region on a track this plug-in does not model is passed over, through the host's own selection too.
  dwara::ARARegionSequence foreign(nullptr, 999);
  // The region lies on a plain ARA sequence rather than a VocettaRegionSequence, so it must be
  // passed over just as the null region was: with region_b_ after it the choice is B, and with
  // only tracks left {&foreign, c_} gives C.
  dwara::ARAPlaybackRegion& elsewhere = host_->AddRegion(foreign, host_->AddRecording(48000.0, 1, 1.0), 0.0, 1.0);
  EXPECT_EQ(Window::ChooseRegionSequence(dwara::ViewSelection({&elsewhere, region_b_}, {})), b_);
  EXPECT_EQ(Window::ChooseRegionSequence(dwara::ViewSelection({&elsewhere}, {&foreign, c_})), c_);
  host_->Select({&elsewhere, region_b_});
  EXPECT_TRUE(Bound(OpenWindow(), b_));
  // The sequence this region refers to is a local of this test, while the host lives in the
  // fixture. The selection is emptied first, then the region removed, so that neither is left
  // pointing at something destroyed.
  host_->Select({});
  host_->RemoveRegion(elsewhere);
}

TEST_F(EditorWindowTest, OpensOnTheSelectedTrackAndListensToIt) {
  // B's region comes first although A is selected too, so A must not gain the window as a
  // listener.
  host_->Select({region_b_, region_a_});
  Window& window = OpenWindow();
  EXPECT_TRUE(Bound(window, b_));
  EXPECT_EQ(window.GetPanelController()->getBounds(), window.getLocalBounds());
  EXPECT_TRUE(window.GetPanelController()->effect_);
  EXPECT_FALSE(a_->HasCommandListener(&window));

  // The window's places in the lists, taken while it lives.
  ProcessorCommandIDListener* commands = &window;
  // Each listener base can sit at its own address inside the window, so the conversions are made
  // before the window is deleted. Afterwards the pointers serve only as keys to search the lists
  // and are not dereferenced here.
  dwara::ARARegionSequenceListener* track = &window;
  dwara::ARAEditorView::Listener* view = &window;
  windows_.clear();
  EXPECT_FALSE(b_->HasCommandListener(commands));
  EXPECT_FALSE(b_->hasListener(track));
  EXPECT_FALSE(processor_->getEditorView()->hasListener(view));
}

TEST_F(EditorWindowTest, WithoutASelectionTheWindowStaysEmpty) {
  Window& window = OpenWindow();
  EXPECT_TRUE(Bound(window, nullptr));
  EXPECT_FALSE(HasContent(window));
  // Even an empty window has to listen to the editor view, since that is how a later selection
  // reaches it.
  EXPECT_TRUE(processor_->getEditorView()->hasListener(&window));
}

TEST_F(EditorWindowTest, EachTrackKeepsItsOwnEditorStateAcrossSelections) {
  // A ValueTree is a handle on shared data, so appending to this one changes the track's own tree.
  // The size stored here must have no effect when the window opens and must be gone after the
  // first save.
  juce::ValueTree stateOfA = a_->GetStateInformationTree();
  stateOfA.appendChild(
      juce::ValueTree(TAG_EDITOR, {{ATTRIBUTE_EDITOR_WIDTH, 1280}, {ATTRIBUTE_EDITOR_HEIGHT, 800}}), nullptr);
  host_->Select({region_a_});
  Window& window = OpenWindow();
  ASSERT_TRUE(Bound(window, a_));
  // Set without notification, the zoom triggers no save. It exists only in the slider until the
  // window itself writes A's state, which the checks below rely on.
  ControllerOf(window).ViewParts().horizontal_zoom.setValue(20.0, juce::dontSendNotification);
  PanelController* first = window.GetPanelController();

  host_->Select({region_a_}, {b_});  // the same track: nothing is rebuilt
  EXPECT_EQ(window.GetPanelController(), first);
  EXPECT_FALSE(EditorElement(*a_, "MainPanelStatus").isValid());

  // Leaving A is what saves it: the 20.0 held by the slider appears in A's tree, while B, which
  // has nothing stored, starts from the default 5.0.
  host_->Select({}, {b_});
  EXPECT_TRUE(Bound(window, b_));
  EXPECT_FALSE(a_->HasCommandListener(&window));
  EXPECT_FALSE(a_->hasListener(&window));
  EXPECT_FALSE(EditorElement(*a_, "SongEditor").isValid());
  for (const char* type : {"ControlPanelStatus", "AdjustToolBarStatus", "MainPanelStatus", "PanelControllerStatus"})
    EXPECT_TRUE(EditorElement(*a_, type).isValid()) << type;
  EXPECT_DOUBLE_EQ(EditorElement(*a_, "MainPanelStatus")["ScaleX_V2"], 20.0);
  EXPECT_DOUBLE_EQ(HorizontalZoom(window), 5.0) << "B's own, default zoom";
  EXPECT_EQ(window.getWidth(), 720) << "no size is restored";
  ControllerOf(window).ViewParts().horizontal_zoom.setValue(40.0, juce::dontSendNotification);

  // Going back proves both directions: B's 40.0 is written out as the window leaves it, and A's
  // 20.0 is read in again for the newly built controller.
  host_->Select({region_a_});
  EXPECT_TRUE(Bound(window, a_));
  EXPECT_DOUBLE_EQ(HorizontalZoom(window), 20.0);
  EXPECT_DOUBLE_EQ(EditorElement(*b_, "MainPanelStatus")["ScaleX_V2"], 40.0);

  // An empty selection takes the window through the unbound state, so B's 40.0 can only come back
  // from B's tree and not from a controller that was kept.
  host_->Select({});
  EXPECT_TRUE(Bound(window, nullptr));
  EXPECT_FALSE(HasContent(window));
  host_->Select({region_b_});
  EXPECT_TRUE(Bound(window, b_));
  EXPECT_DOUBLE_EQ(HorizontalZoom(window), 40.0);
  EXPECT_EQ(window.GetPanelController()->getBounds(), window.getLocalBounds());
}

TEST_F(EditorWindowTest, TheShownTrackDestroyedEmptiesTheWindowWithoutSaving) {
  host_->Select({region_a_, region_b_});
  Window& window = OpenWindow();
  ASSERT_TRUE(Bound(window, a_));
  // An unsaved change, so that a save made during the destruction would leave a MainPanelStatus
  // element behind in A's tree.
  ControllerOf(window).ViewParts().horizontal_zoom.setValue(20.0, juce::dontSendNotification);
  const juce::ValueTree stateOfA = a_->GetStateInformationTree();  // the same tree, kept alive here
  // A deep copy, because a second handle would follow later changes and compare equal whatever was
  // written. It shows that A's state does not end up in B either.
  const juce::ValueTree before = b_->GetStateInformationTree().createCopy();

  host_->RemoveTrack(*a_);
  a_ = nullptr;
  // Region B is still selected, yet the window does not move on to it by itself; it stays empty
  // until the next notice makes it read the selection.
  EXPECT_TRUE(Bound(window, nullptr));
  EXPECT_FALSE(HasContent(window));
  EXPECT_FALSE(stateOfA.getChildWithName("MainPanelStatus").isValid());
  EXPECT_TRUE(b_->GetStateInformationTree().isEquivalentTo(before));

  // The hidden-tracks notice re-reads the selection, which now names B only.
  host_->HideTracks({c_});
  EXPECT_TRUE(Bound(window, b_));
}

// Editor state written into A's tree, then applied through the state-loaded command.
class EditorStateTest : public EditorWindowTest {
 protected:
  // A listener of the controller's panel display, counting notices.
  struct PanelNotices : ControlPanelStatus::DisplayPanelListener {
    void MainOrSubPanelChanged(const ControlPanelStatus&) override { ++count; }
    int count = 0;
  };

  void SetUp() override {
    EditorWindowTest::SetUp();
    // A is selected before a window exists, so OpenWindow binds to it at once and applies whatever
    // the test has stored by then.
    host_->Select({region_a_});
  }

  // Replaces the element of the same type. Lookup by name returns the first match, so an older
  // element left in place would hide the new one. If there is none, the lookup gives an invalid
  // tree and the removal does nothing.
  void Store(const juce::ValueTree& element) {
    juce::ValueTree state = a_->GetStateInformationTree();
    state.removeChild(state.getChildWithName(element.getType()), nullptr);
    state.appendChild(element, nullptr);
  }
};

TEST_F(EditorStateTest, TheStateIsReadWithoutASizeElementAndSetsNoSize) {
  Store(juce::ValueTree("MainPanelStatus", {{"ScaleX", 0.5}, {"TempoPanel", false}}));
  Window& window = OpenWindow();
  // ScaleX is not interchangeable with ScaleX_V2: a ScaleX of 0.5 gives a zoom of 2.0, whereas the
  // other tests expect a ScaleX_V2 value to arrive unchanged.
  EXPECT_DOUBLE_EQ(HorizontalZoom(window), 2.0);
  EXPECT_FALSE(ControllerOf(window).tempo_button_.getToggleState());
  EXPECT_EQ(window.getWidth(), 720);
  EXPECT_EQ(window.getHeight(), 430);
}

TEST_F(EditorStateTest, ASubPanelMaskNamingOnlyTheScoreTellsTheListenersOnceAndNoMaskNobody) {
  Window& window = OpenWindow();
  ControlPanelStatus& status = ControllerOf(window).control_panel_status_;
  struct Case {
    int mask;
    int notices;
  };
  // Both masks leave the six panels below hidden, so the count of notices is what tells them
  // apart: one for mask 1, none for mask 0.
  for (const Case& c : {Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.mask);
    PanelNotices notices;
    status.display_panel_listeners_.add(&notices);
    Store(juce::ValueTree("AdjustToolBarStatus", {{"SubPanel", c.mask}}));
    window.handleCommandMessage(ProcessorCommandIDs::STATE_LOADED);
    // The counter is a local of this loop pass, so it leaves the listener list before it is
    // destroyed.
    status.display_panel_listeners_.remove(&notices);
    EXPECT_EQ(notices.count, c.notices);
    for (const int panel : {1, 6, 7, 8, 9, 12}) EXPECT_FALSE(*status.ShownFlag(panel)) << panel;
  }
}

TEST_F(EditorStateTest, RestoringNeverSavesTheStateBack) {
  Window& window = OpenWindow();
  PanelController& controller = ControllerOf(window);
  int saves = 0;
  // The original callback is copied before being replaced, so the wrapper counts each request and
  // still performs the real save.
  std::function<void()> save = controller.plugin_state_changed_callback_;
  ASSERT_TRUE(save);
  controller.plugin_state_changed_callback_ = [&saves, save] {
    ++saves;
    save();
  };
  Store(juce::ValueTree("MainPanelStatus", {{"ScaleX_V2", 30.0}, {"ScaleY", 0.3}}));
  Store(juce::ValueTree("PanelControllerStatus", {{"TempoPanel", false}, {"LyricPanel", true}}));
  Store(juce::ValueTree("ControlPanelStatus", {{"EditTool", 2}}));

  window.handleCommandMessage(ProcessorCommandIDs::STATE_LOADED);
  EXPECT_EQ(saves, 0);
  EXPECT_DOUBLE_EQ(HorizontalZoom(window), 30.0);
  EXPECT_EQ(controller.control_panel_status_.edit_tool_, 2);
  EXPECT_TRUE(controller.lyric_button_.getToggleState());

  // Afterwards a change saves again, and the saved state drops the instrument's size element.
  Store(juce::ValueTree("SongEditor", {{"EditorWidth", 1280}}));
  // Synchronous notification runs the slider's listeners before setValue returns, so the save can
  // be checked on the next line without dispatching messages.
  controller.ViewParts().horizontal_zoom.setValue(12.0, juce::sendNotificationSync);
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(EditorElement(*a_, "SongEditor").isValid());
  EXPECT_DOUBLE_EQ(EditorElement(*a_, "MainPanelStatus")["ScaleX_V2"], 12.0);
}

// The slider holds 25.0 and the tree a newer 30.0 whose command is still queued. Writing the
// slider's value back, on request or on closing, would destroy the loaded state, so both saves
// have to leave 30.0 alone.
TEST_F(EditorStateTest, ALoadedStateWaitingToBeAppliedIsNeitherSavedOverNorLostOnClosing) {
  Window& window = OpenWindow();
  PanelController& controller = ControllerOf(window);
  controller.ViewParts().horizontal_zoom.setValue(25.0, juce::dontSendNotification);
  Store(juce::ValueTree("MainPanelStatus", {{"ScaleX_V2", 30.0}}));
  a_->PostCommandMessageToEditor(ProcessorCommandIDs::STATE_LOADED);  // applied once the message arrives
  controller.plugin_state_changed_callback_();                        // a save asked for meanwhile
  EXPECT_DOUBLE_EQ(EditorElement(*a_, "MainPanelStatus")["ScaleX_V2"], 30.0);
  windows_.clear();
  EXPECT_DOUBLE_EQ(EditorElement(*a_, "MainPanelStatus")["ScaleX_V2"], 30.0);
  // The queued command outlives its window and must then be dropped, so nothing is recorded as
  // handled.
  DispatchPendingMessages();
  EXPECT_TRUE(handled_.empty());
}

TEST_F(EditorStateTest, ClosingTheWindowSavesTheShownTracksState) {
  Window& window = OpenWindow();
  ControllerOf(window).ViewParts().horizontal_zoom.setValue(25.0, juce::dontSendNotification);
  windows_.clear();
  EXPECT_DOUBLE_EQ(EditorElement(*a_, "MainPanelStatus")["ScaleX_V2"], 25.0);
}

// The host's thread restores the track while the window saves and reads its editor state: each sees the
// track's tree whole, before or after a restore.
TEST_F(EditorStateTest, SavingAndReadingTheEditorStateWhileTheHostRestoresOffTheMessageThreadSeeOneWholeTree) {
  Window& window = OpenWindow();
  PanelController& controller = ControllerOf(window);
  const juce::MemoryBlock states[] = {Bytes(juce::ValueTree(TAG_PLUGIN_ROOT, {{"Take", 1}})),
                                      Bytes(juce::ValueTree(TAG_PLUGIN_ROOT, {{"Take", 2}}))};
  const VoiceCatalogue& catalogue = controller_->GetVoiceCatalogue();
  // Holds both threads until each is ready, so that the two loops overlap instead of one finishing
  // before the other starts.
  std::latch start(2);
  std::thread host([&] {
    start.arrive_and_wait();
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(a_->RestoreStateInformation(states[i % 2], catalogue));
  });
  start.arrive_and_wait();
  for (int i = 0; i < 50; ++i) {
    controller.plugin_state_changed_callback_();
    window.LoadStateInformation();
  }
  // The thread uses locals of this test by reference, so it has to end before they do, and the
  // final value is settled only after its last restore.
  host.join();
  DispatchPendingMessages();
  // The last pass has i = 49 and 49 % 2 = 1, so states[1] with Take 2 is restored last. The
  // window's saves add editor elements but must not bring back an older root.
  EXPECT_EQ(a_->GetStateInformationTree()["Take"], juce::var(2));
}

}  // namespace
}  // namespace dwtest
