#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "tests/app/wrapper/wrapper_test_rig.h"
#include "tests/support/dw_command_output.h"

namespace dwtest {
namespace {

const juce::String ZEROS = juce::String::repeatedString("0", 32);

// What the voice listeners heard, in order: "started", "ok", "failed".
class HeardVoice : public DWSingerWrapper::VoiceListener {
 public:
  void VoiceChanged(juce::ValueTree, juce::ValueTree) override { heard.push_back("changed"); }
  void VoiceHashCheckStarted() override { heard.push_back("started"); }
  void VoiceHashCheckCompleted(bool ok) override { heard.push_back(ok ? "ok" : "failed"); }
  std::vector<std::string> heard;
};

// Opens the pipe for writing (once the check opens it for reading), writes a few bytes and keeps it open until the
// check is asked to exit: the check's digest cannot finish before that.
class HeldPipe : public juce::Thread::Listener {
 public:
  explicit HeldPipe(const std::string& path) : path_(path) {
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    writer_ = std::thread([this] {
      const int fd = open(path_.c_str(), O_WRONLY);
      if (fd >= 0) {
        EXPECT_EQ(write(fd, "voice", 5), 5);
        released_.get_future().wait();
        close(fd);
      }
    });
  }
  ~HeldPipe() override {
    Release();
    writer_.join();
  }
  void exitSignalSent() override { Release(); }

 private:
  void Release() {
    std::call_once(once_, [this] { released_.set_value(); });
  }
  std::string path_;
  std::promise<void> released_;
  std::once_flag once_;
  std::thread writer_;
};

class VoiceHashCheck : public WrapperTest {
 protected:
  juce::File Write(const std::string& name, const std::string& bytes) { return juce::File(temp_.Write(name, bytes)); }
};

TEST_F(VoiceHashCheck, DigestIsTheFilesMd5InLowerCaseHex) {
  const juce::File file = Write("voice.bin", std::string("singing\0voice\xff", 14));
  const std::string md5sum = CommandOutput("md5sum '" + file.getFullPathName().toStdString() + "'");
  ASSERT_GE(md5sum.size(), 32u);
  EXPECT_EQ(VoiceFileDigest(file).toStdString(), md5sum.substr(0, 32));
  EXPECT_EQ(VoiceFileDigest(file.getSiblingFile("missing")), ZEROS);
  EXPECT_EQ(VoiceFileDigest(juce::File(temp_.Path().string())), ZEROS);
}

TEST_F(VoiceHashCheck, ComparesDigestsExactly) {
  const juce::File voice = Write("a.voice", "voice bytes");
  const juce::File library = Write("a.so", "library bytes");
  const juce::String voiceHash = VoiceFileDigest(voice);
  const juce::String libraryHash = VoiceFileDigest(library);
  struct Case {
    const char* name;
    juce::String voiceHash;
    juce::String libraryHash;
    bool checkLibrary;
    bool ok;
  };
  const Case cases[] = {
      {"both match", voiceHash, libraryHash, true, true},
      {"no library: voice only", voiceHash, "wrong", false, true},
      {"upper-case hex", voiceHash.toUpperCase(), libraryHash, true, false},
      {"wrong voice, right library", "wrong", libraryHash, true, false},
      {"right voice, wrong library", voiceHash, ZEROS, true, false},
      {"empty expectation", "", libraryHash, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWrapper wrapper(reporter_);
    HeardVoice listener;
    wrapper.voice_listeners_.add(&listener);
    wrapper.StartVoiceHashCheck(voice, library, c.voiceHash, c.libraryHash, c.checkLibrary);
    DispatchMessagesUntil([&] { return listener.heard.size() == 2; });
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"started", c.ok ? "ok" : "failed"}));
    EXPECT_FALSE(wrapper.IsCheckingVoiceHash());
    wrapper.voice_listeners_.remove(&listener);
  }
}

// Counts the undo manager's change messages.
class UndoChanges : public juce::ChangeListener {
 public:
  void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
  int count = 0;
};

class FlagAtStart : public HeardVoice {
 public:
  explicit FlagAtStart(TestWrapper& wrapper) : wrapper_(wrapper) {}
  void VoiceHashCheckStarted() override {
    HeardVoice::VoiceHashCheckStarted();
    flag_when_started = wrapper_.IsCheckingVoiceHash();
  }
  void VoiceHashCheckCompleted(bool ok) override {
    HeardVoice::VoiceHashCheckCompleted(ok);
    flag_when_completed = wrapper_.IsCheckingVoiceHash();
    voice_when_completed = wrapper_.voice_information_.isValid();
  }
  bool flag_when_started = true;
  bool flag_when_completed = true;
  bool voice_when_completed = true;

