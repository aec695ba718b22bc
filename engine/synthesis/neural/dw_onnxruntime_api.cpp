#include "engine/synthesis/neural/dw_onnxruntime_api.h"

namespace dwsinger2 {

const OrtApi& GetOrtApi() {
  static const OrtApi* const api = OrtGetApiBase()->GetApi(ORT_API_VERSION_USED);
  if (api == nullptr) {
    throw OrtException("The onnxruntime library does not offer API version " + std::to_string(ORT_API_VERSION_USED),
                       ORT_FAIL);
  }
  return *api;
}

void ThrowOnOrtError(OrtStatus* status) {
  if (status == nullptr) return;
  const OrtApi& api = GetOrtApi();
  OrtException error(api.GetErrorMessage(status), api.GetErrorCode(status));
  api.ReleaseStatus(status);
  throw error;
}

}  // namespace dwsinger2
