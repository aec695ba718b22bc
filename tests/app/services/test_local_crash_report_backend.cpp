/*
 * Drives LocalCrashReportBackend on real folders and a loopback HTTP server, and judges it by the
 * JSON files, folders and requests it leaves behind. The fixture creates two sibling folders with
 * UUID names: database_ belongs to the backend under test, and earlier_ stands for what a previous
 * run left. Init is the step that sends or clears the sibling's reports, while Close decides what
 * becomes of the backend's own folder. A test therefore has to fill earlier_ before it calls Init.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "app/services/local_crash_report_backend.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// A database folder and one earlier run's folder beside it, under the tests' own temporary folder.
class LocalCrashReportBackendTest : public testing::Test {
 protected:
  // Both folder names are fresh UUIDs, and that form matters: a sibling with another kind of name
  // is expected to be left alone, as the folder "kept" shows further down.
  LocalCrashReportBackendTest()
      : base_(juce::File(temp_.Path().string()).getChildFile("Duskwell, inc.")),
        database_(base_.getChildFile(juce::Uuid().toDashedString())),
        earlier_(base_.getChildFile(juce::Uuid().toDashedString())) {
    database_.createDirectory();
    earlier_.createDirectory();
  }

  // With the default empty uploadUrl the backend has no address, so Init is expected to delete
  // leftovers unsent instead of keeping them.
  void Init(LocalCrashReportBackend& backend, const juce::String& uploadUrl = {}) const {
    backend.Init("Arvelle@1.12.2.1", database_, uploadUrl, juce::File("/nowhere/crashpad_handler"));
  }

  // Looks at the folder itself, not below it, and matches just *.json, so a lock file is not
  // counted as a report.
  static juce::Array<juce::File> Reports(const juce::File& folder) {
    return folder.findChildFiles(juce::File::findFiles, false, "*.json");
  }

  // EXPECT_EQ does not stop the test, so with no report an empty var is returned and the caller's
  // comparisons fail instead of reading a missing file.
  static juce::var OnlyReport(const juce::File& folder) {
    const auto reports = Reports(folder);
    EXPECT_EQ(reports.size(), 1);
    return reports.isEmpty() ? juce::var() : juce::JSON::parse(reports[0].loadFileAsString());
  }

  // Has to stay the first member: members are initialised in declaration order, and base_ is built
  // from this path.
  dwtest::TempDir temp_;
  juce::File base_;
  juce::File database_;
  juce::File earlier_;
};

TEST_F(LocalCrashReportBackendTest, AMessageEventWritesOneReportWithTheContext) {
  LocalCrashReportBackend backend;
  Init(backend);
  // The locale is set twice, and the later en-GB must replace ja-JP rather than sit beside it.
  backend.SetTag("locale", "ja-JP");
  backend.SetTag("memory", "1MB");
  backend.SetTag("locale", "en-GB");
  backend.SetUser("u-1");
  backend.AddBreadcrumb("Normal", "SetVoice");
  backend.AddBreadcrumb("Problem", "Failed to get parameter.");
  backend.CaptureMessage(CrashReportLevel::kWarning, "audio", "I/O node is invalid.");

  const juce::var report = OnlyReport(database_);
  EXPECT_EQ(report["level"].toString(), "warning");
  EXPECT_EQ(report["logger"].toString(), "audio");
  EXPECT_EQ(report["message"].toString(), "I/O node is invalid.");
  EXPECT_EQ(report["release"].toString(), "Arvelle@1.12.2.1");
  EXPECT_EQ(report["tags"]["locale"].toString(), "en-GB");
  EXPECT_EQ(report["tags"]["memory"].toString(), "1MB");
  EXPECT_EQ(report["user"]["id"].toString(), "u-1");
  // Stops the test on a wrong count, so the two index reads below stay within the array.
  ASSERT_EQ(report["breadcrumbs"].size(), 2);
  EXPECT_EQ(report["breadcrumbs"][0]["type"].toString(), "Normal");
  EXPECT_EQ(report["breadcrumbs"][1]["message"].toString(), "Failed to get parameter.");
}

TEST_F(LocalCrashReportBackendTest, ReportsKeepTheLastHundredBreadcrumbsAndNoRemovedUser) {
  LocalCrashReportBackend backend;
  Init(backend);
  backend.SetUser("u-1");
  backend.RemoveUser();
  // Crumbs are numbered 0 to 149. Keeping the newest hundred drops 0 to 49, so index 0 holds crumb
  // 50 and index 99 holds crumb 149.
  for (int i = 0; i < 150; ++i) backend.AddBreadcrumb("Normal", "crumb " + juce::String(i));
  backend.CaptureMessage(CrashReportLevel::kError, "audio", "x");
  const juce::var report = OnlyReport(database_);
  // The key must be absent altogether; a user object with an empty id would fail here.
  EXPECT_FALSE(report.hasProperty("user"));
  ASSERT_EQ(report["breadcrumbs"].size(), 100);
  EXPECT_EQ(report["breadcrumbs"][0]["message"].toString(), "crumb 50");
  EXPECT_EQ(report["breadcrumbs"][99]["message"].toString(), "crumb 149");
}

TEST_F(LocalCrashReportBackendTest, NothingIsWrittenAfterClose) {
  LocalCrashReportBackend backend;
  Init(backend);
  backend.Close();
  ASSERT_TRUE(database_.createDirectory());  // Close removed it, being empty
  backend.CaptureMessage(CrashReportLevel::kWarning, "audio", "late");
  // A second Init on a closed backend must not revive it. The folder exists again by now, so the
  // missing reports cannot be blamed on a missing folder.
  Init(backend);
  backend.CaptureMessage(CrashReportLevel::kWarning, "audio", "restarted");
  EXPECT_TRUE(Reports(database_).isEmpty());
}

// EXPECT_EXIT runs the block in a child process, and the parent then reads what the child left on
// disk. This relies on the child being a fork that shares the fixture's paths; the threadsafe
// death test style runs the test anew and would pick other UUIDs. KilledBySignal also demands that
// the signal still ends the process after the report is written.
TEST_F(LocalCrashReportBackendTest, AFatalSignalLeavesAReportNamingIt) {
  EXPECT_EXIT(
      {
        LocalCrashReportBackend backend;
        Init(backend);
        backend.SetTag("locale", "ja-JP");
        backend.AddBreadcrumb("Problem", "before the crash");
        std::raise(SIGSEGV);
      },
      testing::KilledBySignal(SIGSEGV), "");
  const juce::var report = juce::JSON::parse(database_.getChildFile("fatal.json").loadFileAsString());
  EXPECT_EQ(report["signal"].toString(), "SIGSEGV");
  EXPECT_EQ(report["level"].toString(), "fatal");
  EXPECT_EQ(report["tags"]["locale"].toString(), "ja-JP");
  EXPECT_EQ(report["breadcrumbs"][0]["message"].toString(), "before the crash");
}

// Sending is judged by two things: how many requests arrive, and whether the report and its folder
// survive. A 2xx answer or a missing address removes them; a failed upload or a refused address
// keeps them.
TEST_F(LocalCrashReportBackendTest, EarlierReportsAreSentOnlyToAPermittedAddress) {
  struct Case {
    const char* name;
    int status;
    std::string url;  // "<server>" is replaced by the server's address
    size_t requests;
    bool kept;
  };
  // The last case uses the live server's port, so its zero requests do not come from a closed
  // port.
  const Case cases[] = {
      {"accepted", 200, "<server>/reports", 1, false},
      {"accepted with no content", 204, "<server>/reports", 1, false},
      {"server error", 500, "<server>/reports", 1, true},
      {"no address: removed unsent", 200, "", 0, false},
      {"file address", 200, "file:///x", 0, true},
      {"plain http to another host", 200, "http://localhost:<port>/reports", 0, true},
  };
  const std::string body = R"({"level":"warning","message":"I/O node is invalid."})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(database_.createDirectory());  // the previous case's Close removed it
    ASSERT_TRUE(earlier_.createDirectory());
    // A new server for each case makes the request count start at zero. It is declared before the
    // backend, so it is also destroyed after it.
    dwtest::LoopbackHttpServer server;
    server.AnswerStatus(c.status);
    const juce::File report = earlier_.getChildFile(juce::Uuid().toDashedString() + ".json");
    ASSERT_TRUE(report.replaceWithText(body));
    std::string url = c.url;
    // rfind with position 0 tests for a prefix. "<server>" has 8 characters, so "<server>/reports"
    // hands "/reports" to Url.
    if (url.rfind("<server>", 0) == 0) url = server.Url(url.substr(8));
    if (const size_t port = url.find("<port>"); port != std::string::npos) {
      url.replace(port, 6, std::to_string(server.Port()));
    }

    LocalCrashReportBackend backend;
    Init(backend, url);
    // Read straight after Init with no wait in between, so uploads have to be finished by the time
    // Init returns.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), c.requests);
    if (!requests.empty()) {
      EXPECT_EQ(requests[0].method, "POST");
      EXPECT_EQ(requests[0].target, "/reports");
      EXPECT_EQ(requests[0].body, body);
      // The header line is compared as a whole, including its case and spacing.
      EXPECT_NE(std::find(requests[0].headers.begin(), requests[0].headers.end(), "Content-Type: application/json"),
                requests[0].headers.end());
    }
    EXPECT_EQ(report.existsAsFile(), c.kept);
    EXPECT_EQ(earlier_.isDirectory(), c.kept);
    // Clears away a kept report, so the next case finds just its own in earlier_.
    report.deleteFile();
  }
}

TEST_F(LocalCrashReportBackendTest, EmptyReportsAndFoldersAreRemovedWithoutSending) {
  dwtest::LoopbackHttpServer server;
  // A report of zero bytes, as a write that was cut short would leave. The server would record an
  // upload, so the missing request shows that the file was dropped unsent.
  const juce::File empty_report = earlier_.getChildFile("cut.json");
  ASSERT_TRUE(empty_report.create());
  const juce::File empty_folder = base_.getChildFile(juce::Uuid().toDashedString());
  ASSERT_TRUE(empty_folder.createDirectory());
  // Empty like empty_folder, but without a UUID name, which is why it has to survive.
  const juce::File unrelated = base_.getChildFile("kept");
  ASSERT_TRUE(unrelated.createDirectory());

  LocalCrashReportBackend backend;
  Init(backend, server.Url("/reports"));
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_FALSE(earlier_.exists());
  EXPECT_FALSE(empty_folder.exists());
  EXPECT_TRUE(unrelated.isDirectory());
  EXPECT_TRUE(database_.isDirectory());
}

// The first backend is still open on earlier_, and both live in one process, so the folder must
// count as taken between two objects too. The report must be neither sent nor deleted, although an
// upload address is given.
TEST_F(LocalCrashReportBackendTest, ARunningInstancesFolderIsLeftAlone) {
  dwtest::LoopbackHttpServer server;
  LocalCrashReportBackend running;
  running.Init("Arvelle@1.12.2.1", earlier_, {}, {});
  running.CaptureMessage(CrashReportLevel::kWarning, "audio", "still running");

  LocalCrashReportBackend starting;
  Init(starting, server.Url("/reports"));
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(Reports(earlier_).size(), 1);
}

TEST_F(LocalCrashReportBackendTest, WithoutAnUploadAddressCloseTakesTheRunsReportsAndFolderAlong) {
  for (const bool withAddress : {false, true}) {
    SCOPED_TRACE(withAddress ? "with an address: kept for the next start" : "without an address");
    ASSERT_TRUE(database_.createDirectory());
    dwtest::LoopbackHttpServer server;
    // The server refuses uploads, so a report that stays in the address case has not been
    // delivered.
    server.AnswerStatus(500);
    LocalCrashReportBackend backend;
    Init(backend, withAddress ? juce::String(server.Url("/reports")) : juce::String());
    backend.CaptureMessage(CrashReportLevel::kWarning, "audio", "I/O node is invalid.");
    ASSERT_EQ(Reports(database_).size(), 1);
    backend.Close();
    EXPECT_EQ(database_.isDirectory(), withAddress);
    EXPECT_EQ(Reports(database_).size(), withAddress ? 1 : 0);
    // The case with an address leaves its folder behind; removing it keeps the reports out of any
    // later pass.
    database_.deleteRecursively();
  }
}

TEST_F(LocalCrashReportBackendTest, AKilledRunsFolderIsRemovedAtTheNextStartWithoutAnAddress) {
  // The killed run left its lock file and a fatal report; its lock went with its process.
  ASSERT_TRUE(earlier_.getChildFile(".lock").create());
  ASSERT_TRUE(earlier_.getChildFile("fatal.json").replaceWithText(R"({"level":"fatal"})"));
  LocalCrashReportBackend backend;
  Init(backend);
  EXPECT_FALSE(earlier_.exists());
  EXPECT_TRUE(database_.isDirectory());
}

TEST_F(LocalCrashReportBackendTest, CloseRemovesAnEmptyDatabaseFolder) {
  LocalCrashReportBackend backend;
  Init(backend);
  backend.Close();
  EXPECT_FALSE(database_.exists());
}

}  // namespace
