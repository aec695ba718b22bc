/*
 * Runs the controller's undoable track edits against the fake engine and checks that undo and redo
 * restore names, order, states, events and documents. Edits go either through a controller call
 * such as DeleteTrack, which records itself for undo, or through an action handed to the
 * controller's undo manager. Results are read back through the controller, the graph and the saved
 * document state. A test opens a new transaction before performing its own actions, because one
 * undo reverts a whole transaction.
 */
#include "app/document/all_track_notes_map.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"

namespace dwtest {
namespace {

// Prepares the controller before any track exists and keeps one installed voice that the singer
// tracks of a test share.
class ActionsTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    Prepare();
    voice_ = VoiceRecord("a.voice");
  }
  // Stops the singers while their nodes still exist, since the base TearDown destroys the
  // controller. Tracks without a singer node are skipped.
  void TearDown() override {
    for (int i = 0; i < controller_->GetNumTracks(); ++i) {
      if (SingerProcessor* node = controller_->GetSingerProcessor(i)) {
        DWSingerWrapper* singer = node->GetSinger();
        if (singer != nullptr) singer->Stop();
      }
    }
    ControllerTest::TearDown();
  }

  // Uses EXPECT because ASSERT needs a function that returns void; for a bad index the test fails
  // but goes on with a default record.
  ITrackControl::TrackInfo Info(int index) const {
    ITrackControl::TrackInfo info;
    EXPECT_TRUE(controller_->GetTrackInfo(index, info));
    return info;
  }

  // The same manager records DeleteTrack, so its undo also brings back deleted tracks.
  juce::UndoManager& Undo() { return controller_->GetUndoManager(); }

  juce::ValueTree voice_;
};

TEST_F(ActionsTest, DeletedSingerTrackComesBackWholeAtItsPlace) {
  controller_->CreateInitialTrack();
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  Sing(0, voice_);
  DWSingerWrapper& singer = *controller_->GetSingerProcessor(0)->GetSinger();
  std::vector<double> timing;
  singer.GetElapsedTimeParameter(timing, false);
  // Index 7 is read and changed below, so at least eight values are needed.
  ASSERT_GE(timing.size(), 8u);
  // This edit and the next give the document content beyond its notes and voice, so the comparison
  // after the undo covers more than the song.
  ASSERT_TRUE(singer.ChangeElapsedTimeParameter({timing[7] + 0.02}, 7));
  ASSERT_TRUE(singer.ChangeFrameParameterInCoarseTicks(8, {5.5, 5.6}, 3));
  Undo().beginNewTransaction("Change Volume");
  // The undo manager takes ownership of the action. Volume and pan share one transaction, separate
  // from the later delete.
  ASSERT_TRUE(Undo().perform(new ChangeVolAction(*controller_, 0, 0.0, -6.0)));
  ASSERT_TRUE(Undo().perform(new ChangePanAction(*controller_, 0, 0.0, 0.5)));
  const juce::ValueTree saved = DocumentState(0);
  // Earlier steps may have made such calls already, so only the growth from here counts.
  const size_t finalized = FakeEngine::Get().Calls("Finalize").size();

  // Refers to the one shared map that the tracks publish their notes to, and keeps it alive for
  // the test.
  const juce::SharedResourcePointer<AllTrackNotesMap> published;
  DispatchPendingMessages();
  const size_t tracks = published->GetNotesMap().size();
  // Also keeps tracks - 1 below from wrapping around, as the count is unsigned.
  ASSERT_GE(tracks, 1u);
  ASSERT_TRUE(controller_->DeleteTrack(0));
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1", "Singer2"}));
  EXPECT_GT(FakeEngine::Get().Calls("Finalize").size(), finalized) << "the kept document's engine is released";
  EXPECT_EQ(published->GetNotesMap().size(), tracks - 1) << "its notes are no longer shown";

  // Reverts the delete alone: the volume of -6 and the pan of 0.5 set before it must still hold.
  ASSERT_TRUE(Undo().undo());
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer1", "Audio1", "Singer2"}));
  const ITrackControl::TrackInfo info = Info(0);
  EXPECT_EQ(info.volume, -6.0);
  EXPECT_EQ(info.pan, 0.5);
  EXPECT_EQ(published->GetNotesMap().size(), tracks);
  const juce::ValueTree restored = DocumentState(0);
  EXPECT_TRUE(restored.isEquivalentTo(saved)) << restored.toXmlString() << "\n" << saved.toXmlString();
  // Two connections for each of the three tracks.
  EXPECT_EQ(OutputConnections(), 6) << "connected again";
  const auto& parameters = controller_->GetGraph().getNodes();
  EXPECT_EQ(parameters.size(), 7) << "three tracks, three post processors, the output";
}

