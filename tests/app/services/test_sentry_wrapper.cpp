/*
 * Runs the crash reporting client against a backend that records its calls, then compares those
 * calls and the log file with what is expected. Start-up works in the background: it initialises
 * the service, tags the machine and then hands over an id or host name set meanwhile. Tests that
 * need the starting state hold it with a gate, act, open the gate and call WaitForStartUp before
 * they read the calls. The rest check the upload address setting, the program's own client in the
 * real temporary folder, and the two functions that format tags.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <map>

#include "app/services/config.h"
#include "app/services/crash_report_tags.h"
#include "app/services/sentry_wrapper.h"
#include "tests/support/dw_recording_crash_report_backend.h"
#include "tests/support/dw_temp_dir.h"

namespace {

using dwtest::CrashReportCall;

class SentryWrapperTest : public testing::Test {
 protected:
  juce::File Root() const { return juce::File(temp_.Path().string()); }
  juce::File LogPath() const { return Root().getChildFile("log.txt"); }

  // A null gate leaves start-up unheld. Without a log, log_file stays null, which suits tests that
  // look only at the recorded calls.
  dwtest::SentryWrapperOptions Options(std::shared_ptr<dwtest::Gate> gate = nullptr, bool withLog = true) const {
    dwtest::SentryWrapperOptions options;
    options.temporary_root = Root();
    options.handler_dir = Root().getChildFile("reporter");
    options.upload_url = "https://reports.example/api";
    options.init_gate = std::move(gate);
    if (withLog) options.log_file = std::make_unique<juce::FileLogger>(LogPath(), "");
    return options;
  }

  // The log file's lines of the form "word : value", without the logger's own welcome block.
  juce::StringArray LogLines() const {
    juce::StringArray ours;
    for (const juce::String& line : juce::StringArray::fromLines(LogPath().loadFileAsString())) {
      // The spaces around the colon matter: the logger's own start time has colons too, but none
      // with a space on both sides.
      if (line.contains(" : ")) ours.add(line);
    }
    return ours;
  }

  // As a member it outlives the clients and loggers made in a test body, so their folder still
  // exists while they shut down.
  dwtest::TempDir temp_;
};

// The tags recorded straight after init, in this order. Tests that compare a whole call list put
// these behind the init entry.
const std::vector<CrashReportCall> kStartTags = {
    {"tag", {"locale", "ja-JP"}}, {"tag", {"cpu", "Test CPU"}}, {"tag", {"memory", "16384MB"}}};

TEST_F(SentryWrapperTest, StartUpInitialisesTheServiceThenTagsAndLogsTheMachine) {
  // With no gate, the test reads the calls without WaitForStartUp, so it relies on start-up being
  // over when the helper returns.
  auto made = dwtest::MakeStartedSentryWrapper(Options());
  const auto calls = made.calls->Calls();
  // One init and three tags. This must stop the test on failure, because the lines below index
  // into the list.
  ASSERT_EQ(calls.size(), 4u);
  ASSERT_EQ(calls[0].op, "init");
  // By position, init's values are the release, the database folder, the upload address and the
  // handler's path.
  EXPECT_EQ(calls[0].values[0], "Arvelle@1.12.2.1");
  EXPECT_EQ(calls[0].values[2], "https://reports.example/api");
  EXPECT_EQ(calls[0].values[3], Root().getChildFile("reporter/crashpad_handler").getFullPathName().toStdString());
  EXPECT_EQ(std::vector<CrashReportCall>(calls.begin() + 1, calls.end()), kStartTags);
  EXPECT_FALSE(made.client->IsStarting());

  const juce::File database(calls[0].values[1]);
  EXPECT_EQ(database.getParentDirectory(), Root().getChildFile("Duskwell, inc."));
  // A dashed UUID has 32 hex digits and 4 dashes, so 36 characters. Parsing the name and printing
  // it again gives the same text only if it already had the dashed lower-case form.
  EXPECT_EQ(database.getFileName().length(), 36);
  EXPECT_EQ(database.getFileName().toStdString(), juce::Uuid(database.getFileName()).toDashedString().toStdString());
  EXPECT_TRUE(database.isDirectory());

  EXPECT_EQ(LogLines(), juce::StringArray({"locale : ja-JP", "cpu : Test CPU", "memory : 16384MB"}));

  // The first client is still alive here, so this shows that two clients under one root get
  // separate database folders. It has no log, which keeps the first client's file to itself.
  auto second = dwtest::MakeStartedSentryWrapper(Options(nullptr, false));
  const juce::File second_database(second.calls->Calls("init").at(0).values[1]);
  EXPECT_NE(second_database, database);
  EXPECT_TRUE(second_database.isDirectory());
}

TEST_F(SentryWrapperTest, BreadcrumbsWhileStartingAreOnlyLoggedThenSent) {
  auto gate = std::make_shared<dwtest::Gate>();
  auto made = dwtest::MakeStartedSentryWrapper(Options(gate));
  EXPECT_TRUE(made.client->IsStarting());
  made.client->AddBreadcrumb(true, "Failed to get parameter.");
  made.client->CaptureMessage(CrashReportLevel::kWarning, "audio", "I/O node is invalid.");
  // The gate is still closed, so these lines prove that logging does not wait for init. A
  // breadcrumb's flag selects the word "Problem" or "Normal", and a warning gets the "[WARN]"
  // prefix.
  EXPECT_EQ(LogLines(), juce::StringArray({"Problem : Failed to get parameter.", "[WARN] audio : I/O node is invalid."}));
  gate->Open();
  made.client->WaitForStartUp();
  // Entries made during start-up are dropped for the service, not queued: opening the gate does
  // not replay them.
  EXPECT_TRUE(made.calls->Calls("breadcrumb").empty());
  EXPECT_TRUE(made.calls->Calls("message").empty());

  made.client->AddBreadcrumb(true, "Failed to get parameter.");
  made.client->AddBreadcrumb(false, "SetVoice");
  made.client->CaptureMessage(CrashReportLevel::kWarning, "audio", "I/O node is invalid.");
  EXPECT_EQ(made.calls->Calls("breadcrumb"),
            (std::vector<CrashReportCall>{{"breadcrumb", {"Problem", "Failed to get parameter."}},
                                          {"breadcrumb", {"Normal", "SetVoice"}}}));
  EXPECT_EQ(made.calls->Calls("message"),
            (std::vector<CrashReportCall>{{"message", {"warning", "audio", "I/O node is invalid."}}}));
  EXPECT_TRUE(LogLines().contains("Normal : SetVoice"));
}

TEST_F(SentryWrapperTest, TheLastIdSetWhileStartingBecomesTheUserAfterInit) {
  auto gate = std::make_shared<dwtest::Gate>();
  auto made = dwtest::MakeStartedSentryWrapper(Options(gate));
  made.client->SetID("first");
  made.client->SetID("second");
  gate->Open();
  made.client->WaitForStartUp();
  // init's values include a random folder name, so its entry is taken from the recording itself
  // and the rest of the list is built by hand.
  std::vector<CrashReportCall> expected = made.calls->Calls();
  expected.resize(1);
  expected.insert(expected.end(), kStartTags.begin(), kStartTags.end());
  // The user is removed before the new one is set, and "first" does not appear: one pending id is
  // kept, and a later call replaces it.
  expected.push_back({"remove_user", {}});
  expected.push_back({"user", {"second"}});
  EXPECT_EQ(made.calls->Calls(), expected);

  made.client->SetID("x");
  const auto calls = made.calls->Calls();
  EXPECT_EQ(std::vector<CrashReportCall>(calls.end() - 2, calls.end()),
            (std::vector<CrashReportCall>{{"remove_user", {}}, {"user", {"x"}}}));
  // Each id is logged at the moment of the call, so "first" appears although it was not sent. Both
  // come before the machine's lines because the gate held start-up back.
  EXPECT_EQ(LogLines(), juce::StringArray({"id : first", "id : second", "locale : ja-JP", "cpu : Test CPU",
                                           "memory : 16384MB", "id : x"}));
}

TEST_F(SentryWrapperTest, HostNamesTagReportsUnlessEmpty) {
  struct Case {
    const char* name;
    const char* while_starting;  // null: not called
    const char* after;
    std::vector<std::string> hosts;
  };
  // A name given during start-up is kept until init is done, and one given later is sent directly.
  // An empty name adds no tag on either path.
  const Case cases[] = {
      {"waits during start-up", "Bitwig Studio", nullptr, {"Bitwig Studio"}},
      {"empty while starting", "", nullptr, {}},
      {"set at once later", nullptr, "Ardour", {"Ardour"}},
      {"empty later", nullptr, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto gate = std::make_shared<dwtest::Gate>();
    auto made = dwtest::MakeStartedSentryWrapper(Options(gate, false));
    if (c.while_starting != nullptr) made.client->SetHostName(c.while_starting);
    gate->Open();
    made.client->WaitForStartUp();
    if (c.after != nullptr) made.client->SetHostName(c.after);
    std::vector<std::string> hosts;
    for (const CrashReportCall& call : made.calls->Calls("tag")) {
      // The start-up tags are recorded under the same op, so only those with the key "host" count.
      if (call.values[0] == "host") hosts.push_back(call.values[1]);
    }
    EXPECT_EQ(hosts, c.hosts);
  }
}

TEST_F(SentryWrapperTest, DestroyingWhileStartingWaitsForInitThenCloses) {
  auto gate = std::make_shared<dwtest::Gate>();
  auto made = dwtest::MakeStartedSentryWrapper(Options(gate, false));
  // The destructor blocks until init ends, so it runs on another thread while this one opens the
  // gate. Called here before Open, it would wait for ever. The lambda reads the gate after reset
  // returns: false would mean that the destructor had not waited.
  std::future<bool> destroyed = std::async(std::launch::async, [&] {
    made.client.reset();
    return gate->IsOpen();
  });
  gate->Open();
  EXPECT_TRUE(destroyed.get());
  // The recording outlives the client, so it can still be read here. It shows that the tags are
  // sent even during destruction and that close comes last.
  std::vector<CrashReportCall> expected = made.calls->Calls();
  expected.resize(1);
  EXPECT_EQ(expected[0].op, "init");
  expected.insert(expected.end(), kStartTags.begin(), kStartTags.end());
  expected.push_back({"close", {}});
  EXPECT_EQ(made.calls->Calls(), expected);
}

TEST_F(SentryWrapperTest, AnUnsafeSharedFolderGivesAPrivateDatabaseFolder) {
  const juce::File shared = Root().getChildFile("Duskwell, inc.");
  ASSERT_TRUE(shared.createDirectory());
  // Set explicitly, so that the umask in force when the folder was created does not decide the
  // mode.
  ASSERT_EQ(::chmod(shared.getFullPathName().toRawUTF8(), 0755), 0);
  auto made = dwtest::MakeStartedSentryWrapper(Options(nullptr, false));
  const juce::File database(made.calls->Calls("init").at(0).values[1]);
  EXPECT_TRUE(database.isDirectory());
  EXPECT_NE(database.getParentDirectory(), shared);
  // The fallback is a folder whose name extends the shared one by a dash and a suffix. The shared
  // folder must stay empty, so nothing may be created there before the choice is made.
  EXPECT_TRUE(database.getParentDirectory().getFileName().startsWith("Duskwell, inc.-"));
  EXPECT_TRUE(shared.findChildFiles(juce::File::findFilesAndDirectories, false).isEmpty());
}

TEST_F(SentryWrapperTest, TheUploadAddressIsASettingThatDefaultsToNone) {
  const Config config(Root().getChildFile("settings"), Root().getChildFile("old"));
  EXPECT_EQ(config.GetCrashReportURL(), "");
  // The same Config object has already answered once without this file, so the second answer shows
  // that neither construction nor the first read fixes the address.
  ASSERT_TRUE(Root().getChildFile("settings/config.json").replaceWithText(R"({"crash_report_url": "https://r.example/1"})"));
  EXPECT_EQ(config.GetCrashReportURL(), "https://r.example/1");
}

TEST(StartSentryWrapper, TheProgramsClientWritesReportsInTheTemporaryFolder) {
  const juce::File shared = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Duskwell, inc.");
  // This is the machine's real temporary folder and may hold databases of other runs. The
  // difference between the two listings picks out this client's own.
  const auto before = shared.findChildFiles(juce::File::findDirectories, false);
  auto client = StartSentryWrapper("Arvelle@1.12.2.1", nullptr);
  client->WaitForStartUp();
  client->AddBreadcrumb(false, "SetVoice");
  client->CaptureMessage(CrashReportLevel::kWarning, "audio", "I/O node is invalid.");
  juce::Array<juce::File> reports;
  for (const juce::File& folder : shared.findChildFiles(juce::File::findDirectories, false)) {
    if (!before.contains(folder)) reports.addArray(folder.findChildFiles(juce::File::findFiles, false, "*.json"));
  }
  // The breadcrumb writes no file by itself; it travels inside the report of the message that
  // follows.
  ASSERT_EQ(reports.size(), 1);
  const juce::var report = juce::JSON::parse(reports[0].loadFileAsString());
  EXPECT_EQ(report["message"].toString(), "I/O node is invalid.");
  EXPECT_EQ(report["breadcrumbs"][0]["message"].toString(), "SetVoice");
  EXPECT_TRUE(report["tags"]["memory"].toString().endsWith("MB"));
  // The client goes first, so that it no longer uses the folder that the next line deletes.
  client.reset();
  for (const juce::File& report : reports) report.getParentDirectory().deleteRecursively();
}

TEST(CrashReportTags, MemoryIsShownInMegabytes) {
  struct Case {
    juce::int64 bytes;
    const char* expected;
  };
  // The division cuts off the fraction: 3 GiB plus 512 KiB is 3072.5 MB and shows as 3072MB.
  const Case cases[] = {
      {juce::int64{16} << 30, "16384MB"},
      {(juce::int64{3} << 30) + (juce::int64{1} << 19), "3072MB"},
      {0, "0MB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMemoryTag(c.bytes), c.expected) << c.bytes;
}

TEST(CrashReportTags, LanguageComesFromTheFirstSetVariable) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    const char* expected;
  };
  // The order tried is LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and an empty variable counts as unset.
  // LANGUAGE may be a list, of which the first entry is taken. "fr_FR.UTF-8@euro" loses everything
  // from the dot on and gets a dash for the underscore, giving "fr-FR".
  const Case cases[] = {
      {"LANGUAGE list first", {{"LANGUAGE", "ja:en_US"}, {"LANG", "de_DE.UTF-8"}}, "ja"},
      {"LC_ALL before LANG", {{"LC_ALL", "fr_FR.UTF-8@euro"}, {"LANG", "de_DE.UTF-8"}}, "fr-FR"},
      {"empty LANGUAGE skipped", {{"LANGUAGE", ""}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, "zh-CN"},
      {"LANG last", {{"LANG", "en_GB.UTF-8"}}, "en-GB"},
      {"nothing set", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Behaves like getenv, with null for an unset variable, so the cases do not depend on the
    // environment of the test run. The pointers stay valid as long as the case does.
    const auto lookup = [&](const char* name) -> const char* {
      auto found = c.variables.find(name);
      return found == c.variables.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(PreferredLanguage(lookup), c.expected);
  }
}

}  // namespace
