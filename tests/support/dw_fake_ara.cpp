#include "tests/support/dw_fake_ara.h"

#include <utility>

namespace dwtest {

dwara::ARADocument& FakeDocumentController::MakeDocument() {
  if (document_ == nullptr) document_ = std::make_unique<dwara::ARADocument>(specialisation_);
  return *document_;
}

FakeMusicalContext& FakeDocumentController::AddContext(std::vector<dwara::ARAContentTempoEntry> entries) {
  dwara::ARADocument& document = MakeDocument();
  auto context = std::make_unique<FakeMusicalContext>(document, std::move(entries));
  FakeMusicalContext& added = *context;
  document.addMusicalContext(std::move(context));
  return added;
}

}  // namespace dwtest
