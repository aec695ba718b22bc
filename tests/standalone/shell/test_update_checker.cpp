/*
 * Runs update checks and installer downloads against a loopback HTTP server, with a recording host
 * in place of the windows. Tests queue the server's answers in the order the checker asks for
 * them: the version, then the installer's address, then the installer itself. They call
 * CheckForUpdate, play the user through the callbacks the host has stored, and poll until the
 * download ends. Results are read from the host's record, the installer folder and Config. Config
 * is shared by the whole process, so the ignored version is cleared before and after each test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/services/config.h"
#include "app/services/http_getter.h"
#include "app/services/zelbrook_api_client.h"
#include "standalone/shell/update_checker.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {
namespace {

// Stores the callbacks and never calls them itself, so a test decides when the user answers or
// cancels, and can look at the state in between.
class RecordingUpdateHost : public UpdateChecker::Host {
 public:
  void ShowUpToDate() override { shown.add("up to date"); }
  void ShowCheckFailed() override { shown.add("check failed"); }
  void OfferUpdate(bool withIgnore, std::function<void(int)> answerWith) override {
    shown.add(withIgnore ? "offer with Ignore" : "offer");
    answer = std::move(answerWith);
  }
  // Keeps the address of the caller's value rather than a copy, so tests see progress move without
  // another call. They read it after the window has closed too, so the value must outlive the
  // window.
  void ShowProgressWindow(double& value, std::function<void()> cancelled) override {
    shown.add("progress window");
    progress = &value;
    cancel = std::move(cancelled);
    window_open = true;
  }
  void CloseProgressWindow() override { window_open = false; }
  void RevealToUser(const juce::File& file) override { revealed.push_back(file); }
  void ShowDownloadFailed() override { shown.add("download failed"); }
  void SetPolling(bool on) override { polling = on; }

  juce::StringArray shown;
  std::function<void(int)> answer;
  double* progress = nullptr;
  std::function<void()> cancel;
  bool window_open = false;
  bool polling = false;
  std::vector<juce::File> revealed;
};

class UpdateCheckerTest : public testing::Test {
 protected:
  void SetUp() override { Config::GetInstance().SetAppVersionIgnoringUpdate({}); }
  void TearDown() override { Config::GetInstance().SetAppVersionIgnoringUpdate({}); }

  // The reply holds the version under "editor" and a download_url. That URL leads to /address,
  // which answers with the installer's location as plain text, so a download takes two further
  // requests.
  void OfferVersion(const std::string& version) {
    server_.Answer(MakeAnswer(
        200, R"({"editor": {"version": ")" + version + R"("}, "download_url": ")" + server_.Url("/address") + R"("})"));
  }

  // The service offers 1.13, its installer address names `file` on the server, and `download` is its answer.
  void OfferInstaller(HttpAnswer download, const std::string& file = "/files/Arvelle-1.13.deb") {
    OfferVersion("1.13");
    server_.Answer(MakeAnswer(200, server_.Url(file)));
    server_.Answer(std::move(download));
  }

  // Asks, answers Yes and starts the download.
  void AcceptOffer() {
    checker_.CheckForUpdate(false);
    // A failed ASSERT leaves only this helper, not the test that called it; it keeps an empty
    // function from being called below.
    ASSERT_TRUE(host_.answer);
    host_.answer(0);
  }

  // The host merely notes that polling was switched on and has no timer, so the test has to make
  // the PollDownload calls itself.
  void PollUntilDone() {
    while (checker_.IsDownloading()) {
      checker_.PollDownload();
      std::this_thread::yield();
    }
  }

  juce::File Installer() const { return folder_.getChildFile("Arvelle-1.13.deb"); }

  // Declaration order matters: the client needs the server's URL, and the checker is given the
  // client, the host and the folder. Destruction runs the other way, so the checker goes first.
  LoopbackHttpServer server_;
  TempDir temp_;
  // A subfolder that the fixture does not create, so a test can tell whether the checker made it.
  juce::File folder_{juce::File(temp_.Path().string()).getChildFile("Installers")};
  ZelbrookApiClient client_{server_.Url("/api"), 0, 2, std::make_unique<CurlHttpGetter>()};
  RecordingUpdateHost host_;
  UpdateChecker checker_{client_, host_, folder_};
};

TEST_F(UpdateCheckerTest, OffersNewerVersionsAndHonoursAnIgnoredOneOnlyAtStartUp) {
  struct Step {
    const char* offered;  // null: the service answers 404
    bool silent;
    const char* expected;  // empty: nothing shown
    int answer = -1;       // the button pressed, if any
  };
  // The steps build on each other. Button 1 on 1.13 stores nothing, so the silent check still
  // offers it; button 2 then ignores it. After that, silent checks stay quiet for 1.13 and also
  // for 1.13.1, a manual check offers 1.13 all the same, and 1.14 is offered again at start-up.
  const Step steps[] = {
      {"1.12.2.1", true, ""},
      {"1.12.2.1", false, "up to date"},
      {"1.12", true, ""},
      {nullptr, true, ""},
      {nullptr, false, "check failed"},
      {"1.13", false, "offer", 1},
      {"1.13", true, "offer with Ignore", 2},
      {"1.13", true, ""},
      {"1.13.1", true, ""},
      {"1.13", false, "offer", 1},
      {"1.14", true, "offer with Ignore", 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.offered != nullptr ? step.offered : "404") + (step.silent ? " silent" : ""));
    host_.shown.clear();
    if (step.offered != nullptr) {
      OfferVersion(step.offered);
    } else {
      server_.AnswerStatus(404);
    }
    checker_.CheckForUpdate(step.silent);
    EXPECT_EQ(host_.shown.joinIntoString("|"), step.expected);
    if (step.answer >= 0) host_.answer(step.answer);
  }
  // Button 1 on 1.14 in the last step left the ignored version as it was.
  EXPECT_EQ(Config::GetInstance().GetAppVersionIgnoringUpdate(), "1.13");
  EXPECT_FALSE(checker_.IsDownloading());
  EXPECT_FALSE(folder_.exists());
}

TEST_F(UpdateCheckerTest, AManualCheckWithoutAServiceOrAnswerSaysItCouldNotBeMade) {
  // No service address, as a build without an update server has; then answers that tell no version.
  ZelbrookApiClient unconfigured({}, 0, 2, std::make_unique<CurlHttpGetter>());
  UpdateChecker nowhere(unconfigured, host_, folder_);
  nowhere.CheckForUpdate(true);
  nowhere.CheckForUpdate(false);
  server_.Answer(MakeAnswer(200, "not json"));
  checker_.CheckForUpdate(false);
  server_.Answer(MakeAnswer(200, R"({"editor": {}})"));
  checker_.CheckForUpdate(false);
  // Four checks give three entries: the silent one without a service address shows nothing.
  EXPECT_EQ(host_.shown, juce::StringArray({"check failed", "check failed", "check failed"}));
}

TEST_F(UpdateCheckerTest, YesDownloadsTheInstallerWithProgressAndRevealsIt) {
  const std::string installer(200000, 'i');
  HttpAnswer download = MakeAnswer(200, installer);
  // The server stops after 1000 of the 200000 bytes until the gate opens, so the download can't
  // finish before the checks on its running state.
  download.pause_after = 1000;
  download.resume = std::make_shared<Gate>();
  // This passes a copy of the answer, but the copy shares the gate through its shared_ptr, so
  // opening it here also releases the server.
  OfferInstaller(download);
  AcceptOffer();

  ASSERT_TRUE(checker_.IsDownloading());
  EXPECT_TRUE(host_.shown.contains("progress window"));
  EXPECT_TRUE(host_.polling);
  EXPECT_EQ(*host_.progress, 0.0);
  download.resume->Open();
  PollUntilDone();

  EXPECT_EQ(*host_.progress, 1.0);
  EXPECT_FALSE(host_.window_open);
  EXPECT_FALSE(host_.polling);
  ASSERT_EQ(host_.revealed.size(), 1u);
  EXPECT_EQ(host_.revealed[0], Installer());
  EXPECT_EQ(Installer().loadFileAsString().toStdString(), installer);
  EXPECT_EQ(server_.Requests().back().target, "/files/Arvelle-1.13.deb");
}

TEST_F(UpdateCheckerTest, CancelStopsTheDownloadAndDeletesThePartialFile) {
  HttpAnswer download = MakeAnswer(200, std::string(200000, 'i'));
  download.pause_after = 1000;
  download.resume = std::make_shared<Gate>();
  OfferInstaller(download);
  AcceptOffer();
  ASSERT_TRUE(host_.cancel);
  // Cancelling while the server is held back makes sure that the download is still incomplete. The
  // gate opens afterwards to let the server go on.
  host_.cancel();
  download.resume->Open();

  // No poll comes after the cancel, so the callback itself must have ended the download, stopped
  // polling and removed the file.
  EXPECT_FALSE(checker_.IsDownloading());
  EXPECT_FALSE(host_.polling);
  EXPECT_FALSE(Installer().exists());
  EXPECT_TRUE(host_.revealed.empty());
}

TEST_F(UpdateCheckerTest, AFailedDownloadIsDeletedAndReportedInsteadOfRevealed) {
  HttpAnswer cut = MakeAnswer(200, std::string(200000, 'i'));
  // The connection closes after 5000 of the 200000 bytes, so the status is 200 but the body is
  // short. The other case has a complete body with status 404; both must count as failures.
  cut.close_after = 5000;
  struct Case {
    const char* name;
    HttpAnswer answer;
  };
  const Case cases[] = {{"not found", MakeAnswer(404, "no such installer")}, {"cut short", cut}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.shown.clear();
    OfferInstaller(c.answer);
    AcceptOffer();
    PollUntilDone();
    EXPECT_TRUE(host_.shown.contains("download failed"));
    EXPECT_TRUE(host_.revealed.empty());
    EXPECT_FALSE(Installer().exists());
    EXPECT_FALSE(host_.window_open);
  }
}

TEST_F(UpdateCheckerTest, NoInstallerAddressOrAnUnsafeNameStartsNothing) {
  struct Case {
    const char* name;
    HttpAnswer address;
  };
  // The 404 answer carries a usable address in its body, so it is the status that rules it out.
  // The second address has nothing after its last slash, and the third would lead out of the
  // installer folder.
  const Case cases[] = {
      {"address request not found", MakeAnswer(404, "https://cdn.example/Arvelle.deb")},
      {"address without a file name", MakeAnswer(200, "https://cdn.example/files/")},
      {"address naming the parent folder", MakeAnswer(200, "https://cdn.example/files/..")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.shown.clear();
    OfferVersion("1.13");
    server_.Answer(c.address);
    AcceptOffer();
    EXPECT_FALSE(checker_.IsDownloading());
    // The offer is the only thing shown: when no download starts, neither a progress window nor a
    // failure message follows.
    EXPECT_EQ(host_.shown.joinIntoString("|"), "offer");
    EXPECT_TRUE(folder_.findChildFiles(juce::File::findFiles, true).isEmpty());
  }
}

}  // namespace
}  // namespace dwtest
