/*
 * Saves ARA documents through a test host and restores them, into the same document or a second
 * one, to check which track ends up with which state. An archive is a 64-bit count of editor
 * renderers, then for each renderer a 64-bit length and that many bytes of its track's state;
 * entries carry no track name and go to renderers by position. The tracks are given different
 * numbers of notes, so a note count tells whose song arrived. Breadcrumb counts and the host's
 * progress lists show the steps that the tracks themselves do not reveal, such as a reload that
 * was skipped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "app/services/checked_value_tree_reader.h"
#include "effect/ara/vocetta_editor_renderer.h"
#include "tests/app/plugin_track/saving_while_editing.h"
#include "tests/effect/ara/vocetta_document_rig.h"

namespace dwtest {
namespace {

// Progress over four entries: 0 at the start, then a quarter for each entry done. Quarters are
// exact in binary floating point, so the lists can be compared with plain equality.
const std::vector<float> QUARTERS = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

class VocettaArchiveTest : public VocettaDocumentTest {
 protected:
  // A track with a voice and `notes` notes, rendered by an editor renderer of its own.
  VocettaRegionSequence& SungTrack(int notes) {
    VocettaRegionSequence& track = AddTrack();
    TestSinger& singer = SingerOf(track);
    LoadFakeVoice(singer);
    // Different start clocks keep the notes apart: three notes begin at 3840, 4800 and 5760.
    for (int i = 0; i < notes; ++i) EXPECT_TRUE(singer.GetScore().note_track_.AddEvent(Note(3840 + 960 * i, 960, "la"), nullptr));
    host_->AddEditorRenderer(&track);
    return track;
  }

  // Counts the notes in the singer's live score, not in the track's stored state tree; the two can
  // differ until the track is saved or loaded.
  static int NotesOf(VocettaRegionSequence& track) { return SingerOf(track).GetScore().note_track_.events_.getNumChildren(); }

  // A second document of `renderers` tracks, each rendered by its own renderer, opened by the same host program.
  struct Reopened {
    // Must stay above the host, which is built on this controller: members are destroyed in
    // reverse order, so the host goes first.
    std::unique_ptr<VocettaDocumentController> controller;
    std::unique_ptr<AraTestHost> host;
    std::vector<VocettaRegionSequence*> tracks;
  };
  Reopened Reopen(int renderers) {
    Reopened reopened{MakeController(), nullptr, {}};
    reopened.host = std::make_unique<AraTestHost>(*reopened.controller);
    for (int i = 0; i < renderers; ++i) {
      auto& track = reopened.host->AddTrackAs<VocettaRegionSequence>();
      reopened.tracks.push_back(&track);
      reopened.host->AddEditorRenderer(&track);
    }
    return reopened;
  }

  // A failed save marks the test as failed but does not stop it; the caller still gets whatever
  // bytes were written.
  std::vector<std::uint8_t> Saved() {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(host_->Save(bytes));
    return bytes;
  }
};

TEST_F(VocettaArchiveTest, AnInstanceGivenATrackRendersItThroughTheEffectsRendererAndLoadsItsState) {
  Open();
  VocettaRegionSequence& track = AddTrack();
  ASSERT_TRUE(track.IsStateInformationDirty());
  // The reporter keeps crumbs from earlier steps too, so the count before the step is the baseline
  // and only the difference is checked.
  const size_t loads = Crumbs("LoadStateInformation is_state_information_dirty_ = true");
  auto* renderer = dynamic_cast<VocettaEditorRenderer*>(&host_->AddEditorRenderer(&track));
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->GetBoundRegionSequence(), &track);
  EXPECT_EQ(Crumbs("LoadStateInformation is_state_information_dirty_ = true"), loads + 1);
  EXPECT_FALSE(track.IsStateInformationDirty()) << "attaching prepares the track, which loads its state";
}

// The eight bytes are the count alone. The track adds nothing, because entries are written for
// renderers and not for tracks.
TEST_F(VocettaArchiveTest, ADocumentWithoutRenderersStoresEightZeroBytes) {
  Open();
  AddTrack();
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(host_->Save(bytes));
  EXPECT_EQ(bytes, std::vector<std::uint8_t>(8, 0));
  // With no entry to step through, the only report is the closing 1.0.
  EXPECT_EQ(host_->progress.archiving, std::vector<float>{1.0f});
}

TEST_F(VocettaArchiveTest, ARendererWithoutATrackStoresLengthZeroAndIsSkippedOnRestore) {
  Open();
  host_->AddEditorRenderer();
  const std::vector<std::uint8_t> bytes = Saved();
  std::vector<std::uint8_t> expected;
  AppendInt64(expected, 1);
  AppendInt64(expected, 0);
  EXPECT_EQ(bytes, expected);
  // An entry of length 0 must not reach the track code at all, so the number of these crumbs stays
  // the same.
  const size_t restores = Crumbs("SetStateInformation");
  EXPECT_TRUE(host_->Restore(bytes));
  EXPECT_EQ(Crumbs("SetStateInformation"), restores);
}

TEST_F(VocettaArchiveTest, FourTracksReportQuartersBothWaysAndComeBackWithTheirSongs) {
  Open();
  // Track i gets i + 1 notes, so two swapped entries would show up as wrong counts.
  for (int notes = 1; notes <= 4; ++notes) SungTrack(notes);
  const std::vector<std::uint8_t> bytes = Saved();
  EXPECT_EQ(host_->progress.archiving, QUARTERS);

  Reopened reopened = Reopen(4);
  EXPECT_TRUE(reopened.host->Restore(bytes));
  EXPECT_EQ(reopened.host->progress.unarchiving, QUARTERS);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(NotesOf(*reopened.tracks[static_cast<size_t>(i)]), i + 1);
    EXPECT_FALSE(reopened.tracks[static_cast<size_t>(i)]->IsStateInformationDirty());
  }
  reopened.host.reset();
}

// A host storing the document on its own thread while the editors edit the track's song stores a whole state of
// the track every time, and the document it stored last reopens with that track.
TEST_F(VocettaArchiveTest, StoringOnTheHostsThreadWhileTheSongIsEditedStoresWholeStates) {
  // Lists both voice versions that the edits below switch between.
  WriteCatalogue({"1.0", "2.0"});
  Open();
  VocettaRegionSequence& track = AddTrack();
  host_->AddEditorRenderer(&track);
  const juce::ValueTree state = SavedPluginState(TrackVariant::EFFECT, {{3840, "la"}}, AnnVoice("1.0"), 0.25);
  ASSERT_TRUE(track.RestoreStateInformation(Bytes(state), controller_->GetVoiceCatalogue()));
  ASSERT_TRUE(SingerOf(track).voice_information_.isValid());
  // The one track's entry of the archive: after the count, the entry's length and bytes.
  const auto entry = [](const std::vector<std::uint8_t>& archive) {
    // 16 bytes: the renderer count and the length of the first entry. Everything after them is the
    // state, as the document has one renderer.
    constexpr size_t HEADER = 2 * sizeof(std::int64_t);
    // A failed save can leave fewer bytes than the header; the unsigned subtraction below would
    // then wrap round to a huge size.
    if (archive.size() < HEADER) return juce::MemoryBlock();
    return juce::MemoryBlock(archive.data() + HEADER, archive.size() - HEADER);
  };
  const auto store = [&] {
    std::vector<std::uint8_t> archive;
    EXPECT_TRUE(host_->Save(archive));
    return entry(archive);
  };
  // Reads the state straight from the track, where store goes through the whole document. Both
  // give the bare bytes of one track state, so the results can be compared byte for byte.
  const auto save = [&] {
    juce::MemoryBlock bytes;
    track.GetStateInformation(bytes);
    return bytes;
  };
  const std::vector<juce::ValueTree> voices = {InstalledAnnVoice("2.0"), InstalledAnnVoice("1.0")};
  const juce::MemoryBlock last = SaveOnAHostThreadWhileEditing(SingerOf(track), save, voices, store).back();
  std::vector<std::uint8_t> archive;
  // Joined at once, so the archive is complete before it is read. No edit follows the last state,
  // so this save has to repeat it exactly.
  std::thread([&] { EXPECT_TRUE(host_->Save(archive)); }).join();
  EXPECT_EQ(entry(archive), last);

  Reopened reopened = Reopen(1);
  EXPECT_TRUE(reopened.host->Restore(archive));
  EXPECT_EQ(NotesOf(*reopened.tracks[0]), 5);
  juce::MemoryBlock reloaded;
  reopened.tracks[0]->GetStateInformation(reloaded);
  ExpectSameTrack(ReadCheckedValueTree(reloaded), ReadCheckedValueTree(last));
  TestSinger& reloadedSinger = SingerOf(*reopened.tracks[0]);
  // The thread exists only if loading started a check. A timeout of -1 waits without limit, so the
  // check is over before the host and its tracks are torn down.
  if (reloadedSinger.voice_hash_check_thread_ != nullptr) {
    reloadedSinger.voice_hash_check_thread_->waitForThreadToExit(-1);
  }
  reopened.host.reset();
}

// Three entries meet two renderers and then four: the third entry finds no taker in the first
// case, and the fourth renderer finds no entry in the second. Neither mismatch makes the restore
// fail.
TEST_F(VocettaArchiveTest, EntriesGoToRenderersByPosition) {
  Open();
  for (int notes = 1; notes <= 3; ++notes) SungTrack(notes);
  const std::vector<std::uint8_t> bytes = Saved();
  for (const int renderers : {2, 4}) {
    SCOPED_TRACE(renderers);
    Reopened reopened = Reopen(renderers);
    const juce::ValueTree last = reopened.tracks.back()->GetStateInformationTree();
    EXPECT_TRUE(reopened.host->Restore(bytes));
    EXPECT_EQ(NotesOf(*reopened.tracks[0]), 1);
    EXPECT_EQ(NotesOf(*reopened.tracks[1]), 2);
    if (renderers == 4) {
      EXPECT_EQ(NotesOf(*reopened.tracks[2]), 3);
      EXPECT_EQ(NotesOf(*reopened.tracks[3]), 0);
      // Equality of juce::ValueTree means the same underlying tree, not equal contents, so this
      // holds only if the track still has the very tree it had before the restore.
      EXPECT_EQ(reopened.tracks[3]->GetStateInformationTree(), last) << "the fourth keeps its own state";
    }
    reopened.host.reset();
  }
}

TEST_F(VocettaArchiveTest, ARestoreBeforeTheInstancesAreBoundIsSavedBackAndReachesEachTrackOnceBound) {
  Open();
  for (int notes = 1; notes <= 2; ++notes) SungTrack(notes);
  const std::vector<std::uint8_t> bytes = Saved();

  // The host restores the document before it binds any plug-in instance to it.
  Reopened reopened = Reopen(0);
  EXPECT_TRUE(reopened.host->Restore(bytes));
  // No renderer exists yet, so these bytes can come only from the entries the controller holds
  // back for later.
  std::vector<std::uint8_t> unbound;
  EXPECT_TRUE(reopened.host->Save(unbound));
  EXPECT_EQ(unbound, bytes) << "a save before the binding gives back what was restored";

  for (int i = 0; i < 2; ++i) {
    auto& track = reopened.host->AddTrackAs<VocettaRegionSequence>();
    reopened.tracks.push_back(&track);
    // Binding is the moment a waiting state is handed over, in the order of the restored entries:
    // the first renderer gets the song of one note, the second that of two.
    reopened.host->AddEditorRenderer(&track);
  }
  EXPECT_EQ(NotesOf(*reopened.tracks[0]), 1);
  EXPECT_EQ(NotesOf(*reopened.tracks[1]), 2);
  // Each restored state is taken once: a renderer bound later starts from its own track.
  auto& later = reopened.host->AddTrackAs<VocettaRegionSequence>();
  reopened.host->AddEditorRenderer(&later);
  EXPECT_EQ(NotesOf(later), 0);
  std::vector<std::uint8_t> bound;
  EXPECT_TRUE(reopened.host->Save(bound));
  // The archive now has three entries, the last from the renderer bound later. Two renderers take
  // the first two, which shows that the saved entries kept their order.
  Reopened again = Reopen(2);
  EXPECT_TRUE(again.host->Restore(bound));
  EXPECT_EQ(NotesOf(*again.tracks[0]), 1);
  EXPECT_EQ(NotesOf(*again.tracks[1]), 2);
  again.host.reset();
  reopened.host.reset();
}

TEST_F(VocettaArchiveTest, RestoringEqualStatesReloadsNothingButLeavesOneBreadcrumbPerTrack) {
  Open();
  VocettaRegionSequence& first = SungTrack(1);
  VocettaRegionSequence& second = SungTrack(2);
  // Adds a third entry of length 0, which leaves no crumb. That is why the restore below adds two
  // crumbs and not three.
  host_->AddEditorRenderer();
  const std::vector<std::uint8_t> bytes = Saved();
  // Edits the live score after the save. The track's own tree is not refreshed, so it still equals
  // the restored one and the restore leaves this note in place.
  ASSERT_TRUE(SingerOf(first).GetScore().note_track_.AddEvent(Note(9600, 960, "li"), nullptr));
  const size_t restores = Crumbs("SetStateInformation");
  const size_t reloads = Crumbs("LoadStateInformation is_state_information_dirty_ = true");
  EXPECT_TRUE(host_->Restore(bytes));
  EXPECT_EQ(Crumbs("SetStateInformation"), restores + 2);
  EXPECT_EQ(Crumbs("LoadStateInformation is_state_information_dirty_ = true"), reloads);
  EXPECT_EQ(NotesOf(first), 2) << "an equal tree is not loaded again";
  EXPECT_EQ(NotesOf(second), 2);
}

// Two renderers on one track write its state twice. On restore the first entry differs from the
// track's refreshed tree and reloads it; the second equals what was just set and does not, hence
// two crumbs but one reload.
TEST_F(VocettaArchiveTest, ATrackOfTwoRenderersIsStoredTwiceAndReloadedOnce) {
  Open();
  VocettaRegionSequence& track = SungTrack(1);
  host_->AddEditorRenderer(&track);
  const std::vector<std::uint8_t> bytes = Saved();
  juce::MemoryBlock blob;
  track.GetStateInformation(blob);
  // 8 bytes of count, then twice a length of 8 bytes and the state. A state of 500 bytes would
  // give 8 + 2 * 508 = 1024.
  EXPECT_EQ(bytes.size(), 8 + 2 * (8 + blob.getSize()));
  ASSERT_TRUE(SingerOf(track).GetScore().note_track_.AddEvent(Note(9600, 960, "li"), nullptr));
  track.GetStateInformation(blob);  // the track's tree now holds the second note

  const size_t restores = Crumbs("SetStateInformation");
  const size_t reloads = Crumbs("LoadStateInformation is_state_information_dirty_ = true");
  EXPECT_TRUE(host_->Restore(bytes));
  EXPECT_EQ(Crumbs("SetStateInformation"), restores + 2);
  EXPECT_EQ(Crumbs("LoadStateInformation is_state_information_dirty_ = true"), reloads + 1);
  EXPECT_EQ(NotesOf(track), 1);
}

TEST_F(VocettaArchiveTest, AWriteFailingAtAnyByteFailsTheSaveAndStillEndsTheProgress) {
  Open();
  SungTrack(1);
  // The renderer without a track puts one more length after the state, so failures are also tried
  // behind a complete entry.
  host_->AddEditorRenderer();
  const size_t size = Saved().size();
  // Goes through each offset of the full archive, so the failure falls in the count, in both
  // lengths and in the state bytes in turn.
  for (size_t failAt = 0; failAt < size; ++failAt) {
    SCOPED_TRACE(failAt);
    // The list grows from save to save. Without clearing it, the 1.0 of an earlier save could pass
    // for the end of this one.
    host_->progress.archiving.clear();
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(host_->Save(bytes, failAt));
    ASSERT_FALSE(host_->progress.archiving.empty());
    EXPECT_EQ(host_->progress.archiving.back(), 1.0f);
  }
}

TEST_F(VocettaArchiveTest, AReadFailureEndsTheRestoreFalseAndKeepsTheEntriesBeforeIt) {
  Open();
  SungTrack(1);
  SungTrack(2);
  const std::vector<std::uint8_t> bytes = Saved();
  Reopened reopened = Reopen(2);
  // Reading fails at the last byte, which belongs to the second entry. The first has been applied
  // by then and stays, while the second track remains empty.
  EXPECT_FALSE(reopened.host->Restore(bytes, bytes.size() - 1));
  EXPECT_EQ(NotesOf(*reopened.tracks[0]), 1);
  EXPECT_EQ(NotesOf(*reopened.tracks[1]), 0);
  EXPECT_EQ(reopened.host->progress.unarchiving.back(), 1.0f);
  reopened.host.reset();
}

TEST_F(VocettaArchiveTest, ALengthTheArchiveCannotHoldStopsTheRestore) {
  Open();
  VocettaRegionSequence& first = SungTrack(1);
  SungTrack(2);
  juce::MemoryBlock blob;
  first.GetStateInformation(blob);
  Reopened reopened = Reopen(3);
  // Kept to compare by identity later: a ValueTree equals only a reference to the same tree, so a
  // replaced state would show even with the same contents.
  const juce::ValueTree second = reopened.tracks[1]->GetStateInformationTree();
  struct Case {
    const char* name;
    std::int64_t length;
    // How many bytes follow the length. "beyond the archive" promises 100 and supplies 99, one too
    // few.
    std::size_t present;
  };
  const Case cases[] = {{"negative", -1, 0},
                        {"beyond the archive", 100, 99},
                        {"beyond the size limit", VocettaDocumentController::MAX_ARCHIVED_STATE_SIZE + 1, 0},
                        {"cut short", 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes;
    // The archive announces three entries: a good one, then the bad one, and nothing for the
    // third.
    AppendInt64(bytes, 3);
    AppendInt64(bytes, static_cast<std::int64_t>(blob.getSize()));
    bytes.insert(bytes.end(), static_cast<const std::uint8_t*>(blob.getData()),
                 static_cast<const std::uint8_t*>(blob.getData()) + blob.getSize());
    // Length 8 marks the case where the length itself is cut off: one byte is written in place of
    // eight.
    if (c.length == 8) {
      bytes.push_back(8);  // a length that ends early
    } else {
      AppendInt64(bytes, c.length);
      bytes.resize(bytes.size() + c.present, 0);
    }
    reopened.host->progress.unarchiving.clear();
    EXPECT_FALSE(reopened.host->Restore(bytes));
    EXPECT_EQ(NotesOf(*reopened.tracks[0]), 1);
    // The good entry brings progress to one third. The bad one ends the loop, so two thirds is
    // never reported, yet the closing 1.0 still comes.
    EXPECT_EQ(reopened.host->progress.unarchiving, (std::vector<float>{0.0f, 1.0f / 3.0f, 1.0f}))
        << "reading stops at the bad entry";
    EXPECT_EQ(reopened.tracks[1]->GetStateInformationTree(), second) << "the bad entry is not applied";
  }
  reopened.host.reset();
}

TEST_F(VocettaArchiveTest, ABlobThatHoldsNoTrackStateLeavesTheTrackAsItIs) {
  Open();
  VocettaRegionSequence& track = SungTrack(2);
  VocettaRegionSequence& next = SungTrack(1);
  const std::vector<std::uint8_t> good = Saved();
  juce::MemoryBlock before;
  track.GetStateInformation(before);
  // A track's song and voice under a root of another kind.
  juce::ValueTree other("Project");
  // The contents are those of a proper effect state, so the type of the root is the only ground
  // for refusing it.
  other.copyPropertiesAndChildrenFrom(SavedPluginState(TrackVariant::EFFECT, {{3840, "do"}}, {}, 0.0), nullptr);
  const juce::MemoryBlock otherBytes = Bytes(other);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> blob;
  };
  const Case cases[] = {
      {"no tree", {0xff, 0x01, 0x02, 0x03, 0x04}},
      {"a tree of another type",
       {static_cast<const std::uint8_t*>(otherBytes.getData()),
        static_cast<const std::uint8_t*>(otherBytes.getData()) + otherBytes.getSize()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes;
    AppendInt64(bytes, 2);
    AppendInt64(bytes, static_cast<std::int64_t>(c.blob.size()));
    bytes.insert(bytes.end(), c.blob.begin(), c.blob.end());
    // Appends the second entry of the good archive unchanged. It starts behind the count, the
    // first length and the first state: with a state of 500 bytes, at offset 8 + 8 + 500 = 516.
    bytes.insert(bytes.end(), good.begin() + 8 + 8 + static_cast<std::ptrdiff_t>(before.getSize()), good.end());
    const size_t problems = ProblemsSince(0).size();
    const size_t restores = Crumbs("SetStateInformation");

    EXPECT_TRUE(host_->Restore(bytes));
    EXPECT_EQ(ProblemsSince(0).size(), problems + 1);
    // The crumb is left for the refused state as well, so both entries count.
    EXPECT_EQ(Crumbs("SetStateInformation"), restores + 2) << "the entry after it is still read";
    EXPECT_EQ(NotesOf(track), 2);
    EXPECT_FALSE(track.IsStateInformationDirty());
    juce::MemoryBlock after;
    track.GetStateInformation(after);
    EXPECT_EQ(after, before) << "the next save still holds the song";
    EXPECT_EQ(NotesOf(next), 1);
  }
}

TEST_F(VocettaArchiveTest, ARendererStoresTheTrackItRendersElseTheTrackOfItsFirstRegion) {
  Open();
  VocettaRegionSequence& a = SungTrack(1);
  VocettaRegionSequence& b = SungTrack(2);
  GeneratedAudioSource& recording = host_->AddRecording(48000.0, 1, 1.0);
  dwara::ARAPlaybackRegion& onA = host_->AddRegion(a, recording, 0.0, 0.5);
  dwara::ARAPlaybackRegion& onB = host_->AddRegion(b, recording, 0.5, 0.5);

  dwara::ARAEditorRenderer& named = host_->AddEditorRenderer(&b);
  // A region on track a is added to a renderer that names track b, and the named track must win.
  named.addPlaybackRegion(&onA);
  dwara::ARAEditorRenderer& unnamed = host_->AddEditorRenderer();
  // Null entries must be passed over, so that the region on b counts as the first one.
  unnamed.addRegionSequence(nullptr);
  unnamed.addPlaybackRegion(nullptr);
  unnamed.addPlaybackRegion(&onB);
  dwara::ARAEditorRenderer& empty = host_->AddEditorRenderer();

  EXPECT_EQ(dwara::FindRegionSequence(named), &b);
  EXPECT_EQ(dwara::FindRegionSequence(unnamed), &b);
  EXPECT_EQ(dwara::FindRegionSequence(empty), nullptr);
  Reopened reopened = Reopen(5);
  EXPECT_TRUE(reopened.host->Restore(Saved()));
  // One entry for each renderer in the order they were added: the two from SungTrack, then named
  // and unnamed, both storing b, and the empty one with no state.
  const std::vector<int> expected = {1, 2, 2, 2, 0};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(NotesOf(*reopened.tracks[i]), expected[i]) << i;
  reopened.host.reset();
}

}  // namespace
}  // namespace dwtest
