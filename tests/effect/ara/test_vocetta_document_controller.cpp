/*
 * Exercises the ARA document controller through the document fixture, and the plug-in's ARA
 * factory on its own. Several cases call Open() and then read controller_ and host_, while others
 * build a controller with MakeController() to vary the settings or to have a second document.
 * Together they pin down which objects belong to one document, which are shared, and what must
 * still happen while a controller is destroyed. The factory case needs no fixture and compares the
 * published ARA description field by field.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "tests/effect/ara/vocetta_document_rig.h"
#include "tests/support/dw_report_settings.h"

namespace dwtest {
namespace {

using VocettaControllerTest = VocettaDocumentTest;

TEST_F(VocettaControllerTest, CrashReporterAndLogFollowTheSettings) {
  struct Case {
    bool send;
    bool log;
    bool reporter;
    bool log_file;
  };
  // The reporter follows the send switch alone, but the log file needs both: with log on and send
  // off, neither exists.
  for (const Case& c : {Case{false, true, false, false}, Case{true, false, true, false}, Case{true, true, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.send << c.log);
    // A file left by an earlier pass would make the existence check below pass or fail for the
    // wrong reason.
    PluginLogFile().deleteFile();
    WriteReportSettings(c.send, c.log);
    releases_.clear();
    if (reporter_ == nullptr) WrapperTest::SetUp();
    auto controller = MakeController();
    EXPECT_EQ(controller->GetCrashReporter() != nullptr, c.reporter);
    EXPECT_EQ(&controller->GetCrashReporterHolder(), &controller->GetCrashReporterHolder());
    EXPECT_EQ(PluginLogFile().existsAsFile(), c.log_file);
    if (c.reporter) {
      EXPECT_EQ(releases_, std::vector<juce::String>{"Arvelle Song Editor(Effect)@1.12.2.1"});
    }
    if (c.log_file) {
      juce::StringArray lines;
      // Blank lines are dropped first, so the indexes below count only lines with text.
      lines.addLines(PluginLogFile().loadFileAsString());
      lines.removeEmptyStrings();
      ASSERT_GE(lines.size(), 4);
      EXPECT_EQ(lines[0], juce::String::repeatedString("*", 58));
      EXPECT_EQ(lines[1], "App Start");
      EXPECT_TRUE(lines[2].startsWith("Log started: "));
      EXPECT_EQ(lines[3], "HostType : " + dwara::HostApplicationName());
    }
  }
  // The last case leaves both switches on, so the log is turned off again for whatever runs next.
  WriteReportSettings(true, false);
}

TEST_F(VocettaControllerTest, NamesItselfToTheServiceAsAnExtensionOfTheHost) {
  Open();
  const ZelbrookApiClient::Identity& identity = controller_->GetServiceClient().GetIdentity();
  EXPECT_EQ(identity.app_version, "1.12.2.1");
  EXPECT_EQ(identity.host_name, dwara::HostApplicationName());
  EXPECT_EQ(identity.client_kind, "extension");
  EXPECT_TRUE(identity.system_description.isNotEmpty());
  EXPECT_EQ(dwara::HostApplicationName(),
            juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFileNameWithoutExtension());
}

TEST_F(VocettaControllerTest, TwoDocumentsShareOnlyTheClipboard) {
  Open();
  WrapperTest::SetUp();
  auto second = MakeController();
  EXPECT_EQ(&controller_->GetClipboard(), &second->GetClipboard());
  EXPECT_NE(&controller_->GetVoiceCatalogue(), &second->GetVoiceCatalogue());
  EXPECT_NE(&controller_->GetDownloadManager(), &second->GetDownloadManager());
  EXPECT_NE(&controller_->GetServiceClient(), &second->GetServiceClient());
  // Checked before the comparison, because a null second reporter would also differ from the
  // first.
  ASSERT_NE(second->GetCrashReporter(), nullptr);
  EXPECT_NE(controller_->GetCrashReporter(), second->GetCrashReporter());
}

TEST_F(VocettaControllerTest, MakesAnEffectTrackOverItsReporterForEveryHostTrack) {
  Open();
  VocettaRegionSequence& first = AddTrack();
  VocettaRegionSequence& second = AddTrack();
  EXPECT_NE(first.GetSinger(), second.GetSinger());
  EXPECT_EQ(first.GetCrashReporter(), controller_->GetCrashReporter());
  EXPECT_EQ(host_->Document().getDocumentController<VocettaDocumentController>(), controller_.get());
}

TEST_F(VocettaControllerTest, LeavesALastBreadcrumbAndClosesTheReporterFirst) {
  Open();
  host_.reset();
  // This copy keeps the call log readable after the controller is gone.
  const std::shared_ptr<CrashReportCallLog> calls = crumbs_;
  controller_.reset();
  const auto all = Breadcrumbs();
  ASSERT_FALSE(all.empty());
  // The newest breadcrumb must come from the destructor, so nothing may be recorded after it.
  EXPECT_EQ(all.back(), std::make_pair(std::string("Normal"), std::string("~VocettaDocumentController")));
  EXPECT_FALSE(calls->Calls("close").empty());
}

TEST(VocettaFactory, DescribesTheEffectOnce) {
  const dwara::ARAFactory* first = nullptr;
  const dwara::ARAFactory* second = nullptr;
  // Two threads ask at once, so creation has to be thread-safe and hand both the same address. The
  // joins come before the pointers are read.
  std::thread a([&] { first = vocetta::createARAFactory(); });
  std::thread b([&] { second = vocetta::createARAFactory(); });
  a.join();
  b.join();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  const dwara::ARAFactory& factory = *first;
  EXPECT_EQ(factory.structSize, 128u);
  EXPECT_EQ(factory.lowestSupportedApiGeneration, 3);
  EXPECT_EQ(factory.highestSupportedApiGeneration, 5);
  EXPECT_STREQ(factory.factoryID, "com.Duskwell.Vocetta.factory");
  EXPECT_STREQ(factory.plugInName, "Vocetta");
  EXPECT_STREQ(factory.manufacturerName, "Duskwell");
  EXPECT_STREQ(factory.version, "1.12.2.1");
  // The archive ID ends in the plug-in version, and no compatible IDs are listed beside it.
  EXPECT_STREQ(factory.documentArchiveID, "com.Duskwell.Vocetta.aradocumentarchive.1.12.2.1");
  EXPECT_EQ(factory.compatibleDocumentArchiveIDsCount, 0u);
  // Asserted rather than expected, since the next lines index both entries.
  ASSERT_EQ(factory.analyzeableContentTypesCount, 2u);
  EXPECT_EQ(factory.analyzeableContentTypes[0], 20);
  EXPECT_EQ(factory.analyzeableContentTypes[1], 21);
  EXPECT_EQ(factory.supportedPlaybackTransformationFlags, 0u);
  EXPECT_FALSE(factory.supportsStoringAudioFileChunks);
  ASSERT_NE(factory.createDocumentController, nullptr);
}

}  // namespace
}  // namespace dwtest
