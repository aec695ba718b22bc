/*
 * Checks what a singer wrapper leaves behind and keeps up to date: freeze files after its
 * destruction, the end time cache, the state cleared by unlocking, and reported errors. Helpers
 * set up the freeze by hand: one puts a file in the freeze folder, one points the wrapper's fields
 * at it, one swaps in real audio and opens a reader. Wrappers share the instance count and the
 * freeze folder, so the order in which a test creates and resets them decides the outcome.
 */
#include <optional>

#include "tests/app/wrapper/wrapper_test_rig.h"
#include "tests/support/dw_frozen_feed.h"

namespace dwtest {
namespace {

using Crumbs = std::vector<std::pair<std::string, std::string>>;

juce::File FreezeFile(const juce::String& name) { return DEFAULT_FREEZE_FILE_DIR().getChildFile(name); }

// The content is only a placeholder, not playable audio. `written` decides whether the file is
// registered as one this process wrote, which the cleanup by the last wrapper depends on.
juce::File WriteFreezeFile(const juce::String& name, bool written) {
  const juce::File file = FreezeFile(name);
  file.replaceWithText("RIFF");
  if (written) WrittenFreezeFiles::Add(file);
  return file;
}

// A second of silence as a 16-bit WAV, read ahead as the freeze reader of `wrapper`.
void MapFreezeFile(TestWrapper& wrapper, const juce::File& file) {
  juce::WavAudioFormat wav;
  // A juce::FileOutputStream appends to an existing file, so the placeholder text must go first or
  // it would sit in front of the WAV header.
  ASSERT_TRUE(file.deleteFile());
  {
    // The scope destroys the writer, which completes the header and closes the stream, before the
    // file is opened for reading.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 48000, 1, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    juce::AudioBuffer<float> silence(1, 48000);
    silence.clear();
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(silence, 0, silence.getNumSamples()));
  }
  wrapper.freeze_reader_ = dwtest::OpenFrozenFeed(file);
  ASSERT_NE(wrapper.freeze_reader_, nullptr);
}

// Sets the fields alone: it neither checks that the file exists nor opens a reader, so a test that
// needs one calls MapFreezeFile as well.
void Freeze(TestWrapper& wrapper, const juce::File& file) {
  wrapper.freeze_file_path_ = file.getFullPathName();
  wrapper.freeze_file_hash_ = "0123456789abcdef0123456789abcdef";
  wrapper.freeze_state_ = 2;
}

std::vector<juce::String> FreezeFolderNames() {
  std::vector<juce::String> names;
  for (const juce::File& file : DEFAULT_FREEZE_FILE_DIR().findChildFiles(juce::File::findFiles, false)) {
    names.push_back(file.getFileName());
  }
  // Directory order is not guaranteed, so the names are sorted for comparison; "[" sorts before
  // lower-case letters, which puts "[SAVED]" names first.
  std::sort(names.begin(), names.end());
  return names;
}

using WrapperCore = WrapperTest;

TEST_F(WrapperCore, KeepsAFrozenTracksFileUnderTheSavedPrefixOnce) {
  // Stays alive throughout, so that destroying the frozen wrapper is not also the last-instance
  // cleanup.
  auto other = std::make_unique<TestWrapper>(reporter_);
  auto frozen = std::make_unique<TestWrapper>(reporter_);
  const juce::File take = WriteFreezeFile("take.wav", true);
  Freeze(*frozen, take);
  MapFreezeFile(*frozen, take);
  frozen.reset();
  EXPECT_EQ(FreezeFolderNames(), (std::vector<juce::String>{"[SAVED]take.wav"}));

  auto again = std::make_unique<TestWrapper>(reporter_);
  // The path already carries the prefix here, and a second one must not be added.
  Freeze(*again, FreezeFile("[SAVED]take.wav"));
  again.reset();
  EXPECT_EQ(FreezeFolderNames(), (std::vector<juce::String>{"[SAVED]take.wav"}));
}

// Of the four files only "ours.wav" meets all the conditions for deletion; the others each miss
// one: the name prefix, the extension or the registration.
TEST_F(WrapperCore, LastTrackDeletesOnlyTheUnsavedWavFilesThisProcessWrote) {
  WriteFreezeFile("ours.wav", true);
  WriteFreezeFile("[SAVED]kept.wav", true);
  WriteFreezeFile("notes.txt", true);
  WriteFreezeFile("other-process.wav", false);
  auto first = std::make_unique<TestWrapper>(reporter_);
  auto last = std::make_unique<TestWrapper>(reporter_);
  first.reset();
  EXPECT_EQ(FreezeFolderNames(), (std::vector<juce::String>{"[SAVED]kept.wav", "notes.txt", "other-process.wav",
                                                            "ours.wav"}));
  last.reset();
  EXPECT_EQ(FreezeFolderNames(), (std::vector<juce::String>{"[SAVED]kept.wav", "notes.txt", "other-process.wav"}));
}

TEST_F(WrapperCore, DestructionDropsTheSynthesizerAndTheVoiceEntry) {
  auto wrapper = std::make_unique<TestWrapper>(reporter_);
  wrapper->SingScore();
  const juce::Uuid id = wrapper->GetInstanceId();
  juce::SharedResourcePointer<AllSelectedVoicesMap> voices;
  voices->SetVoice(id, juce::File("/voices/a.voice"));
  wrapper.reset();
  EXPECT_EQ(voices->GetVoicesMap().count(id), 0u);
  const std::vector<FakeEngineCall> calls = FakeEngine::Get().Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().op, "Finalize");
}