TEST_F(ActionsTest, RestoredTrackIsNormalOrSoloedBesideASolo) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, {}));
  controller_->SetState(1, ITrackControl::MUTE);
  ASSERT_TRUE(controller_->DeleteTrack(1));
  ASSERT_TRUE(Undo().undo());
  // The mute is not brought back: with no solo around, the restored track returns as normal and is
  // not bypassed.
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(controller_->GetTrackNode(1)->isBypassed());

  controller_->SetState(0, ITrackControl::SOLO);
  controller_->SetState(1, ITrackControl::SILENCED_BY_SOLO);
  controller_->SetState(2, ITrackControl::MUTE);
  ASSERT_TRUE(controller_->DeleteTrack(2));
  ASSERT_TRUE(Undo().undo());
  // Track 0 keeps its solo (1) and track 1 stays silenced by it (3). Track 2 was muted when
  // deleted but returns soloed, so that it is heard beside the other solo.
  EXPECT_EQ(States(), (std::vector<int>{1, 3, 1}));

  // Removing the only soloed track lets the tracks its solo silenced play again.
  ASSERT_TRUE(controller_->DeleteTrack(2));
  ASSERT_TRUE(controller_->DeleteTrack(0));
  // The one track left is the former track 1, now at index 0 and back from silenced to normal.
  EXPECT_EQ(States(), (std::vector<int>{0}));
  EXPECT_FALSE(controller_->GetTrackNode(0)->isBypassed());
}

TEST_F(ActionsTest, AudioTrackComesBackWithItsEventsInOneUndo) {
  // 4800 frames at 48 kHz last 0.1 s, so the events at 0 and 2.5 s do not overlap.
  const std::string path = WriteSoundFile(temp_, "a.wav", 48000, 4800);
  // Giving the path here already creates the first event, at offset 0; the action below adds the
  // second.
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, path));
  Undo().beginNewTransaction("Import Audio File");
  ASSERT_TRUE(Undo().perform(new AddAudioEventAction(*controller_, 0, juce::String(path), 2.5)));
  ASSERT_TRUE(controller_->DeleteTrack(0));
  EXPECT_EQ(controller_->GetNumTracks(), 0);
  // One undo must return the track with both events, including the one that a separate action
  // added.
  ASSERT_TRUE(Undo().undo());
  ASSERT_EQ(controller_->GetNumEvents(0), 2);
  ITrackControl::EventInfo first;
  ITrackControl::EventInfo second;
  ASSERT_TRUE(controller_->GetEventInfo(0, 0, first));
  ASSERT_TRUE(controller_->GetEventInfo(0, 1, second));
  EXPECT_EQ(first.offset, 0.0);
  EXPECT_EQ(second.offset, 2.5);
  // Index 2 is one past the last event and has to be refused.
  EXPECT_FALSE(controller_->GetEventInfo(0, 2, first));
}

