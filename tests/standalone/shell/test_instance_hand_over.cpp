// Handing a later start's command line to the running program over its Unix-domain socket.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "standalone/shell/host_app_application.h"
#include "standalone/shell/instance_hand_over.h"
#include "tests/standalone/shell/shell_test_rig.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// Each test gets a temporary folder of its own, so the socket and lock files it makes stay apart
// from those of a program the user runs. Listeners made in the tests append to received_ from the
// message loop, which here runs on the test's own thread. A line therefore arrives only while
// WaitFor or another dispatch call runs, never in the middle of a test's statement.
class HandOverTest : public ::testing::Test {
 protected:
  juce::File Socket() const { return juce::File(folder_.File("Arvelle.socket")); }

  // Runs the message loop until `count` command lines have arrived.
  void WaitFor(size_t count) { dwtest::DispatchMessagesUntil([&] { return received_.size() >= count; }); }

  dwtest::TempDir folder_;
  // A fixture member outlives the listeners, which are locals of the tests and whose callbacks
  // write here.
  std::vector<juce::String> received_;
};

TEST(JoinCommandLineTest, QuotesArgumentsWithSpaces) {
  // The first entry is the program's name and is left out of the result. The second gets quotes
  // because of its space, the third has none and stays bare, and the fourth brings its own quotes
  // and must not get a second pair.
  const char* argv[] = {"Arvelle", "/a b/s.dwsln", "plain", "\"/already quoted\""};
  EXPECT_EQ(JoinCommandLine(4, argv), "\"/a b/s.dwsln\" plain \"/already quoted\"");
  EXPECT_EQ(JoinCommandLine(1, argv), "");
}

TEST_F(HandOverTest, TheInstanceLockIsHeldByOneHolderAtATimeInTheUsersFolder) {
  const juce::File file(folder_.File("run/Arvelle.lock"));
  {
    // Held until the end of this block, so the lock below meets a living holder and the one after
    // the block does not.
    const InstanceLock first(file);
    EXPECT_TRUE(first.IsHeld());
    struct stat status {};
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &status), 0);
    // The mask keeps the nine permission bits. 0600 lets the owner read and write and gives group
    // and others nothing.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Both locks live in one process. A POSIX record lock taken with fcntl belongs to the process
    // and would be granted twice here, so the lock has to be of a kind that conflicts within a
    // process too.
    const InstanceLock second(file);
    EXPECT_FALSE(second.IsHeld());
  }
  // The holder's end frees it, the file staying behind.
  EXPECT_TRUE(InstanceLock(file).IsHeld());
  // Only the paths are compared here; the real lock is not taken.
  EXPECT_EQ(InstanceLockFile().getParentDirectory(), HandOverSocketFile().getParentDirectory());
  // /var/tmp is shared by all users of a machine, and a lock there could make one user's start
  // collide with another's.
  EXPECT_FALSE(InstanceLockFile().getFullPathName().startsWith("/var/tmp"));
}

TEST(HandOverNoticeTest, SaysWhatWasHandedOverOrGivenUp) {
  EXPECT_EQ(HandOverNotice("/songs/a.dwsln"),
            "Arvelle is already running for this user; /songs/a.dwsln was handed over to it.\n");
  // With an empty command line there is no project to name, so the notice speaks of the window
  // instead.
  EXPECT_EQ(HandOverNotice(""), "Arvelle is already running for this user; no second window was opened.\n");
  EXPECT_EQ(GiveUpNotice("/songs/a.dwsln"),
            "Arvelle is starting for this user elsewhere and does not answer yet; this start gives up. "
            "/songs/a.dwsln was not opened.\n");
}

