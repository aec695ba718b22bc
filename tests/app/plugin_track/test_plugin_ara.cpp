/*
 * Plays an ARA host by hand against the plug-in processor and checks which musical context it
 * follows and what that does to the song's tempo marks. A test binds the processor, adds contexts
 * to the fake host and calls the timer callback itself. Once the processor takes up a context it
 * sends a command and, while tempo sync is on, turns the host's tempo entries into marks in one
 * undoable step. From then on changes arrive through listener calls, not through the timer. Two
 * shorter tests look at the factory and the document archive alone.
 */
#include <string>
#include <thread>
#include <vector>

#include "app/plugin_track/plugin_document_controller.h"
#include "tests/plugin/processor/plugin_processor_rig.h"
#include "tests/support/dw_ara_archive.h"
#include "tests/support/dw_fake_ara.h"

namespace dwtest {
namespace {

constexpr unsigned EDITOR_VIEW_ROLES = dwara::AudioProcessorARAExtension::EDITOR_RENDERER |
                                  dwara::AudioProcessorARAExtension::EDITOR_VIEW;
constexpr int CONTEXT_CHANGED = ProcessorCommandIDs::MUSICAL_CONTEXT_CHANGED;

// (0 s, 0 q), (2 s, 4 q), (3 s, 5.5 q): 120 from the start, 90 from the fifth quarter.
const std::vector<dwara::ARAContentTempoEntry> TWO_TEMPOS = {{0, 0}, {2, 4}, {3, 5.5}};

TEST(PluginDocumentController, FactoryDescribesTheInstrumentOnce) {
  const dwara::ARAFactory* first = nullptr;
  const dwara::ARAFactory* second = nullptr;
  // Both threads may ask at the same moment, so a factory built once per caller would show as two
  // different pointers. They are joined before either pointer is read.
  std::thread a([&] { first = cantorel::createARAFactory(); });
  std::thread b([&] { second = cantorel::createARAFactory(); });
  a.join();
  b.join();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(cantorel::createARAFactory(), first);
  const dwara::ARAFactory& factory = *first;
  EXPECT_EQ(factory.structSize, 128u);
  EXPECT_EQ(factory.lowestSupportedApiGeneration, 3);
  EXPECT_EQ(factory.highestSupportedApiGeneration, 5);
  EXPECT_STREQ(factory.factoryID, "com.Duskwell.Cantorel.factory");
  EXPECT_STREQ(factory.plugInName, "Arvelle Song Editor");
  EXPECT_STREQ(factory.manufacturerName, "Duskwell");
  EXPECT_STREQ(factory.informationURL, DW_PLUGIN_INFORMATION_URL);
  EXPECT_STREQ(factory.version, "1.12.2.1");
  // The archive ID ends in the version string checked above and no other ID is listed as
  // compatible, so a new version has to change both expectations.
  EXPECT_STREQ(factory.documentArchiveID, "com.Duskwell.Cantorel.aradocumentarchive.1.12.2.1");
  EXPECT_EQ(factory.compatibleDocumentArchiveIDsCount, 0u);
  EXPECT_EQ(factory.analyzeableContentTypesCount, 0u);
  EXPECT_EQ(factory.supportedPlaybackTransformationFlags, 0u);
  EXPECT_FALSE(factory.supportsStoringAudioFileChunks);
  ASSERT_NE(factory.initializeARA, nullptr);
  ASSERT_NE(factory.uninitializeARA, nullptr);
  ASSERT_NE(factory.createDocumentController, nullptr);
  // The cast runs in the same statement as the call, so whatever holder the call returns is still
  // alive while its pointer is examined.
  EXPECT_NE(dynamic_cast<PluginDocumentControllerSpecialisation*>(factory.createDocumentController().get()), nullptr);
}

TEST(PluginDocumentController, ArchiveStoresAndRestoresNothing) {
  PluginDocumentControllerSpecialisation controller;
  MemoryArchiveWriter out;
  EXPECT_TRUE(controller.storeObjectsToArchive(out));
  EXPECT_TRUE(out.bytes.empty());
  // Three bytes are on offer so that a restore which read any of them would move the position off
  // 0. It reports success without looking at them.
  MemoryArchiveReader in({'a', 'b', 'c'});
  dwara::ARAInputStream stream(in);
  EXPECT_TRUE(controller.doRestoreObjectsFromStream(stream, nullptr));
  EXPECT_EQ(stream.getPosition(), 0);
}

class PluginAra : public PluginProcessorTest {
 protected:
  // A singing processor bound to the host as an editor view, prepared, its first state loaded.
  void MakeBound() {
    // Binding comes before Prepare, and the timer is running once this method returns. The tests
    // then call its callback directly instead of waiting for it.
    Make();
    host_.Bind(*processor_, EDITOR_VIEW_ROLES);
    SingFakeScore(*singer_);
    Prepare(RATE);
    // Commands sent while loading and preparing are dropped here, so ContextCommands counts from
    // zero in each test.
    commands_.received.clear();
  }

  juce::UndoManager& Undo() const { return *singer_->undo_manager_; }

