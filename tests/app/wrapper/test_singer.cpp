/*
 * Drives a singer against the AllTrackNotesMap shared by the whole process and records what
 * listeners of that map hear. Publishing or withdrawing an entry tells listeners at once, while a
 * score edit travels as a change message and shows only after the message loop has run. The
 * fixture keeps one listener on the map for the length of a test. A separate test pins the
 * starting state of a new ScoreLoader.
 */
#include "app/document/singer_editor_tags.h"
#include "tests/app/wrapper/singer_test_rig.h"

namespace dwtest {
namespace {

// Counts the map's notices per track.
struct MapListener : AllTrackNotesMap::Listener {
  void TrackNotesChanged(juce::Uuid uuid) override { told.push_back(uuid); }
  std::vector<juce::Uuid> told;
};

// The shared map can outlive the fixture while another SharedResourcePointer holds it, so the
// listener is taken off in TearDown; otherwise the map would keep the address of a destroyed
// object.
class SingerDocument : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    map_->listeners_.add(&listener_);
  }
  void TearDown() override {
    map_->listeners_.remove(&listener_);
    WrapperTest::TearDown();
  }

  // Gives an invalid tree when the id has no entry, which is how the tests recognise a removal.
  juce::ValueTree Published(const juce::Uuid& id) const {
    const auto notes = map_->GetNotesMap();
    const auto entry = notes.find(id);
    return entry == notes.end() ? juce::ValueTree() : entry->second;
  }

  juce::SharedResourcePointer<AllTrackNotesMap> map_;
  MapListener listener_;
};

TEST_F(SingerDocument, PublishesCopiesOfNotesThenTempoUnderItsId) {
  auto singer = std::make_unique<TestSinger>(reporter_);
  const juce::Uuid id = singer->GetInstanceId();
  ASSERT_TRUE(singer->GetScore().note_track_.AddEvent(Note(3840, 960, "a"), nullptr));
  singer->SetToNotesMap();
  // Publishing again replaces the entry under the same id but still notifies, hence two notices
  // and a map of size 1.
  singer->SetToNotesMap();
  EXPECT_EQ(listener_.told, (std::vector<juce::Uuid>{id, id}));
  EXPECT_EQ(map_->GetNotesMap().size(), 1u);
  juce::ValueTree published = Published(id);
  ASSERT_TRUE(published.hasType(TAG_OTHER_NOTES));
  ASSERT_EQ(published.getNumChildren(), 2);
  EXPECT_TRUE(published.getChild(0).isEquivalentTo(singer->GetScore().note_track_.events_));
  EXPECT_TRUE(published.getChild(1).isEquivalentTo(singer->GetScore().tempo_track_->events_));

  // A later edit shows only once the score's change message has been handled.
  ASSERT_TRUE(singer->GetScore().note_track_.AddEvent(Note(4800, 960, "b"), nullptr));
  singer->GetScore().sendChangeMessage();
  EXPECT_EQ(Published(id).getChild(0).getNumChildren(), 1);
  DispatchPendingMessages();
  EXPECT_EQ(Published(id).getChild(0).getNumChildren(), 2);
  EXPECT_EQ(listener_.told.size(), 3u);

  // Another broadcaster publishes nothing.
  juce::ChangeBroadcaster other;
  singer->changeListenerCallback(&other);
  EXPECT_EQ(listener_.told.size(), 3u);

  // Destruction withdraws the entry and causes the fourth notice. The id was copied earlier, so it
  // can still be looked up.
  singer.reset();
  EXPECT_FALSE(Published(id).isValid());
  EXPECT_EQ(listener_.told.size(), 4u);
  EXPECT_EQ(listener_.told.back(), id);
}

TEST_F(SingerDocument, ANoteEditOfThreeNotesPublishesOnceAfterTheMessageLoop) {
  TestSinger singer(reporter_);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(singer.GetScore().note_track_.AddEvent(Note(3840 + 960 * i, 960, "ab"), nullptr));
  singer.LoadVoice();
  ASSERT_TRUE(singer.SetScoreToDWSinger());
  // Handles the messages queued by the setup so that, after the clear, only what ChangeNotes
  // causes is counted.
  DispatchPendingMessages();
  listener_.told.clear();

  std::vector<juce::ValueTree> notes;
  for (int i = 0; i < 3; ++i) {
    notes.push_back(singer.GetScore().note_track_.CreateCopyOfEvent(i).setProperty(ATTRIBUTE_LYRIC, "xy", nullptr));
  }
  singer.ChangeNotes({0, 1, 2}, notes);
  // Nothing is published inside the call. Pending change messages of one broadcaster are merged,
  // so three edited notes end in one notice.
  EXPECT_TRUE(listener_.told.empty());
  DispatchPendingMessages();
  EXPECT_EQ(listener_.told, std::vector<juce::Uuid>{singer.GetInstanceId()});
  EXPECT_EQ(Published(singer.GetInstanceId()).getChild(0).getChild(2)[ATTRIBUTE_LYRIC].toString(), "xy");
}

TEST_F(SingerDocument, AFreshScoreLoaderHoldsNothingOfItsScore) {
  Score score;
  ASSERT_TRUE(score.note_track_.AddEvent(Note(3840, 960, "a"), nullptr));
  ASSERT_TRUE(score.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(1920, 90), nullptr));
  ASSERT_TRUE(score.time_signature_track_->AddEvent(TimeSignatureTrack::CreateBeatMark(3840, 3, 4), nullptr));
  // The score now differs from the defaults in all three tracks, so a loader that copied one of
  // them would fail the comparisons below.
  const ScoreLoader loader(score);
  EXPECT_EQ(&loader.score_, &score);
  EXPECT_EQ(loader.note_track_.events_.getNumChildren(), 0);
  EXPECT_TRUE(loader.tempo_track_.events_.isEquivalentTo(TempoTrack().events_));
  EXPECT_TRUE(loader.time_signature_track_.events_.isEquivalentTo(TimeSignatureTrack().events_));
  EXPECT_FALSE(loader.note_open_);
  EXPECT_EQ(loader.open_note_clock_, 0);
  EXPECT_EQ(loader.open_note_key_, 0);
  EXPECT_EQ(loader.capture_clock_, 2147483647);
  EXPECT_EQ(loader.grid_, 40.0);
  EXPECT_TRUE(loader.record_tempo_ && loader.record_notes_);
  EXPECT_FALSE(loader.lyric_follows_key_);
  EXPECT_TRUE(loader.lyric_.isEmpty());
}

TEST_F(SingerDocument, AClosingEffectTrackTellsNoModeListenerAndDropsItsNotes) {
  struct Mode : DWSingerWrapper::ExcitationListener {
    void ExcitationChanged(bool) override { ++told; }
    int told = 0;
  } mode;
  // The listener is declared before the singer and outlives it, because the singer's list holds
  // its address until the reset.
  auto singer = std::make_unique<TestSinger>(reporter_, TrackVariant::EFFECT);
  singer->excitation_listeners_.add(&mode);
  singer->SetToNotesMap();
  const juce::Uuid id = singer->GetInstanceId();
  ASSERT_TRUE(Published(id).isValid());
  listener_.told.clear();
  singer.reset();
  EXPECT_EQ(mode.told, 0);
  EXPECT_FALSE(Published(id).isValid());
  EXPECT_EQ(listener_.told, std::vector<juce::Uuid>{id});
}

}  // namespace
}  // namespace dwtest