TEST_F(WrapperCore, UpdatesTheEndTimeCacheOnlyFromATiming) {
  TestWrapper wrapper(reporter_);
  wrapper.SingScore();
  // 7.0 is a marker that shows whether an update wrote the end time.
  wrapper.end_time_ = 7.0;
  wrapper.is_end_time_valid_ = false;

  FakeEngine::Get().SetStatus("GetParameters", 1, 2);
  EXPECT_FALSE(wrapper.UpdateEndTimeCache());
  EXPECT_EQ(Breadcrumbs(), (Crumbs{{"Problem", "Failed to get parameter."}}));
  EXPECT_FALSE(wrapper.is_end_time_valid_);
  EXPECT_EQ(wrapper.end_time_, 7.0);

  EXPECT_TRUE(wrapper.UpdateEndTimeCache());
  EXPECT_TRUE(wrapper.is_end_time_valid_);
  const std::vector<double> timing = ViewOf(wrapper.singer_).timing;
  ASSERT_FALSE(timing.empty());
  EXPECT_EQ(wrapper.end_time_, timing.back());
  const FakeEngineCall read = FakeEngine::Get().Calls("GetParameters").back();
  EXPECT_EQ(read.numbers, (std::vector<double>{1, -1e10, -1e10, 1}));

  // With an empty timing there is no last value to take, so the update returns false and the
  // marker stays.
  FakeEngine::Get().SetTiming({});
  wrapper.SingScore();
  wrapper.end_time_ = 7.0;
  EXPECT_FALSE(wrapper.UpdateEndTimeCache());
  EXPECT_TRUE(wrapper.is_end_time_valid_);
  EXPECT_EQ(wrapper.end_time_, 7.0);
}

TEST_F(WrapperCore, UnlockDropsTheFreezeWhateverTheState) {
  struct Case {
    const char* name;
    bool frozen;
  };
  for (const Case& c : {Case{"frozen", true}, Case{"not frozen", false}}) {
    SCOPED_TRACE(c.name);
    TestWrapper wrapper(reporter_);
    const juce::File file = WriteFreezeFile("unlock.wav", true);
    if (c.frozen) {
      Freeze(wrapper, file);
      MapFreezeFile(wrapper, file);
    } else {
      // Here the path stays empty, so Unlock must clear the hash and state yet leave the file on
      // disk.
      wrapper.freeze_file_hash_ = "stale";
    }
    wrapper.state_at_freeze_ = juce::ValueTree("StateAtFreeze");
    const juce::String path = wrapper.freeze_file_path_;
    wrapper.Unlock();
    EXPECT_EQ(file.existsAsFile(), !c.frozen);
    EXPECT_EQ(wrapper.freeze_reader_, nullptr);
    EXPECT_TRUE(wrapper.freeze_file_hash_.isEmpty());
    EXPECT_EQ(wrapper.freeze_state_.load(), 0);
    EXPECT_FALSE(wrapper.state_at_freeze_.isValid());
    EXPECT_EQ(wrapper.freeze_file_path_, path);
  }
}

TEST_F(WrapperCore, SetErrorStoresTheTextOnlyWhenAsked) {
  TestWrapper wrapper(reporter_);
  wrapper.SetError("first", true);
  wrapper.SetError("second", false);
  EXPECT_EQ(wrapper.GetLastError(), "first");
  EXPECT_EQ(Breadcrumbs(), (Crumbs{{"Problem", "first"}, {"Problem", "second"}}));

  // With a null reporter no breadcrumb can be left, but the text must still be stored.
  std::unique_ptr<SentryWrapper> none;
  TestWrapper quiet(none);
  quiet.SetError("unheard", true);
  EXPECT_EQ(quiet.GetLastError(), "unheard");
}

TEST_F(WrapperCore, RecordsIntoTheGivenUndoManagerOrItsOwn) {
  TestWrapper own(reporter_);
  EXPECT_EQ(own.undo_manager_, &own.own_undo_manager_);
  // Declared before the wrapper that borrows it, so it is destroyed after it.
  juce::UndoManager project;
  DWSingerWrapper shared(nullptr, nullptr, nullptr, &project, reporter_, TAG_SINGER_CONFIG);
  EXPECT_EQ(DWSingerWrapper::num_of_instance_.load(), 2);
}

}  // namespace
}  // namespace dwtest
