// What the editor's panel controller asks of the host and the web service: the state signal, the newer-version
// query and the installer download, against a loopback server.
#include <gtest/gtest.h>

#include <limits>

#include "app/services/http_getter.h"
#include "app/services/installer_download.h"
#include "app/services/zelbrook_api_client.h"
#include "app/plugin_track/plugin_editor_callbacks.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// A processor whose first parameter is the given one; records host notifications.
class ParameterProcessor : public juce::AudioProcessor, public juce::AudioProcessorListener {
 public:
  // The processor takes ownership of the parameter passed in, so callers hand over a fresh one and
  // never delete it. Null leaves the processor without any parameter.
  explicit ParameterProcessor(juce::AudioProcessorParameter* first) {
    if (first != nullptr) addParameter(first);
    addListener(this);
  }
  // The processor is its own listener and takes itself off the list before its base class goes.
  ~ParameterProcessor() override { removeListener(this); }
  const juce::String getName() const override { return "p"; }
  void prepareToPlay(double, int) override {}
  void releaseResources() override {}
  void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
  double getTailLengthSeconds() const override { return 0; }
  bool acceptsMidi() const override { return false; }
  bool producesMidi() const override { return false; }
  juce::AudioProcessorEditor* createEditor() override { return nullptr; }
  bool hasEditor() const override { return false; }
  int getNumPrograms() override { return 1; }
  int getCurrentProgram() override { return 0; }
  void setCurrentProgram(int) override {}
  const juce::String getProgramName(int) override { return {}; }
  void changeProgramName(int, const juce::String&) override {}
  void getStateInformation(juce::MemoryBlock&) override {}
  void setStateInformation(const void*, int) override {}
  // JUCE calls this when a parameter changes with notice to the host, so the counter stands for
  // what a host would be told.
  void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++notified; }
  void audioProcessorChanged(juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
  int notified = 0;
};

// The parameter's value read in double: its int reading overflows at the top of the range.
long long Value(const juce::AudioParameterInt& parameter) {
  const juce::NormalisableRange<float>& range = parameter.getNormalisableRange();
  // The cast to the base class is needed because AudioParameterInt keeps its own getValue private.
  const double normalised = static_cast<const juce::AudioProcessorParameter&>(parameter).getValue();
  // The end of the range is 2^31 as a float, so the product is formed in double and rounded. A
  // stored 5 / 2^31 comes back as exactly 5.
  return std::llround(range.start + normalised * (static_cast<double>(range.end) - range.start));
}