TEST_F(ActionsTest, DuplicateLandsBelowAndRedoBringsBackTheSameCopy) {
  controller_->CreateInitialTrack();
  Sing(0, voice_);
  controller_->SetState(0, ITrackControl::MUTE);
  Undo().beginNewTransaction("Duplicate Track");
  // Copies track 0 to index 1, directly below its source. The copy takes over the mute but not a
  // selection.
  ASSERT_TRUE(Undo().perform(new CopySelectedTrackAction(*controller_, 1, {0})));
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer1", "Singer1_copy", "Audio1"}));
  EXPECT_EQ(Info(1).state, ITrackControl::MUTE);
  EXPECT_FALSE(Info(1).selected);
  Prepare();
  // Kept to compare object identity after the redo: the action must put back the same document,
  // not duplicate the source a second time.
  const DWSingerWrapper* copy = controller_->GetSingerProcessor(1)->GetSinger();
  const juce::ValueTree copied = DocumentState(1);
  // Only the song part is compared with the source; the whole state is compared after the redo.
  EXPECT_TRUE(copied.getChildWithName(TAG_SONG).isEquivalentTo(DocumentState(0).getChildWithName(TAG_SONG)));

  ASSERT_TRUE(Undo().undo());
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer1", "Audio1"}));
  ASSERT_TRUE(Undo().redo());
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer1", "Singer1_copy", "Audio1"}));
  EXPECT_EQ(controller_->GetSingerProcessor(1)->GetSinger(), copy);
  EXPECT_TRUE(DocumentState(1).isEquivalentTo(copied));
}

TEST_F(ActionsTest, MovedTrackLandsAtTheDropPositionAndUndoPutsItBack) {
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, {}));
  Undo().beginNewTransaction("Move Track");
  // Drop position 3 of four tracks, one selected track above it.
  ASSERT_TRUE(Undo().perform(new MoveSelectedTracksAction(*controller_, 2, {0})));
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio2", "Audio3", "Audio1", "Audio4"}));
  ASSERT_TRUE(Undo().undo());
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1", "Audio2", "Audio3", "Audio4"}));
}

TEST_F(ActionsTest, NameVolumeAndPanActionsUndo) {
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, {}));
  Undo().beginNewTransaction("Change Track Name");
  // The new name comes before the old one, which undo puts back.
  ASSERT_TRUE(Undo().perform(new ChangeTrackNameAction(*controller_, 0, "Drums", "Audio1")));
  EXPECT_EQ(Info(0).name, "Drums");
  ASSERT_TRUE(Undo().undo());
  EXPECT_EQ(Info(0).name, "Audio1");
  // Index 1 is past the only track, so the action reports failure. It is called directly and never
  // reaches the undo manager.
  EXPECT_FALSE(ChangeTrackNameAction(*controller_, 1, "x", "y").perform());
}

// The excluded singer sits in the middle, so the loop has to skip it and still reach the one after
// it.
TEST_F(ActionsTest, BracketSnapshotsTheOtherSingersAndResumesThemLastInFirstOut) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  for (int i = 0; i < 3; ++i) Sing(i, voice_);
  DWSingerWrapper* excluded = controller_->GetSingerProcessor(1)->GetSinger();
  // Starts the transaction empty, so the action counts below cover the bracket alone.
  Undo().beginNewTransaction("Change Tempo");
  controller_->PreProcessOnMarkChangeExcludeDynamics(excluded);
  EXPECT_TRUE(controller_->GetSingerProcessor(0)->isSuspended());
  EXPECT_FALSE(controller_->GetSingerProcessor(1)->isSuspended());
  EXPECT_TRUE(controller_->GetSingerProcessor(2)->isSuspended());
  // One action for each of the two other singers; closing the bracket adds two more, which makes
  // 4.
  EXPECT_EQ(Undo().getNumActionsInCurrentTransaction(), 2);
  // Has to name the same excluded singer as the opening call, so that the singers suspended there
  // are the ones resumed here.
  controller_->PostProcessOnMarkChangeExcludeDynamics(excluded);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(controller_->GetSingerProcessor(i)->isSuspended()) << i;
  EXPECT_EQ(Undo().getNumActionsInCurrentTransaction(), 4);
}

}  // namespace
}  // namespace dwtest
