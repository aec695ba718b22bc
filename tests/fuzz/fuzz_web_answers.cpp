// Answers of the maker's web service as the client reads them: the download address, the newest editor with its
// installer address, and the news feed. The installer address held must pass the address rule.
#include <cstdlib>

#include "app/services/http_request.h"
#include "app/services/zelbrook_api_client.h"
#include "tests/fuzz/dw_fuzz_app.h"
#include "tests/fuzz/dw_fuzz_input.h"

namespace {

// Answers every request with 200 and the input.
class CannedGetter : public IHttpGetter {
 public:
  explicit CannedGetter(std::string body) : body_(std::move(body)) {}
  HttpResponse Get(const std::string&, const std::vector<std::string>&, int) override {
    HttpResponse response;
    response.status = 200;
    response.body = body_;
    return response;
  }

 private:
  std::string body_;
};

// The address as the downloads use it.
void UseAddress(const juce::URL& url) {
  static_cast<void>(url.toString(true));
  static_cast<void>(url.getDomain());
  static_cast<void>(url.getFileName());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static_cast<void>(dwfuzz::AppFixture::Get());
  const dwfuzz::FuzzInput input(data, size);
  ZelbrookApiClient client("https://service.example/api/v1", 0, 2, std::make_unique<CannedGetter>(input.Text()));
  switch (input.Choice(3)) {
    case 0:
      UseAddress(client.GetDownloadURL("voicefiles", "Ann.bin", "1.0"));
      break;
    case 1: {
      juce::String version;
      if (client.GetAvailableNewerAppVersion(version) == ZelbrookApiClient::kAnswerRead &&
          !IsPermittedServiceAddress(client.GetNewerAppDownloadURL().toStdString())) {
        std::abort();
      }
      UseAddress(client.GetInstallerURL());
      break;
    }
    default:
      for (const NewsInformation& item : client.GetNews("user:secret", "1.12.2")) static_cast<void>(item.id);
      break;
  }
  return 0;
}
