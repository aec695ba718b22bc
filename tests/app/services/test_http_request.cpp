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
  server.Answer(dwtest::MakeAnswer(201, "made", {"X-Answer: yes"}));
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
  server.Answer(dwtest::MakeAnswer(200, std::string(2048, 'x')));

  HttpRequest refused;
  refused.url = "http://localhost:" + std::to_string(server.Port()) + "/";
  EXPECT_EQ(PerformHttpRequest(refused).failure, HttpFailure::kOpening);
  EXPECT_TRUE(server.Requests().empty());

  HttpRequest unreachable;
  unreachable.url = "http://127.0.0.1:" + std::to_string(dwtest::ClosedLoopbackPort()) + "/";
  EXPECT_EQ(PerformHttpRequest(unreachable).failure, HttpFailure::kOpening);

  HttpRequest capped;
  capped.url = server.Url("/big");
  capped.max_body_bytes = 1024;
  const HttpResponse response = PerformHttpRequest(capped);
  EXPECT_EQ(response.failure, HttpFailure::kReading);
  EXPECT_TRUE(response.body.empty());
}

TEST(HttpRequest, RedirectsAreFollowedOnlyToPermittedAddresses) {
  struct Case {
    const char* name;
    std::string location;  // "<port>" is replaced by the server's port
    bool follow;
    HttpFailure failure;
    int status;
    size_t requests;
  };
  const Case cases[] = {
      {"loopback", "http://127.0.0.1:<port>/next", true, HttpFailure::kNone, 200, 2},
      {"relative", "/next", true, HttpFailure::kNone, 200, 2},
      {"to a name", "http://localhost:<port>/next", true, HttpFailure::kOpening, 0, 1},
      {"to a file", "file:///etc/passwd", true, HttpFailure::kOpening, 0, 1},
      {"not followed", "/next", false, HttpFailure::kNone, 302, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::LoopbackHttpServer server;
    std::string location = c.location;
    if (const size_t port = location.find("<port>"); port != std::string::npos) {
      location.replace(port, 6, std::to_string(server.Port()));
    }
    server.Answer(dwtest::MakeAnswer(302, "", {"Location: " + location}));
    server.Answer(dwtest::MakeAnswer(200, "arrived"));
    HttpRequest request;
    request.url = server.Url("/first");
    request.follow_redirects = c.follow;
    const HttpResponse response = PerformHttpRequest(request);
    EXPECT_EQ(response.failure, c.failure) << response.error;
    EXPECT_EQ(response.status, c.status);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), c.requests);
    if (c.requests == 2) {
      EXPECT_EQ(requests[1].target, "/next");
      EXPECT_EQ(response.body, "arrived");
    }
  }
}

TEST(HttpRequest, CredentialsAreNotCarriedToAnotherOrigin) {
  const std::string authorization = "Authorization: Basic dGVzdGVyOnMzY3IzdA==";
  auto has_authorization = [&](const dwtest::RecordedHttpRequest& recorded) {
    return std::find(recorded.headers.begin(), recorded.headers.end(), authorization) != recorded.headers.end();
  };
  dwtest::LoopbackHttpServer first;
  dwtest::LoopbackHttpServer other;
  first.Answer(dwtest::MakeAnswer(302, "", {"Location: /same"}));
  first.Answer(dwtest::MakeAnswer(302, "", {"Location: " + other.Url("/other")}));
  HttpRequest request;
  request.url = first.Url("/start");
  request.headers = {authorization, "DW-EngineType:DWSinger"};
  request.follow_redirects = true;
  EXPECT_EQ(PerformHttpRequest(request).status, 200);
  const auto first_requests = first.Requests();
  ASSERT_EQ(first_requests.size(), 2u);
  EXPECT_TRUE(has_authorization(first_requests[0]));
  EXPECT_TRUE(has_authorization(first_requests[1]));
  const auto other_requests = other.Requests();
  ASSERT_EQ(other_requests.size(), 1u);
  EXPECT_FALSE(has_authorization(other_requests[0]));
  EXPECT_NE(std::find(other_requests[0].headers.begin(), other_requests[0].headers.end(), "DW-EngineType:DWSinger"),
            other_requests[0].headers.end());
}

}  // namespace