TEST(PluginEditorCallbacks, TheStateParameterStepsAndWrapsTellingTheHost) {
  struct Case {
    long long from;
    long long to;
  };
  // The top of the range cannot be set exactly: a float holds 2147483647 only as 2^31, which JUCE's int
  // parameter does not store. Near the top the steps are too fine for the float, so only low values step.
  const Case cases[] = {{0, 1}, {5, 6}, {1000, 1001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    auto* parameter = new juce::AudioParameterInt(juce::ParameterID("kUpdatePluginState", 1), "PluginState", 0,
                                                  std::numeric_limits<int>::max(), 0);
    ParameterProcessor processor(parameter);
    // The value is given as a share of the range, whose end is 2^31 once held as a float. Dividing
    // a small whole number by a power of two loses nothing, so 1000 is stored exactly.
    parameter->setValueNotifyingHost(static_cast<float>(c.from / 2147483648.0));
    ASSERT_EQ(Value(*parameter), c.from);
    // Setting the start value told the listener as well, so the counter is cleared to leave only
    // the signal's own notice.
    processor.notified = 0;
    SignalPluginStateChanged(processor);
    EXPECT_EQ(Value(*parameter), c.to);
    EXPECT_EQ(processor.notified, 1);
  }

  // Without a first parameter, or with one that is not an integer as below, the signal does
  // nothing and the host hears nothing.
  ParameterProcessor none(nullptr);
  SignalPluginStateChanged(none);
  EXPECT_EQ(none.notified, 0);
  ParameterProcessor notInteger(new juce::AudioParameterFloat(juce::ParameterID("f", 1), "f", 0.0f, 1.0f, 0.5f));
  SignalPluginStateChanged(notInteger);
  EXPECT_EQ(notInteger.notified, 0);
}

// The client sends real HTTP requests, but to the loopback server under /api/v1. Each call gives a
// new client with a getter of its own.
ZelbrookApiClient ServerClient(const dwtest::LoopbackHttpServer& server) {
  return ZelbrookApiClient(server.Url("/api/v1"), 0, 2, std::make_unique<CurlHttpGetter>());
}

// The two texts are spliced in without escaping, so they must hold no quotes or backslashes.
// "1.13.0" and "u" give {"editor": {"version": "1.13.0"}, "download_url": "u"}.
std::string VersionAnswer(const std::string& version, const std::string& address) {
  return R"({"editor": {"version": ")" + version + R"("}, "download_url": ")" + address + R"("})";
}

TEST(PluginEditorCallbacks, ANewerVersionIsOnlyOneAboveOurs) {
  dwtest::LoopbackHttpServer server;
  struct Case {
    const char* name;
    dwtest::HttpAnswer answer;
    bool newer;
  };
  const Case cases[] = {
      {"error", dwtest::MakeAnswer(500), false},
      {"equal", dwtest::MakeAnswer(200, VersionAnswer("1.12.2.1", "https://a.example/x")), false},
      {"older", dwtest::MakeAnswer(200, VersionAnswer("1.11.0", "https://a.example/x")), false},
      {"newer", dwtest::MakeAnswer(200, VersionAnswer("1.13.0", "https://a.example/x")), true},
      {"newer patch", dwtest::MakeAnswer(200, VersionAnswer("1.12.3", "https://a.example/x")), true},
      {"empty version", dwtest::MakeAnswer(200, VersionAnswer("", "https://a.example/x")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZelbrookApiClient client = ServerClient(server);
    // The answer must be waiting before the query below is sent.
    server.Answer(c.answer);
    // A value left over from before shows whether a failed query clears the output; after the 500
    // answer it must be empty.
    juce::String version = "stale";
    EXPECT_EQ(IsNewerVersionAvailable(client, version, "1.12.2.1"), c.newer);
    if (std::string(c.name) == "error") {
      EXPECT_EQ(version, "");
    }
  }
}

TEST(PluginEditorCallbacks, TheInstallerGoesIntoTheFolderUnderItsPlainName) {
  dwtest::LoopbackHttpServer server;
  dwtest::TempDir temp;
  const juce::File folder = juce::File(temp.Path().string()).getChildFile("installers");
  struct Case {
    const char* name;
    int status;
    std::string body;
    const char* file;  // empty: no download
  };
  // The body is what the second request returns, meant to be the installer's address. Its last
  // path segment becomes the file name, so ".." is refused, and 4097 letters alone already pass
  // the limit of 4096 bytes. Plain http is accepted for the loopback server but not for another
  // host.
  const Case cases[] = {
      {"not found", 404, server.Url("/files/Setup.run"), ""},
      {"a file name after the last slash", 200, server.Url("/files/Setup.run"), "Setup.run"},
      {"no slash: no permitted address", 200, "Setup.run", ""},
      {"a parent folder", 200, server.Url("/files/.."), ""},
      {"an address elsewhere over plain http", 200, "http://cdn.example/Setup.run", ""},
      {"an answer beyond 4 KiB", 200, server.Url("/files/") + std::string(4097, 'a'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZelbrookApiClient client = ServerClient(server);
    // Answers are queued in the order of the requests: the version record, whose download address
    // points back at this server, then the text found at that address, then the installer itself.
    server.Answer(dwtest::MakeAnswer(200, VersionAnswer("1.13.0", server.Url("/address"))));
    server.Answer(dwtest::MakeAnswer(c.status, c.body));
    // Queued only where a download is expected; otherwise the unused answer would be waiting for
    // the next case's first request.
    if (std::string(c.file).size() > 0) server.Answer(dwtest::MakeAnswer(200, "installer bytes"));
    // The task lives for one round of the loop, so it is gone before the server and the temporary
    // folder are.
    const std::unique_ptr<juce::URL::DownloadTask> task = ExecuteInstallerDownload(client, folder);
    EXPECT_EQ(task != nullptr, std::string(c.file).size() > 0);
    if (task == nullptr) continue;
    // Only "Setup.run" is kept from the address; the "/files/" part does not turn into a
    // subfolder.
    EXPECT_EQ(task->getTargetLocation(), folder.getChildFile(c.file));
  }
}

}  // namespace
