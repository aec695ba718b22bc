/*
 * Checks the editor of a singer track: how it opens, restores its state from the track's state
 * tree, writes it back on closing and reacts to the track's commands. Most tests build it through
 * MakeEditor() and reach its buttons and panels through GetController(). The processor outlives
 * the editor, so a second editor can show what the first one left behind. The last tests create
 * the editor through the installed factory, host it in an EditorPanel and paint it into an image.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "standalone/arrangement/editor_panel.h"
#include "standalone/arrangement/singer_editor.h"
#include "tests/standalone/arrangement/singer_editor_rig.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_snapshot.h"

namespace {

class SingerEditorWindowTest : public dwtest::SingerEditorTest {
 protected:
  std::unique_ptr<SingerEditor> MakeEditor() {
    // A track is made only if the test has none yet. A test that wants its own notes or stored
    // state calls MakeTrack() first, and reopening an editor keeps the same track.
    if (processor_ == nullptr) MakeTrack();
    return std::make_unique<SingerEditor>(*processor_, command_manager_, transport_);
  }

  // Editor state nodes that switch the lyric button on.
  void StoreLyricPanelState(bool withMarker) {
    juce::ValueTree& state = processor_->GetStateTree();
    // The TAG_EDITOR child is what marks the tree as editor state; the panel status below is the
    // same with and without it.
    if (withMarker) state.appendChild(juce::ValueTree(TAG_EDITOR), nullptr);
    state.appendChild(juce::ValueTree(TAG_PANEL_CONTROLLER_STATUS, {{ATTRIBUTE_LYRIC_PANEL, true}}), nullptr);
  }
};

TEST_F(SingerEditorWindowTest, OpensAtItsDefaultSizeFilledByTheController) {
  std::unique_ptr<SingerEditor> editor = MakeEditor();
  EXPECT_EQ(editor->getWidth(), 1024);
  EXPECT_EQ(editor->getHeight(), 576);
  juce::ComponentBoundsConstrainer* limits = editor->getConstrainer();
  ASSERT_NE(limits, nullptr);
  EXPECT_EQ(limits->getMinimumWidth(), 720);
  EXPECT_EQ(limits->getMinimumHeight(), 400);
  EXPECT_EQ(limits->getMaximumWidth(), 32768);
  EXPECT_EQ(limits->getMaximumHeight(), 32768);
  EXPECT_TRUE(editor->isResizable());
  ASSERT_NE(editor->GetController(), nullptr);
  EXPECT_EQ(editor->GetController()->getBounds(), editor->getLocalBounds());
  // The editor registers itself for the track's commands while it is being built.
  EXPECT_TRUE(processor_->HasCommandListener(editor.get()));
}

TEST_F(SingerEditorWindowTest, RestoresOnlyATreeMarkedAsEditorState) {
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked);
    // Each round starts with a new track, so the nodes stored in the unmarked round cannot leak
    // into the marked one. The editor of a round is destroyed at the end of its block, before its
    // processor is replaced.
    MakeTrack();
    StoreLyricPanelState(marked);
    std::unique_ptr<SingerEditor> editor = MakeEditor();
    EXPECT_EQ(editor->GetController()->lyric_button_.getToggleState(), marked);
    EXPECT_EQ(editor->GetController()->lyric_editor_->isVisible(), marked);
  }
}

TEST_F(SingerEditorWindowTest, ClosingWritesTheStateIntoTheTrack) {
  std::unique_ptr<SingerEditor> editor = MakeEditor();
  dwtest::Click(editor->GetController()->beat_button_);
  // The argument is an index into the grid list, while the tree keeps the entry's id: index 0 is
  // stored and restored as 1.
  editor->GetController()->control_panel_status_.SetQuantization(0);
  // Kept only as an address to look up after the editor is gone; it must not be dereferenced.
  SingerEditor* closed = editor.get();
  editor.reset();
  // If the closed editor stayed in the list, the processor would send its next command to a
  // destroyed object.
  EXPECT_FALSE(processor_->HasCommandListener(closed));
  const juce::ValueTree& state = processor_->GetStateTree();
  const juce::ValueTree size = state.getChildWithName(TAG_EDITOR);
  EXPECT_EQ(static_cast<int>(size[ATTRIBUTE_EDITOR_WIDTH]), 1024);
  EXPECT_EQ(static_cast<int>(size[ATTRIBUTE_EDITOR_HEIGHT]), 576);
  EXPECT_TRUE(static_cast<bool>(state.getChildWithName(TAG_PANEL_CONTROLLER_STATUS)[ATTRIBUTE_BEAT_PANEL]));
  EXPECT_EQ(static_cast<int>(state.getChildWithName(TAG_CONTROL_PANEL_STATUS)[ATTRIBUTE_QUANTIZATION]), 1);

  // The next editor of the track opens as this one closed.
  editor = MakeEditor();
  EXPECT_TRUE(editor->GetController()->beat_button_.getToggleState());
  EXPECT_EQ(editor->GetController()->control_panel_status_.quantization_.id, 1);
}

TEST_F(SingerEditorWindowTest, StateCarriesFromOneTracksEditorToAnothers) {
  std::unique_ptr<SingerEditor> first = MakeEditor();
  dwtest::Click(first->GetController()->lyric_button_);
  first->GetController()->control_panel_status_.SetAsMainPanel(8);
  juce::ValueTree carried("LastEditorState");
  // Collected while the editor is still open, into a tree that is separate from the track's own
  // state.
  first->AddStateInformation(carried);
  first.reset();

  // The first editor was closed above because it refers to the processor that is replaced here.
  MakeTrack();
  std::unique_ptr<SingerEditor> second = MakeEditor();
  // A deep copy, so that removing the marker leaves the carried tree whole for the second load.
  juce::ValueTree unmarked = carried.createCopy();
  unmarked.removeChild(unmarked.getChildWithName(TAG_EDITOR), nullptr);
  // Without the marker the whole tree is ignored, although the lyric panel's setting is still in
  // it.
  second->LoadStateInformation(unmarked);
  EXPECT_FALSE(second->GetController()->lyric_button_.getToggleState());
  second->LoadStateInformation(carried);
  EXPECT_TRUE(second->GetController()->lyric_button_.getToggleState());
  EXPECT_EQ(second->GetController()->control_panel_status_.main_panel_, 8);
}

TEST_F(SingerEditorWindowTest, LoadedTrackStateIsRestoredOnTheMessageThread) {
  std::unique_ptr<SingerEditor> editor = MakeEditor();
  // Stored after the editor opened, so its construction cannot have picked the state up.
  StoreLyricPanelState(true);
  processor_->PostCommandMessageToEditor(ProcessorCommandIDs::STATE_LOADED);
  // Posting alone changes nothing; the state is read when the message is dispatched.
  EXPECT_FALSE(editor->GetController()->lyric_button_.getToggleState());
  dwtest::DispatchPendingMessages();
  EXPECT_TRUE(editor->GetController()->lyric_button_.getToggleState());
}

// The audio thread's position notice reaches the editor in the track's poll itself: the refresh of the position
// display is under way before any message is dispatched.
TEST_F(SingerEditorWindowTest, APositionNoticeReachesTheEditorInThePoll) {
  std::unique_ptr<SingerEditor> editor = MakeEditor();
  // Runs whatever opening the editor has queued, so that the timer can only be started by the
  // notice below.
  dwtest::DispatchPendingMessages();
  ASSERT_FALSE(editor->GetController()->isTimerRunning());
  processor_->PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  // Publishing only records the command and this call delivers it. No message is dispatched
  // between here and the check, which therefore fails if the editor merely queues the notice.
  processor_->DeliverPublishedCommands();
  EXPECT_TRUE(editor->GetController()->isTimerRunning());
}

TEST_F(SingerEditorWindowTest, MessagesPostedFromAnotherThreadAfterCloseAreDropped) {
  std::unique_ptr<SingerEditor> editor = MakeEditor();
  StoreLyricPanelState(true);
  std::thread poster([&editor] { editor->CommandRecieved(ProcessorCommandIDs::STATE_LOADED); });
  // Joining first makes sure that the message was posted while the editor still existed.
  poster.join();
  editor.reset();
  // Copied after closing, which writes to the tree itself, so that any difference found later
  // comes from the dispatched message.
  const juce::ValueTree written = processor_->GetStateTree().createCopy();
  dwtest::DispatchPendingMessages();
  EXPECT_TRUE(processor_->GetStateTree().isEquivalentTo(written));
}

TEST_F(SingerEditorWindowTest, InstalledFactoryMakesTheTracksEditor) {
  MakeTrack();
  SingerEditor::InstallEditorFactory();
  // The caller owns the returned editor.
  std::unique_ptr<juce::AudioProcessorEditor> editor(processor_->createEditorIfNeeded());
  EXPECT_NE(dynamic_cast<SingerEditor*>(editor.get()), nullptr);
  editor.reset();
  // The factory is set for the class, not for one processor, so it has to be cleared or later
  // tests would inherit it.
  SingerProcessor::SetEditorFactory(nullptr);
}

TEST_F(SingerEditorWindowTest, EditorPanelShowsATrackNodesEditorAndKeepsItsStateOnSwitch) {
  MakeTrack();
  SingerEditor::InstallEditorFactory();
  juce::AudioProcessorGraph graph;
  // Taken before the move below, after which processor_ is empty and the graph's node owns the
  // track.
  SingerProcessor& track = *processor_;
  const juce::AudioProcessorGraph::Node::Ptr node = graph.addNode(std::move(processor_));
  EditorPanel panel;
  panel.setSize(800, 500);
  bool changed = false;
  panel.SetEditor(node, changed);
  auto* editor = dynamic_cast<SingerEditor*>(panel.GetEditor());
  ASSERT_NE(editor, nullptr);
  // The panel's size replaces the default size of 1024 x 576, and the width of 800 is what ends up
  // in the track's state.
  EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 800, 500));
  EXPECT_TRUE(track.HasCommandListener(editor));
  // This click switches the key panel off, so a restored editor can be told from a fresh one.
  dwtest::Click(editor->GetController()->key_button_);

  panel.SetEditor(nullptr, changed);
  EXPECT_TRUE(changed);
  // Removing the editor from the panel also destroys it. The old pointer is invalid from here on
  // and is fetched again after the next SetEditor().
  EXPECT_EQ(track.getActiveEditor(), nullptr);
  const juce::ValueTree& state = track.GetStateTree();
  EXPECT_EQ(static_cast<int>(state.getChildWithName(TAG_EDITOR)[ATTRIBUTE_EDITOR_WIDTH]), 800);
  EXPECT_FALSE(static_cast<bool>(state.getChildWithName(TAG_PANEL_CONTROLLER_STATUS)[ATTRIBUTE_KEY_PANEL]));

  panel.SetEditor(node, changed);
  editor = dynamic_cast<SingerEditor*>(panel.GetEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->GetController()->key_button_.getToggleState());
  panel.SetEditor(nullptr, changed);
  SingerProcessor::SetEditorFactory(nullptr);
}

TEST_F(SingerEditorWindowTest, SnapshotOfTheEditorOverAShortSong) {
  // The first note starts at tick 3840, one 4/4 measure in, which keeps the first bar free.
  MakeTrack({dwtest::Note(3840, 960, "la"), dwtest::Note(4800, 480, "li"), dwtest::Note(5280, 1440, "lu")});
  ASSERT_TRUE(node_->GetScore().tempo_track_->AddEvent(TempoTrack::CreateTempoMark(0, 128.0), nullptr));
  SetPlayPosition(0.0);
  std::unique_ptr<SingerEditor> editor = MakeEditor();
  editor->setLookAndFeel(&look_);
  dwtest::Click(editor->GetController()->property_button_);
  dwtest::Click(editor->GetController()->beat_button_);
  editor->GetController()->control_panel_->UpdateInfoPanelStatus();

  juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
  {
    juce::Graphics g(image);
    // Paints the editor together with its children, without needing a window on screen.
    editor->paintEntireComponent(g, true);
  }
  editor->setLookAndFeel(nullptr);
  const juce::Image read = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "singer_editor.png");
  // Stops here if no picture came back, since the pixel check below needs one.
  ASSERT_TRUE(read.isValid());
  EXPECT_EQ(read.getBounds(), image.getBounds());
  // The control panel's value box is drawn in the box colour.
  EXPECT_EQ(read.getPixelAt(6, 20).getARGB(), look_.findColour(16).getARGB());
}

}  // namespace