TEST_F(HandOverTest, DeliversEachCommandLineOnTheMessageThroughAnOwnerOnlySocket) {
  HandOverListener listener(Socket(), [this](const juce::String& line) { received_.push_back(line); });
  ASSERT_TRUE(listener.IsListening());
  struct stat status {};
  ASSERT_EQ(::stat(Socket().getFullPathName().toRawUTF8(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // The send runs on the thread that also runs the message loop, so it has to succeed before the
  // callback can run. If it waited for the callback, it would block itself.
  EXPECT_TRUE(SendToRunningInstance(Socket(), "\"/a b/s.dwsln\""));
  // A path outside ASCII shows that the text survives the trip through the socket's bytes.
  EXPECT_TRUE(SendToRunningInstance(Socket(), juce::String::fromUTF8("/songs/歌.dwsln")));
  WaitFor(2);
  // Comparing the whole vector also fixes the order of arrival and rules out a line delivered
  // twice.
  EXPECT_EQ(received_, (std::vector<juce::String>{"\"/a b/s.dwsln\"", juce::String::fromUTF8("/songs/歌.dwsln")}));
}

TEST_F(HandOverTest, FindsNoListenerOnceItEndsAndReplacesOnlyAStaleSocket) {
  {
    HandOverListener listener(Socket(), [](const juce::String&) {});
    ASSERT_TRUE(listener.IsListening());
  }
  // Ending a listener removes its socket file, so a later start finds no path to connect to and
  // the send reports false.
  EXPECT_FALSE(Socket().exists());
  EXPECT_FALSE(SendToRunningInstance(Socket(), "/a.dwsln"));

  // A socket file left behind by a program that crashed is replaced.
  {
    // This listener keeps the path occupied and ignores what it gets, so a line that shows up in
    // received_ can only have come through the second one.
    HandOverListener first(Socket(), [](const juce::String&) {});
    HandOverListener second(Socket(), [this](const juce::String& line) { received_.push_back(line); });
    EXPECT_TRUE(second.IsListening());
    EXPECT_TRUE(SendToRunningInstance(Socket(), "/b.dwsln"));
    WaitFor(1);
    EXPECT_EQ(received_.back(), "/b.dwsln");
  }

  // Any other file at the place stays, and nothing listens.
  ASSERT_TRUE(Socket().replaceWithText("keep me"));
  HandOverListener listener(Socket(), [](const juce::String&) {});
  EXPECT_FALSE(listener.IsListening());
  // Read after the listener was built, this shows that the refusal left the file's content alone.
  EXPECT_EQ(Socket().loadFileAsString(), "keep me");
}

TEST_F(HandOverTest, DropsACommandLineThatArrivesAfterTheListenerEnded) {
  // Held by pointer so that the test can end the listener between the send and the next run of the
  // message loop.
  auto listener = std::make_unique<HandOverListener>(Socket(),
                                                     [this](const juce::String& line) { received_.push_back(line); });
  EXPECT_TRUE(SendToRunningInstance(Socket(), "/late.dwsln"));
  // The line may or may not have been read; once the listener is gone it is never delivered.
  listener.reset();
  // Runs whatever was queued before the listener ended. A callback that still reached the listener
  // would show up here.
  dwtest::DispatchPendingMessages();
  EXPECT_TRUE(received_.empty());
}

// The application object, recording the command lines of later starts.
class RecordingApplication : public HostAppApplication {
 public:
  using HostAppApplication::HostAppApplication;
  // Records the line before handing it on, so it is noted whatever the base class then does with
  // it.
  void anotherInstanceStarted(const juce::String& commandLine) override {
    command_lines.push_back(commandLine);
    HostAppApplication::anotherInstanceStarted(commandLine);
  }
  std::vector<juce::String> command_lines;
};

TEST_F(HandOverTest, ASecondStartReachesTheRunningApplicationUntilItShutsDown) {
  dwtest::WriteQuietSettings();
  dwtest::RemoveShellFiles();
  // The last value places the application's socket in the test's folder, where the sends below
  // look for it.
  RecordingApplication application(HostAppApplication::Environment{false, [] {}, Socket()});
  application.initialise("");
  ASSERT_TRUE(Socket().exists());
  const char* argv[] = {"Arvelle", "/missing folder/song.dwsln"};
  // The path holds a space, so JoinCommandLine puts it in quotes, and the application receives it
  // with them.
  EXPECT_TRUE(SendToRunningInstance(Socket(), JoinCommandLine(2, argv)));
  dwtest::DispatchMessagesUntil([&] { return !application.command_lines.empty(); });
  EXPECT_EQ(application.command_lines, (std::vector<juce::String>{"\"/missing folder/song.dwsln\""}));
  // A missing project leaves the open one as it was.
  EXPECT_EQ(application.GetMainComponent()->GetAudioController().GetNumTracks(), 2);
  application.shutdown();
  EXPECT_FALSE(Socket().exists());
  EXPECT_FALSE(SendToRunningInstance(Socket(), "/a.dwsln"));
  dwtest::DispatchPendingMessages();
  // The mappings are global to JUCE; left in place, they would translate the texts of later tests.
  juce::LocalisedStrings::setCurrentMappings(nullptr);
  dwtest::RemoveSettings();
}

}  // namespace
