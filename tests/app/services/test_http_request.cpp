#include <gtest/gtest.h>

#include "app/services/http_request.h"
#include "tests/support/dw_loopback_http_server.h"

namespace {

TEST(HttpRequest, OnlyHttpsOrLoopbackHttpIsPermitted) {
  struct Case {
    const char* url;
    bool permitted;
  };
  const Case cases[] = {
      {"https://example.com/api/v1", true},  {"HTTPS://example.com/", true},
      {"http://127.0.0.1:8080/x", true},     {"http://[::1]/x", true},
      {"http://localhost/x", false},         {"http://example.com/", false},
      {"http://127.0.0.1.example.com/", false}, {"http://127.0.0.2/", false},
      {"file:///x", false},                  {"ftp://127.0.0.1/", false},
      {"", false},                           {"https://", false},
      {"example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPermittedServiceAddress(c.url), c.permitted) << c.url;
}

TEST(HttpRequest, SendsHeaderLinesAndBodyAndReturnsTheAnswer) {
  dwtest::LoopbackHttpServer server;
  server.Answer({201, {"X-Answer: yes"}, "made"});
  HttpRequest request;
  request.method = "POST";
  request.url = server.Url("/reports?x=1");
  request.headers = {"Content-Type: application/json", "DW-EngineType: DWSinger"};
  request.body = "{\"a\":\"\xc3\xa4\"}";
  const HttpResponse response = PerformHttpRequest(request);
  EXPECT_EQ(response.failure, HttpFailure::kNone) << response.error;
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "made");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/reports?x=1");
  EXPECT_EQ(requests[0].body, request.body);
  const auto& headers = requests[0].headers;
  const auto content_type = std::find(headers.begin(), headers.end(), "Content-Type: application/json");
  const auto engine = std::find(headers.begin(), headers.end(), "DW-EngineType: DWSinger");
  EXPECT_LT(content_type, engine);
  EXPECT_NE(engine, headers.end());
}

TEST(HttpRequest, FailuresSayWhetherTheAnswerStarted) {
  dwtest::LoopbackHttpServer server;
  int closed_port;
  {
    dwtest::LoopbackHttpServer gone;
    closed_port = gone.Port();
  }
  server.Answer({200, {}, std::string(2048, 'x')});

  HttpRequest refused;
  refused.url = "http://localhost:" + std::to_string(server.Port()) + "/";
  EXPECT_EQ(PerformHttpRequest(refused).failure, HttpFailure::kOpening);
  EXPECT_TRUE(server.Requests().empty());

  HttpRequest unreachable;
  unreachable.url = "http://127.0.0.1:" + std::to_string(closed_port) + "/";
  EXPECT_EQ(PerformHttpRequest(unreachable).failure, HttpFailure::kOpening);

  HttpRequest capped;
  capped.url = server.Url("/big");
  capped.max_body_bytes = 1024;
  const HttpResponse response = PerformHttpRequest(capped);
  EXPECT_EQ(response.failure, HttpFailure::kReading);
  EXPECT_TRUE(response.body.empty());
}

}  // namespace
