// The effect's editor window relays the bound track's processor commands to the message thread and reaches the
// track through its host-side operations: state, tempo following and the commands' enabled state.
#include <gtest/gtest.h>

#include <thread>

#include "app/editor/application_command_ids.h"
#include "app/panels/control_panel.h"
#include "tests/effect/ara/vocetta_editor_window_rig.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {
namespace {

using Window = VocettaAudioProcessorEditor;

TEST_F(EditorWindowTest, CommandsFromAnotherThreadArriveInOrderOnTheMessageThread) {
  host_->Select({region_a_});
  OpenWindow();
  // The 1 appears twice, so the comparison also fails if equal commands are merged.
  const std::vector<int> sent = {1, 5, 2, 12, 1, 13, 9};
  std::thread sender([&] {
    for (const int id : sent) a_->PostCommandMessageToEditor(static_cast<ProcessorCommandIDs::CommandID>(id));
  });
  // All seven commands are queued before the first is dispatched, so the order seen is that of the
  // queue and not of a race between the threads.
  sender.join();
  DispatchPendingMessages();
  EXPECT_EQ(handled_, sent);
}

// The audio thread's notices reach the window in the track's poll itself, in order, with nothing posted.
TEST_F(EditorWindowTest, AudioThreadNoticesReachTheWindowInThePollWithNothingPosted) {
  host_->Select({region_a_});
  OpenWindow();
  // Handles whatever selecting and opening have queued, so the record below holds nothing but the
  // three notices.
  DispatchPendingMessages();
  handled_.clear();
  for (const ProcessorCommandIDs::CommandID id : {ProcessorCommandIDs::UPDATE_PLAY_STATE,
                                                   ProcessorCommandIDs::UPDATE_POSITION,
                                                   ProcessorCommandIDs::SYNTHESIS_FAILED}) {
    a_->PublishCommand(id);
  }
  // The notices must be recorded before any message is dispatched, which shows that the poll calls
  // the window directly. The second check, after dispatching, would show duplicates if they had
  // been posted as well.
  a_->DeliverPublishedCommands();
  EXPECT_EQ(handled_, (std::vector<int>{5, 1, 12}));
  DispatchPendingMessages();
  EXPECT_EQ(handled_, (std::vector<int>{5, 1, 12})) << "nothing was posted besides";
}

TEST_F(EditorWindowTest, ACommandForADeletedWindowIsDropped) {
  host_->Select({region_a_});
  OpenWindow();
  std::thread sender([&] {
    for (const int id : {1, 2, 3}) a_->PostCommandMessageToEditor(static_cast<ProcessorCommandIDs::CommandID>(id));
  });
  sender.join();
  // The window goes while three commands for it are still queued. Dispatching them must not reach
  // the deleted object.
  windows_.clear();
  DispatchPendingMessages();
  EXPECT_TRUE(handled_.empty());
}

TEST_F(EditorWindowTest, ContextAndTempoSyncCommandsSetTheControllerAndLaneFlags) {
  host_->Select({region_a_});
  Window& window = OpenWindow();
  PanelController& controller = ControllerOf(window);
  MusicalSymbolPanel& lanes = controller.main_panel_->symbol_panel_;
  // Without a musical context there is no host tempo to follow, whatever the track's own sync
  // setting says.
  ASSERT_FALSE(controller.tempo_sync_available_);

  FakeMusicalContext& context = host_->AddContext();  // the track follows it and posts 10
  ASSERT_EQ(a_->GetMusicalContext(), &context);
  DispatchPendingMessages();
  EXPECT_TRUE(controller.tempo_sync_available_);
  EXPECT_TRUE(lanes.HasHostTempo());
  // The tempo lane is locked only while there is a host tempo and sync is on. The steps below go
  // through the other cases: context with sync off is editable, and so is sync on once the context
  // is removed.
  EXPECT_FALSE(lanes.GetTempoLane().IsEditable());

  a_->SetTempoSync(false);
  // The controller's flags are brought up to date when this command arrives, so the queue is
  // dispatched before they are checked.
  a_->PostCommandMessageToEditor(ProcessorCommandIDs::TEMPO_SYNC_CHANGED);
  DispatchPendingMessages();
  EXPECT_FALSE(controller.tempo_sync_on_);
  EXPECT_FALSE(lanes.FollowsHostTempo());
  // The button reads the opposite way to the flag: it is toggled on while the lanes do not follow
  // the host.
  EXPECT_TRUE(lanes.GetTempoSyncButton().getToggleState());
  EXPECT_TRUE(lanes.GetTempoLane().IsEditable());
  EXPECT_TRUE(controller.control_panel_->tempo_value_.isEditableOnDoubleClick());

  // Switched on again, the tool bar's tempo follows the host as well.
  a_->SetTempoSync(true);
  a_->PostCommandMessageToEditor(ProcessorCommandIDs::TEMPO_SYNC_CHANGED);
  DispatchPendingMessages();
  EXPECT_TRUE(controller.tempo_sync_on_);
  EXPECT_FALSE(lanes.GetTempoLane().IsEditable());
  EXPECT_FALSE(controller.control_panel_->tempo_value_.isEditableOnDoubleClick());

  host_->RemoveContext(context);
  DispatchPendingMessages();
  // The track's sync setting was left on, so it is the missing context alone that unlocks the lane
  // here.
  EXPECT_FALSE(controller.tempo_sync_available_);
  EXPECT_FALSE(lanes.HasHostTempo());
  EXPECT_TRUE(lanes.GetTempoLane().IsEditable());
}

TEST_F(EditorWindowTest, DownloadNoticesReachTheControllerOnlyWhileATrackIsBound) {
  Window& window = OpenWindow();
  window.VoiceDownloadCompleted();
  window.ImageDownloadCompleted();
  DispatchPendingMessages();  // no controller: dropped
  // The window handles both messages even when unbound; having no controller only means they go no
  // further. The handled ids are therefore the same in both halves, and the status bar text shows
  // the difference.
  EXPECT_EQ(handled_, (std::vector<int>{7, 8}));

  host_->Select({region_a_});
  handled_.clear();
  window.VoiceDownloadCompleted();
  window.ImageDownloadCompleted();
  DispatchPendingMessages();
  EXPECT_EQ(handled_, (std::vector<int>{7, 8}));
  EXPECT_TRUE(ControllerOf(window).status_bar_.GetMessageText().startsWith("Voice downloaded : "))
      << "the controller announced the voice";
}

TEST_F(EditorWindowTest, TheStateOperationsReachTheBoundTrack) {
  Window& window = OpenWindow();
  juce::MemoryBlock unbound;
  // With no track the block must stay empty, and the export to a file must report false instead of
  // claiming success for nothing.
  window.GetStateInformation(unbound);
  EXPECT_EQ(unbound.getSize(), 0u) << "no track bound";
  EXPECT_FALSE(window.GetStateInformation(juce::File::getSpecialLocation(juce::File::tempDirectory)
                                               .getChildFile("unbound.dwtrack")
                                               .getFullPathName()));

  host_->Select({region_b_});
  juce::MemoryBlock fromWindow;
  window.GetStateInformation(fromWindow);
  juce::MemoryBlock fromTrack;
  b_->GetStateInformation(fromTrack);
  // Rules out two empty blocks, which would also compare equal.
  EXPECT_GT(fromWindow.getSize(), 0u);
  EXPECT_EQ(fromWindow, fromTrack);

  const juce::File file =
      juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("window state.dwtrack");
  // Removes a file left by an earlier run, so its existence afterwards proves that this export
  // wrote it.
  file.deleteFile();
  EXPECT_TRUE(window.GetStateInformation(file.getFullPathName()));
  EXPECT_TRUE(file.existsAsFile());
  EXPECT_FALSE(window.GetStateInformation("relative.dwtrack"));

  // B's file read into A through A's window: A's song becomes B's.
  ASSERT_TRUE(SingerOf(*b_).GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
  // Exported a second time over the existing file, because the first export was made before B had
  // its note.
  EXPECT_TRUE(window.GetStateInformation(file.getFullPathName()));
  host_->Select({region_a_});
  ASSERT_EQ(SingerOf(*a_).GetScore().note_track_.events_.getNumChildren(), 0);
  // The song is replaced at once, while the window learns of it later through a posted command. B
  // keeps its single note, so the two tracks share no data.
  window.SetStateInformation(file.getFullPathName());
  EXPECT_EQ(SingerOf(*a_).GetScore().note_track_.events_.getNumChildren(), 1);
  EXPECT_EQ(SingerOf(*b_).GetScore().note_track_.events_.getNumChildren(), 1);
  handled_.clear();
  DispatchPendingMessages();
  EXPECT_EQ(handled_, (std::vector<int>{ProcessorCommandIDs::STATE_LOADED})) << "A told its window";
  file.deleteFile();

  // An imported state reaches C through C's window, and its editor state is applied once C says it loaded.
  host_->Select({}, {c_});
  // The root takes the type of C's own tree and holds just one editor element, so a zoom of 30.0
  // can only come from the import.
  juce::ValueTree imported(c_->GetStateInformationTree().getType());
  imported.appendChild(juce::ValueTree("MainPanelStatus", {{"ScaleX_V2", 30.0}}), nullptr);
  juce::MemoryBlock bytes;
  {
    // The stream may allocate more than it writes and trims the block when it is destroyed, so
    // this scope has to close before the bytes are read.
    juce::MemoryOutputStream out(bytes, false);
    imported.writeToStream(out);
  }
  // With false the stream reads straight from the block instead of copying it, so the block has to
  // outlive it.
  juce::MemoryInputStream input(bytes, false);
  handled_.clear();
  window.SetStateInformation(input);
  // The tree holds the imported value immediately; the zoom slider follows only after the queued
  // command has been dispatched.
  EXPECT_DOUBLE_EQ(EditorElement(*c_, "MainPanelStatus")["ScaleX_V2"], 30.0);
  // The import's undo step makes the controller ask for a save before the loaded state arrives: the loaded
  // editor state must survive it.
  DispatchPendingMessages();
  EXPECT_EQ(handled_, (std::vector<int>{ProcessorCommandIDs::STATE_LOADED}));
  EXPECT_DOUBLE_EQ(HorizontalZoom(window), 30.0);
}

TEST_F(EditorWindowTest, AnExportThatCannotReplaceAnExistingFileReportsFailureAndKeepsIt) {
  Window& window = OpenWindow();
  host_->Select({region_b_});
  const TempDir folder;
  const juce::File existing(folder.Write("existing.dwtrack", "old state"));
  {
    // A disk with room for no more than a few bytes.
    FileSizeLimit cap(16);
    if (!cap.Applied()) GTEST_SKIP() << "the system refused a file size limit";
    EXPECT_FALSE(window.GetStateInformation(existing.getFullPathName()));
  }
  // A failed export must not touch the target, so the old content has to be complete and not
  // truncated or partly overwritten.
  EXPECT_EQ(existing.loadFileAsString(), "old state");
  // An existing regular file stands where the folder would have to be, so this path fails without
  // any size limit.
  EXPECT_FALSE(window.GetStateInformation(existing.getFullPathName() + "/inside.dwtrack"));
  EXPECT_TRUE(window.GetStateInformation(existing.getFullPathName()));
  EXPECT_NE(existing.loadFileAsString(), "old state");
}

TEST_F(EditorWindowTest, SwitchingTempoSyncOnReadsTheHostTempoAndOffKeepsTheMarks) {
  // Sync is off before the context arrives, so the host's 150 bpm is not taken over yet and the
  // switch below has something to change.
  a_->SetTempoSync(false);
  FakeMusicalContext& context = host_->AddContext({{0.0, 0.0}, {0.4, 1.0}});  // 150 bpm
  host_->Select({region_a_});
  Window& window = OpenWindow();
  DispatchPendingMessages();
  handled_.clear();
  // Forgets the notices caused by adding the context and selecting the track, so the counts below
  // belong to the two switches alone.
  commands_[0]->received.clear();
  auto tempo = [this] {
    double bpm = 0.0;
    SingerOf(*a_).GetScore().tempo_track_->GetTempo(0, bpm);
    return bpm;
  };
  ASSERT_NE(tempo(), 150.0);

  // Switching on reads the tempo within the call: one quarter lasts 0.4 s, and 60 / 0.4 = 150. The
  // track's listener is told before the call returns too, as nothing has been dispatched by then.
  window.SetTempoSyncEnable(true);
  EXPECT_TRUE(a_->GetTempoSync());
  EXPECT_NEAR(tempo(), 150.0, 1e-6);
  EXPECT_EQ(commands_[0]->received, (std::vector<int>{ProcessorCommandIDs::TEMPO_SYNC_CHANGED}));

  // The host now stands at 60 / 0.6 = 100 bpm without having said so. If switching off read the
  // host again the mark would become 100, so finding 150 proves that it stays as it was.
  context.tempo_entries = {{0.0, 0.0}, {0.6, 1.0}};  // 100 bpm, not announced
  window.SetTempoSyncEnable(false);
  EXPECT_FALSE(a_->GetTempoSync());
  EXPECT_NEAR(tempo(), 150.0, 1e-6);
  EXPECT_EQ(commands_[0]->received.size(), 2u);
  EXPECT_EQ(commands_[0]->received.back(), ProcessorCommandIDs::TEMPO_SYNC_CHANGED);
  DispatchPendingMessages();
  // One message per switch reaches the window, and the controller ends with the latest setting,
  // off.
  EXPECT_EQ(handled_, (std::vector<int>{11, 11}));
  EXPECT_FALSE(ControllerOf(window).tempo_sync_on_);
}

TEST_F(EditorWindowTest, CommandStatesComeFromTheBoundTrackAndTheHostsView) {
  using namespace ApplicationCommandIDs;
  // Starts from a fresh info object for each query, so no flag or key press carries over from an
  // earlier command.
  auto info = [](Window& window, juce::CommandID id) {
    juce::ApplicationCommandInfo result(id);
    window.getCommandInfo(id, result);
    return result;
  };
  auto disabled = [&](Window& window, juce::CommandID id) {
    return (info(window, id).flags & juce::ApplicationCommandInfo::isDisabled) != 0;
  };
  auto ticked = [&](Window& window, juce::CommandID id) {
    return (info(window, id).flags & juce::ApplicationCommandInfo::isTicked) != 0;
  };

  Window& window = OpenWindow();
  juce::Array<juce::CommandID> all;
  window.getAllCommands(all);
  EXPECT_EQ(all.size(), 96);
  EXPECT_EQ(info(window, PLUGIN_PLAY).defaultKeypresses[0],
            juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0));
  for (const juce::CommandID id : {INSERT_MEASURE, INSERT_MEASURES, PLUGIN_SWITCH_TEMPO_SYNC})
    EXPECT_FALSE(disabled(window, id)) << id;
  // The loop relies on the tool ids being consecutive. With no track bound there is no edit tool
  // to show, so none of them may be ticked.
  for (juce::CommandID id = EDIT_SCORE; id <= SPLIT_AND_JOIN_TOOL; ++id) EXPECT_FALSE(ticked(window, id)) << id;
  EXPECT_EQ(info(window, UNDO).description, "Undo");
  // For the id 100 the window must leave the caller's info as it is, which the preset name
  // reveals.
  juce::ApplicationCommandInfo untouched(100);
  untouched.shortName = "kept";
  window.getCommandInfo(100, untouched);
  EXPECT_EQ(untouched.shortName, "kept");

  host_->Select({region_a_});
  struct Case {
    const char* name;
    std::int64_t play_state;
    bool excitation;
    bool insert_disabled;
    bool pitch_disabled;
  };
  const Case cases[] = {
      {"stopped", 0, false, false, false},
      {"playing", 1, false, true, false},
      {"excitation", 0, true, false, true},
  };
  // The two conditions are independent: playing disables only the measure insertion, excitation
  // mode only the pitch, vibrato and huskiness editing. A disabled command still reports its key
  // press.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPlayState(*a_, c.play_state);
    SingerOf(*a_).excitation_mode_ = c.excitation;
    EXPECT_EQ(disabled(window, INSERT_MEASURE), c.insert_disabled);
    EXPECT_EQ(disabled(window, INSERT_MEASURES), c.insert_disabled);
    for (const juce::CommandID id : {EDIT_PITCH, EDIT_VIBRATO, EDIT_HUSKINESS})
      EXPECT_EQ(disabled(window, id), c.pitch_disabled) << id;
    EXPECT_EQ(info(window, EDIT_PITCH).defaultKeypresses.size(), 1);
    EXPECT_TRUE(disabled(window, PLUGIN_SWITCH_TEMPO_SYNC)) << "A follows no context";
  }
  SetPlayState(*a_, 0);
  SingerOf(*a_).excitation_mode_ = false;
  // Tool 3 corresponds to LINE_TOOL, so in the tool range that one alone is ticked, together with
  // EDIT_SCORE.
  ControllerOf(window).control_panel_status_.edit_tool_ = 3;
  EXPECT_TRUE(ticked(window, EDIT_SCORE));
  for (juce::CommandID id = SELECTION_TOOL; id <= SPLIT_AND_JOIN_TOOL; ++id)
    EXPECT_EQ(ticked(window, id), id == LINE_TOOL) << id;

  // The host's tempo replaces the marks of a sung song as one undoable step.
  TestSinger& singer = SingerOf(*a_);
  ASSERT_TRUE(singer.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
  SingFakeScore(singer);
  host_->AddContext({{0.0, 0.0}, {0.4, 1.0}});
  DispatchPendingMessages();
  // The same command was disabled in the cases above; A now follows a context, which is what
  // enables it.
  EXPECT_FALSE(disabled(window, PLUGIN_SWITCH_TEMPO_SYNC));
  EXPECT_EQ(info(window, UNDO).description, "Change Mark");
  // Undoing once must move the step from the undo to the redo description, showing that the tempo
  // change was recorded under that name.
  ASSERT_TRUE(singer.Undo());
  EXPECT_EQ(info(window, REDO).description, "Change Mark");

  // The same processor without a host: the transport keys lose their Shift.
  Window& noHost = OpenUnhostedWindow();
  EXPECT_EQ(info(noHost, PLUGIN_PLAY).defaultKeypresses[0], juce::KeyPress(juce::KeyPress::spaceKey, 0, 0));
}

}  // namespace
}  // namespace dwtest