  // "clock:tempo" of the song's tempo marks.
  std::string TempoMarks() const {
    // Joins the marks in track order with commas. A track with no marks gives an empty string,
    // which the tests use to tell "no marks" from a default one.
    std::string text;
    for (const juce::ValueTree& mark : singer_->GetScore().tempo_track_->events_) {
      if (!text.empty()) text += ",";
      // The tempo is cut to two decimals, so tiny errors from dividing quarters by seconds do not
      // show: clock 3840 at 90 reads "3840:90.00".
      text += mark[ATTRIBUTE_CLOCK].toString().toStdString() + ":" +
              juce::String(static_cast<double>(mark[ATTRIBUTE_TEMPO]), 2).toStdString();
    }
    return text;
  }

  int ContextCommands() const {
    return static_cast<int>(std::count(commands_.received.begin(), commands_.received.end(), CONTEXT_CHANGED));
  }

  FakeDocumentController host_;
};

TEST_F(PluginAra, TheTimerWaitsForTheDocumentThenFollowsItsFirstContext) {
  MakeBound();
  ASSERT_TRUE(processor_->isTimerRunning());
  processor_->timerCallback();
  EXPECT_TRUE(processor_->isTimerRunning()) << "no document yet";
  processor_->timerCallback();
  EXPECT_TRUE(processor_->isTimerRunning());

  // No test step made a document before this. Adding the context brings one into being, which is
  // what the next timer callback finds.
  FakeMusicalContext& first = host_.AddContext(TWO_TEMPOS);
  host_.AddContext();
  processor_->timerCallback();
  EXPECT_FALSE(processor_->isTimerRunning());
  // Both contexts are there when the timer fires, and the one added first wins.
  EXPECT_EQ(processor_->GetMusicalContext(), &first);
  EXPECT_TRUE(first.hasListener(processor_.get()));
  EXPECT_TRUE(host_.getDocument()->hasListener(processor_.get()));
  EXPECT_EQ(ContextCommands(), 1);
  // Three entries give two marks, since the last entry only closes the final stretch. Quarter 4
  // falls on clock 4 * 960 = 3840, and 1.5 quarters in one second make 90.
  EXPECT_EQ(TempoMarks(), "0:120.00,3840:90.00") << "tempo sync is on after construction";
  EXPECT_EQ(Undo().getUndoDescription(), "Change Mark");
}

TEST_F(PluginAra, AnEmptyDocumentStopsTheTimerAndTheFirstContextAddedIsFollowed) {
  host_.MakeDocument();
  MakeBound();
  // A document is enough to stop the timer, even with no context in it. The processor has nothing
  // to follow yet and sends no command.
  processor_->timerCallback();
  EXPECT_FALSE(processor_->isTimerRunning());
  EXPECT_EQ(processor_->GetMusicalContext(), nullptr);
  EXPECT_EQ(ContextCommands(), 0);

  // The timer is stopped by now, so this context can reach the processor only through its
  // listening to the document.
  FakeMusicalContext& first = host_.AddContext(TWO_TEMPOS);
  EXPECT_EQ(processor_->GetMusicalContext(), &first);
  EXPECT_EQ(ContextCommands(), 1);
  FakeMusicalContext& second = host_.AddContext();
  EXPECT_EQ(processor_->GetMusicalContext(), &first) << "a second context is not followed";
  EXPECT_FALSE(second.hasListener(processor_.get()));
  EXPECT_EQ(ContextCommands(), 1);
}

// Each change of the followed context is told, its loss too: an open editor would otherwise keep the tempo lane
// locked to a host tempo that no longer exists.
TEST_F(PluginAra, RemovingAnyContextEndsFollowingButDestroyingAnotherDoesNot) {
  MakeBound();
  FakeMusicalContext& first = host_.AddContext(TWO_TEMPOS);
  FakeMusicalContext& second = host_.AddContext();
  processor_->timerCallback();
  ASSERT_EQ(processor_->GetMusicalContext(), &first);
  EXPECT_EQ(ContextCommands(), 1);

  // The listener method is called directly for a context that is not the followed one, and neither
  // the choice nor the command count moves.
  processor_->willDestroyMusicalContext(&second);
  EXPECT_EQ(processor_->GetMusicalContext(), &first);
  EXPECT_EQ(ContextCommands(), 1);
  // Unlike the call above, taking a context out of the document ends the following even though the
  // followed one is still there.
  host_.RemoveContext(second);
  EXPECT_EQ(processor_->GetMusicalContext(), nullptr);
  EXPECT_FALSE(first.hasListener(processor_.get()));
  EXPECT_EQ(ContextCommands(), 2);

  // Still listening to the document: the next context added is followed, and its destruction ends that.
  FakeMusicalContext& third = host_.AddContext();
  EXPECT_EQ(processor_->GetMusicalContext(), &third);
  processor_->willDestroyMusicalContext(&third);
  EXPECT_EQ(processor_->GetMusicalContext(), nullptr);
  // One command each for following the first context, losing it, following the third and losing
  // that one.
  EXPECT_EQ(ContextCommands(), 4);
}

TEST_F(PluginAra, FollowingWithTempoSyncOffLeavesTheMarks) {
  MakeBound();
  // Sync is switched off before the timer takes up the context, so the context is followed and
  // announced but its tempo map is not applied.
  processor_->SetTempoSync(false);
  FakeMusicalContext& context = host_.AddContext(TWO_TEMPOS);
  processor_->timerCallback();
  EXPECT_EQ(processor_->GetMusicalContext(), &context);
  EXPECT_EQ(ContextCommands(), 1);
  EXPECT_EQ(TempoMarks(), "0:120.00");
  // One quarter in one second is 60, so an applied map would read "0:60.00" below.
  context.tempo_entries = {{0, 0}, {1, 1}};
  context.notifyContentChanged(dwara::ARAContentUpdateScopes::everythingIsAffected());
  EXPECT_EQ(TempoMarks(), "0:120.00");
  // The undo history is still empty, so no step was made at all, not even one without effect.
  EXPECT_FALSE(Undo().canUndo());
}

TEST_F(PluginAra, ContentUpdatesRebuildTheMarksAsOneUndoableStep) {
  MakeBound();
  // The mark is set to 100 without an undo manager. The rebuild is then the step that undo takes
  // back, and 100 cannot be mistaken for the usual 120.
  ASSERT_TRUE(singer_->GetScore().tempo_track_->ChangeEvent(0, TempoTrack::CreateTempoMark(0, 100), nullptr));
  FakeMusicalContext& context = host_.AddContext(TWO_TEMPOS);
  processor_->timerCallback();
  EXPECT_EQ(TempoMarks(), "0:120.00,3840:90.00");
  const int steps = Undo().getUndoDescriptions().size();
  context.notifyContentChanged(dwara::ARAContentUpdateScopes::everythingIsAffected());
  EXPECT_EQ(Undo().getUndoDescriptions().size(), steps) << "the same map makes no step";

  ASSERT_TRUE(Undo().undo());
  EXPECT_EQ(TempoMarks(), "0:100.00");
  EXPECT_FALSE(processor_->isSuspended());

  struct Case {
    const char* name;
    std::vector<dwara::ARAContentTempoEntry> entries;
    bool available;
  };
  // Neither case has a pair of entries to measure a tempo between, so the track ends up with no
  // marks. That too is one step under the same name, and undoing it restores the mark.
  const Case emptied[] = {{"unavailable content", TWO_TEMPOS, false}, {"one entry", {{0, 0}}, true}};
  for (const Case& c : emptied) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(singer_->GetScore().tempo_track_->ChangeEvent(0, TempoTrack::CreateTempoMark(0, 100), nullptr));
    context.tempo_entries = c.entries;
    context.available = c.available;
    context.notifyContentChanged(dwara::ARAContentUpdateScopes::everythingIsAffected());
    EXPECT_EQ(TempoMarks(), "");
    EXPECT_EQ(Undo().getUndoDescription(), "Change Mark");
    ASSERT_TRUE(Undo().undo());
    EXPECT_EQ(TempoMarks(), "0:100.00");
  }
}

TEST_F(PluginAra, ARefusedStepIsReportedAndProcessingResumes) {
  MakeBound();
  FakeMusicalContext& context = host_.AddContext({{0, 0}, {1, 1}});
  // Sync is off while the context is taken up, so the first rebuild is the one the notification
  // below sets off, after the refusal has been armed. Had it gone through, the marks would read
  // "0:60.00".
  processor_->SetTempoSync(false);
  processor_->timerCallback();
  processor_->SetTempoSync(true);
  RefuseNextCall("Analyze");  // the snapshot after the new marks
  const size_t failures = Crumbs("Failed to update tempo marks");
  context.notifyContentChanged(dwara::ARAContentUpdateScopes::everythingIsAffected());
  EXPECT_EQ(Crumbs("Failed to update tempo marks"), failures + 1);
  EXPECT_FALSE(processor_->isSuspended());
  EXPECT_EQ(TempoMarks(), "0:120.00") << "the refused step is taken back whole";
}

TEST_F(PluginAra, ReleasingLeavesTheDocumentAndTheNextPrepareBindsAgain) {
  MakeBound();
  FakeMusicalContext& context = host_.AddContext();
  processor_->timerCallback();
  ASSERT_EQ(processor_->GetMusicalContext(), &context);
  processor_->releaseResources();
  EXPECT_EQ(processor_->GetMusicalContext(), nullptr);
  EXPECT_FALSE(host_.getDocument()->hasListener(processor_.get()));
  // The processor no longer listens to the document, so a context added after the release goes
  // unnoticed.
  host_.AddContext();
  EXPECT_EQ(processor_->GetMusicalContext(), nullptr);
  Prepare(RATE);
  EXPECT_TRUE(processor_->isTimerRunning());
  processor_->timerCallback();
  // After the new Prepare the timer again takes the first context of the document, not the one
  // added in between.
  EXPECT_EQ(processor_->GetMusicalContext(), &context);
}

}  // namespace
}  // namespace dwtest