 private:
  TestWrapper& wrapper_;
};

TEST_F(VoiceHashCheck, AMismatchDropsTheVoiceButKeepsTheSongAndHistory) {
  TestWrapper wrapper(reporter_);
  ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), wrapper.undo_manager_));
  wrapper.undo_manager_->beginNewTransaction();
  wrapper.SingScore();
  const juce::File voice = Write("b.voice", "voice");
  wrapper.voice_information_ = juce::ValueTree(TAG_VOICE_INFORMATION);
  juce::SharedResourcePointer<AllSelectedVoicesMap>()->SetVoice(wrapper.GetInstanceId(), voice);
  wrapper.default_elapsed_time_ = {0.5, 1.0};
  wrapper.elapsed_time_ = {0.5, 1.2};
  wrapper.frame_parameter_changes_[1] = {0.25};
  wrapper.global_parameters_.setProperty("GlobalTune", 2.0, nullptr);
  UndoChanges changes;
  wrapper.undo_manager_->addChangeListener(&changes);
  const int changesBefore = changes.count;
  FlagAtStart listener(wrapper);
  wrapper.voice_listeners_.add(&listener);

  wrapper.StartVoiceHashCheck(voice, juce::File(), VoiceFileDigest(voice).toUpperCase(), "", false);
  DispatchMessagesUntil([&] { return listener.heard.size() == 2; });
  DispatchPendingMessages();

  EXPECT_EQ(listener.heard, (std::vector<std::string>{"started", "failed"}));
  EXPECT_FALSE(listener.flag_when_started);
  EXPECT_FALSE(listener.flag_when_completed);
  EXPECT_FALSE(listener.voice_when_completed);
  EXPECT_FALSE(wrapper.IsCheckingVoiceHash());
  EXPECT_FALSE(ViewOf(wrapper.singer_).initialized);
  EXPECT_EQ(FakeEngine::Get().Calls().back().op, "Finalize");
  EXPECT_EQ(wrapper.GetVoicesInUse().count(wrapper.GetInstanceId()), 0u);
  EXPECT_FALSE(wrapper.voice_information_.isValid());
  EXPECT_TRUE(wrapper.default_elapsed_time_.empty());
  EXPECT_TRUE(wrapper.elapsed_time_.empty());
  EXPECT_GT(changes.count, changesBefore);
  EXPECT_EQ(wrapper.GetScore().note_track_.events_.getNumChildren(), 1);
  EXPECT_EQ(wrapper.frame_parameter_changes_[1], std::vector<double>{0.25});
  EXPECT_EQ(static_cast<double>(wrapper.global_parameters_["GlobalTune"]), 2.0);
  EXPECT_TRUE(wrapper.undo_manager_->canUndo());
  wrapper.undo_manager_->removeChangeListener(&changes);
  wrapper.voice_listeners_.remove(&listener);
}

TEST_F(VoiceHashCheck, ANewerCheckSilencesTheOlderOne) {
  TestWrapper wrapper(reporter_);
  HeardVoice listener;
  wrapper.voice_listeners_.add(&listener);
  HeldPipe pipe(temp_.File("held.voice"));
  const juce::File voice = Write("c.voice", "voice");
  wrapper.StartVoiceHashCheck(juce::File(temp_.File("held.voice")), juce::File(), "wrong", "", false);
  wrapper.voice_hash_check_thread_->addListener(&pipe);
  DispatchMessagesUntil([&] { return listener.heard.size() == 1; });
  EXPECT_TRUE(wrapper.IsCheckingVoiceHash());

  wrapper.StartVoiceHashCheck(voice, juce::File(), VoiceFileDigest(voice), "", false);
  EXPECT_TRUE(wrapper.IsCheckingVoiceHash());  // the stopped check stays announced
  DispatchMessagesUntil([&] { return listener.heard.size() == 3; });
  DispatchPendingMessages();
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"started", "started", "ok"}));
  EXPECT_FALSE(wrapper.IsCheckingVoiceHash());
  wrapper.voice_listeners_.remove(&listener);
}

TEST_F(VoiceHashCheck, DestructionWaitsForTheCheckAndLateNoticesDoNothing) {
  HeardVoice listener;
  HeldPipe pipe(temp_.File("held.voice"));
  {
    TestWrapper wrapper(reporter_);
    wrapper.voice_listeners_.add(&listener);
    wrapper.StartVoiceHashCheck(juce::File(temp_.File("held.voice")), juce::File(), "wrong", "", false);
    wrapper.voice_hash_check_thread_->addListener(&pipe);
  }
  DispatchPendingMessages();
  EXPECT_TRUE(listener.heard.empty());
}

}  // namespace
}  // namespace dwtest
