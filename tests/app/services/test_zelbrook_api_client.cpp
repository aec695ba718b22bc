#include <gtest/gtest.h>

#include <future>

#include "app/services/config.h"
#include "app/services/zelbrook_api_client.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// Answers every GET with one canned response and records what was asked.
class FakeHttpGetter : public IHttpGetter {
 public:
  struct Call {
    std::string url;
    std::vector<std::string> headers;
    int timeout_ms;
  };

  explicit FakeHttpGetter(std::vector<Call>& calls, HttpResponse answer = {}) : calls_(calls), answer_(answer) {}
  HttpResponse Get(const std::string& url, const std::vector<std::string>& headers, int timeoutMs) override {
    calls_.push_back({url, headers, timeoutMs});
    return answer_;
  }

 private:
  std::vector<Call>& calls_;
  HttpResponse answer_;
};

HttpResponse Ok(std::string body) {
  HttpResponse response;
  response.status = 200;
  response.body = std::move(body);
  return response;
}

const char* const kUpdateAnswer =
    R"({"editor": {"version": "1.13.0", "notes": "x"}, "download_url": "https://example.com/Arvelle-1.13.0.deb"})";

ZelbrookApiClient ServerClient(const dwtest::LoopbackHttpServer& server, std::string caFile = {}) {
  return ZelbrookApiClient(server.Url("/api/v1"), 0, 2, std::make_unique<CurlHttpGetter>(std::move(caFile)));
}

TEST(ZelbrookApiClient, BuildsEscapedAddressesUnderTheBase) {
  for (const char* base : {"https://svc.example/api/v1", "https://svc.example/api/v1/"}) {
    SCOPED_TRACE(base);
    std::vector<FakeHttpGetter::Call> calls;
    ZelbrookApiClient client(base, 0, 2, std::make_unique<FakeHttpGetter>(calls, Ok("https://cdn.example/a")));
    client.GetDownloadURL("voicefiles", "Ann (2)'s voice.bin", juce::String::fromUTF8("1.0~\xce\xb2"));
    client.GetDownloadURL("voicelibraries", "a/b", "1,$_-.*!");
    juce::String version;
    client.GetAvailableNewerAppVersion(version);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].url, "https://svc.example/api/v1/voicefiles/Ann%20(2)'s%20voice.bin/1.0%7E%CE%B2/download");
    EXPECT_EQ(calls[1].url, "https://svc.example/api/v1/voicelibraries/a%2Fb/1,$_-.*!/download");
    EXPECT_EQ(calls[2].url, "https://svc.example/api/v1/editors/DWSinger/latest/linux/");
    for (const auto& call : calls) {
      EXPECT_EQ(call.headers, std::vector<std::string>{"Content-Type:application/json"});
      EXPECT_EQ(call.timeout_ms, 10000);
    }
  }
  struct Case {
    int app_type;
    int platform;
    const char* tail;
  };
  const Case cases[] = {{0, 2, "DWSinger/latest/linux/"}, {1, 0, "DWTalker/latest/windows/"},
                        {0, 1, "DWSinger/latest/mac/"}};
  for (const Case& c : cases) {
    std::vector<FakeHttpGetter::Call> calls;
    ZelbrookApiClient client("https://svc.example/api/v1", c.app_type, c.platform,
                             std::make_unique<FakeHttpGetter>(calls));
    juce::String version;
    client.GetAvailableNewerAppVersion(version);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].url, std::string("https://svc.example/api/v1/editors/") + c.tail);
  }
}

TEST(ZelbrookApiClient, ABaseOutsideTheAddressRuleFailsBeforeConnecting) {
  for (const char* base : {"http://example.com/api/v1", "ftp://127.0.0.1/api", "", "file:///api"}) {
    SCOPED_TRACE(base);
    std::vector<FakeHttpGetter::Call> calls;
    ZelbrookApiClient client(base, 0, 2, std::make_unique<FakeHttpGetter>(calls, Ok(kUpdateAnswer)));
    juce::String version = "old";
    EXPECT_EQ(client.GetAvailableNewerAppVersion(version), ZelbrookApiClient::kOpeningFailed);
    EXPECT_EQ(version, "");
    EXPECT_TRUE(client.GetDownloadURL("voicefiles", "a", "1").isEmpty());
    EXPECT_TRUE(client.GetNews("tester:s3cr3t", "1.12.2.1").empty());
    EXPECT_TRUE(calls.empty());
  }
}

TEST(ZelbrookApiClient, UpdateCheckResults) {
  struct Case {
    const char* name;
    dwtest::HttpAnswer answer;
    int expected;
  };
  auto body = [](int status, std::string text) { return dwtest::MakeAnswer(status, std::move(text)); };
  auto early_close = body(200, kUpdateAnswer);
  early_close.close_after = 10;
  // A sound answer padded past the 1 MiB cap: refused whether or not its length is declared.
  std::string padded = kUpdateAnswer;
  padded.resize((size_t{1} << 20) + 1, ' ');
  auto oversized = body(200, padded);
  auto oversized_unsized = body(200, padded);
  oversized_unsized.send_length = false;
  auto unsized = body(200, kUpdateAnswer);
  unsized.send_length = false;
  const Case cases[] = {
      {"the answer", body(200, kUpdateAnswer), 0},
      {"the answer without a length", unsized, 0},
      {"not found", body(404, kUpdateAnswer), 5},
      {"early close", early_close, 4},
      {"declared length beyond the cap", oversized, 4},
      {"undeclared length beyond the cap", oversized_unsized, 4},
      {"broken JSON", body(200, "{"), 6},
      {"empty body", body(200, ""), 6},
      {"download_url only inside editor", body(200, R"({"editor": {"version": "2", "download_url": "https://e.x/a"}})"), 1},
      {"no editor", body(200, R"({"download_url": "https://e.x/a"})"), 1},
      {"an array", body(200, R"([1, 2])"), 1},
      {"empty version", body(200, R"({"editor": {"version": ""}, "download_url": "https://e.x/a"})"), 1},
      {"null version", body(200, R"({"editor": {"version": null}, "download_url": "https://e.x/a"})"), 1},
      {"object version", body(200, R"({"editor": {"version": {}}, "download_url": "https://e.x/a"})"), 1},
      {"array address", body(200, R"({"editor": {"version": "2"}, "download_url": ["https://e.x/a"]})"), 1},
      {"null address", body(200, R"({"editor": {"version": "2"}, "download_url": null})"), 1},
      {"ftp address", body(200, R"({"editor": {"version": "2"}, "download_url": "ftp://e.x/a"})"), 1},
      {"plain http address", body(200, R"({"editor": {"version": "2"}, "download_url": "http://e.x/a"})"), 1},
      {"nesting beyond the parser's stack",
       body(200, std::string(kUpdateAnswer).insert(1, R"("x": )" + std::string(100000, '[') +
                                                          std::string(100000, ']') + ", ")),
       6},
      {"a version that is not UTF-8",
       body(200, R"({"editor": {"version": "1.)" "\xFE" R"("}, "download_url": "https://e.x/a"})"), 6},
  };
  dwtest::LoopbackHttpServer server;
  ZelbrookApiClient client = ServerClient(server);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each failure must also clear what the previous success set.
    server.Answer(body(200, kUpdateAnswer));
    juce::String version;
    ASSERT_EQ(client.GetAvailableNewerAppVersion(version), 0);
    server.Answer(c.answer);
    EXPECT_EQ(client.GetAvailableNewerAppVersion(version), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(version, "1.13.0");
      EXPECT_EQ(client.GetNewerAppDownloadURL(), "https://example.com/Arvelle-1.13.0.deb");
    } else {
      EXPECT_EQ(version, "");
      EXPECT_EQ(client.GetNewerAppDownloadURL(), "");
    }
  }
  const auto requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/api/v1/editors/DWSinger/latest/linux/");

  ZelbrookApiClient refused("http://127.0.0.1:" + juce::String(dwtest::ClosedLoopbackPort()) + "/api/v1", 0, 2,
                            std::make_unique<CurlHttpGetter>());
  juce::String version;
  EXPECT_EQ(refused.GetAvailableNewerAppVersion(version), ZelbrookApiClient::kOpeningFailed);
}

TEST(ZelbrookApiClient, DownloadAddressesMustPassTheAddressRule) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    const char* expected;
  };
  const Case cases[] = {
      {"good", 200, "https://cdn.example/v/Ann.bin", "https://cdn.example/v/Ann.bin"},
      {"not UTF-8", 200, "https://c\xF0\x9F", ""},
      {"not UTF-8 in the path", 200, "https://cdn.example/\xFE\xFF.bin", ""},
      {"longer than 4 KiB", 200, "https://cdn.example/" + std::string(4097, 'a'), ""},
      {"trailing newline", 200, "https://cdn.example/v/Ann.bin\n", "https://cdn.example/v/Ann.bin"},
      {"loopback http", 200, "http://127.0.0.1:9/v.bin", "http://127.0.0.1:9/v.bin"},
      {"not found", 404, "https://cdn.example/v/Ann.bin", ""},
      {"empty", 200, "", ""},
      {"ftp", 200, "ftp://cdn.example/v.bin", ""},
      {"plain http elsewhere", 200, "http://cdn.example/v.bin", ""},
  };
  dwtest::LoopbackHttpServer server;
  ZelbrookApiClient client = ServerClient(server);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Answer(dwtest::MakeAnswer(c.status, c.body));
    EXPECT_EQ(client.GetDownloadURL("voicefiles", "Ann.bin", "1.0").toString(false), c.expected);
  }
  EXPECT_EQ(server.Requests().at(0).target, "/api/v1/voicefiles/Ann.bin/1.0/download");
}

TEST(ZelbrookApiClient, TheInstallerAddressIsOneShortPermittedAddress) {
  dwtest::LoopbackHttpServer server;
  const std::string versionAnswer =
      R"({"editor": {"version": "1.13"}, "download_url": ")" + server.Url("/address") + R"("})";
  struct Case {
    const char* name;
    int status;
    std::string body;
    const char* expected;
  };
  const Case cases[] = {
      {"good", 200, "https://cdn.example/Arvelle-1.13.deb\n", "https://cdn.example/Arvelle-1.13.deb"},
      {"not found", 404, "https://cdn.example/Arvelle-1.13.deb", ""},
      {"plain http elsewhere", 200, "http://cdn.example/Arvelle-1.13.deb", ""},
      {"longer than 4 KiB", 200, "https://cdn.example/" + std::string(4097, 'a'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZelbrookApiClient client = ServerClient(server);
    const size_t before = server.Requests().size();
    server.Answer(dwtest::MakeAnswer(200, versionAnswer));
    server.Answer(dwtest::MakeAnswer(c.status, c.body));
    EXPECT_EQ(client.GetInstallerURL().toString(false), c.expected);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 2) << "no address held: the version is asked for first";
    EXPECT_EQ(requests.back().target, "/address");
    EXPECT_EQ(requests.back().headers.back(), "Content-Type:application/json");
  }

  ZelbrookApiClient client = ServerClient(server);
  server.AnswerStatus(500);
  EXPECT_TRUE(client.GetInstallerURL().isEmpty()) << "without a version there is no address to ask";
}

TEST(ZelbrookApiClient, TlsNeedsATrustedCertificate) {
  dwtest::TempDir temp;
  const dwtest::TestCertificate certificate = dwtest::MakeTestCertificate(temp.Path().string());
  dwtest::LoopbackHttpServer server(certificate);
  juce::String version;
  EXPECT_EQ(ServerClient(server).GetAvailableNewerAppVersion(version), ZelbrookApiClient::kOpeningFailed);
  EXPECT_TRUE(server.Requests().empty());

  server.Answer(dwtest::MakeAnswer(200, kUpdateAnswer));
  EXPECT_EQ(ServerClient(server, certificate.certificate_file).GetAvailableNewerAppVersion(version), 0);
  EXPECT_EQ(version, "1.13.0");
}

TEST(ZelbrookApiClient, RequestsRunOneAtATime) {
  dwtest::LoopbackHttpServer server;
  auto held = dwtest::MakeAnswer(200, kUpdateAnswer);
  held.hold = std::make_shared<dwtest::Gate>();
  server.Answer(held);
  server.Answer(dwtest::MakeAnswer(200, kUpdateAnswer));
  ZelbrookApiClient client = ServerClient(server);
  auto check = [&] {
    juce::String version;
    return client.GetAvailableNewerAppVersion(version);
  };
  std::future<int> first = std::async(std::launch::async, check);
  server.WaitForRequests(1);
  std::future<int> second = std::async(std::launch::async, check);
  held.hold->Open();
  EXPECT_EQ(first.get(), 0);
  EXPECT_EQ(second.get(), 0);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.MostRequestsAtOnce(), 1);
}

TEST(ZelbrookApiClient, NewsIsAskedForWithTheCredentialAndFiltered) {
  std::vector<FakeHttpGetter::Call> calls;
  ZelbrookApiClient fake("https://svc.example/api/v1", 0, 2, std::make_unique<FakeHttpGetter>(calls, Ok("[]")));
  fake.GetNews("tester:s3cr3t", "1.12.2.1");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].url, "https://svc.example/api/v1/news/");
  EXPECT_EQ(calls[0].headers, (std::vector<std::string>{"Authorization: Basic dGVzdGVyOnMzY3IzdA==",
                                                        "Content-Type:application/json", "DW-EngineType:DWSinger"}));
  EXPECT_EQ(calls[0].timeout_ms, 2000);

  const char* const feed = R"([{"id": 1, "hidden_after_this_version": "1.12.3"},
                               {"id": 2, "hidden_after_this_version": "1.12.2.1"},
                               {"id": 3}])";
  struct Case {
    const char* name;
    dwtest::HttpAnswer answer;
    std::vector<int> ids;
  };
  auto unsized = dwtest::MakeAnswer(200, feed);
  unsized.send_length = false;
  const Case cases[] = {
      {"feed", dwtest::MakeAnswer(200, feed), {1, 3}},
      {"feed without a length", unsized, {1, 3}},
      {"no content", dwtest::MakeAnswer(204), {}},
      {"not found", dwtest::MakeAnswer(404, feed), {}},
      {"an object", dwtest::MakeAnswer(200, R"({"id": 1})"), {}},
      {"empty", dwtest::MakeAnswer(200, ""), {}},
      {"nesting beyond the parser's stack",
       dwtest::MakeAnswer(200, "[{\"id\": 1}, " + std::string(100000, '[') + std::string(100000, ']') + "]"), {}},
      {"not UTF-8", dwtest::MakeAnswer(200, "[{\"id\": 1, \"title\": \"\xFE\"}]"), {}},
  };
  dwtest::LoopbackHttpServer server;
  ZelbrookApiClient client = ServerClient(server);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Answer(c.answer);
    std::vector<int> ids;
    for (const NewsInformation& item : client.GetNews("tester:s3cr3t", "1.12.2.1")) ids.push_back(item.id);
    EXPECT_EQ(ids, c.ids);
  }
  const std::vector<std::string> headers = server.Requests().at(0).headers;
  const auto authorization = std::find(headers.begin(), headers.end(), "Authorization: Basic dGVzdGVyOnMzY3IzdA==");
  const auto content = std::find(headers.begin(), headers.end(), "Content-Type:application/json");
  const auto engine = std::find(headers.begin(), headers.end(), "DW-EngineType:DWSinger");
  EXPECT_LT(authorization, content);
  EXPECT_LT(content, engine);
  EXPECT_NE(engine, headers.end());
  EXPECT_EQ(server.Requests().at(0).target, "/api/v1/news/");
}

TEST(ZelbrookApiClient, TheServiceSettingsComeFromTheStore) {
  dwtest::TempDir temp;
  const juce::File settings(temp.File("settings"));
  const Config config(settings, juce::File(temp.File("old")));
  EXPECT_EQ(config.GetServerCAFile(), "");
  EXPECT_EQ(config.GetNewsCredential(), "Zelbrook:Tq8rWn(b2LzE");
  EXPECT_EQ(config.GetNewsCredential().length(), 21);

  dwtest::LoopbackHttpServer server;
  server.Answer(dwtest::MakeAnswer(200, kUpdateAnswer));
  ASSERT_TRUE(settings.getChildFile("config.json")
                  .replaceWithText(R"({"server_url": ")" + juce::String(server.Url("/api/v1")) +
                                   R"(", "news_credential": "tester:s3cr3t", "server_ca_file": "/nowhere.pem"})"));
  EXPECT_EQ(config.GetNewsCredential(), "tester:s3cr3t");
  EXPECT_EQ(config.GetServerCAFile(), "/nowhere.pem");
  juce::String version;
  EXPECT_EQ(MakeZelbrookApiClient(config)->GetAvailableNewerAppVersion(version), 0);
  EXPECT_EQ(server.Requests().at(0).target, "/api/v1/editors/DWSinger/latest/linux/");
}

}  // namespace
