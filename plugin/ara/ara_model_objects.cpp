#include "plugin/ara/ara_model_objects.h"

#include <algorithm>
#include <utility>

namespace dwara {

void ARAMusicalContext::notifyContentChanged(ARAContentUpdateScopes scopes) {
  listeners_.call([this, scopes](ARAMusicalContextListener& l) { l.doUpdateMusicalContextContent(this, scopes); });
}

void ARAMusicalContext::notifyWillDestroy() {
  listeners_.call([this](ARAMusicalContextListener& l) { l.willDestroyMusicalContext(this); });
}

ARADocument::~ARADocument() {
  listeners_.call([this](ARADocumentListener& l) { l.willDestroyDocument(this); });
  while (!order_.empty()) {
    ARAMusicalContext* last = order_.back();
    order_.pop_back();
    last->notifyWillDestroy();
  }
}

ARAMusicalContext& ARADocument::addMusicalContext(std::unique_ptr<ARAMusicalContext> context) {
  ARAMusicalContext& added = *context;
  contexts_.push_back(std::move(context));
  order_.push_back(&added);
  listeners_.call([this, &added](ARADocumentListener& l) { l.didAddMusicalContextToDocument(this, &added); });
  return added;
}

void ARADocument::removeMusicalContext(ARAMusicalContext& context) {
  const auto owned =
      std::find_if(contexts_.begin(), contexts_.end(), [&](const auto& c) { return c.get() == &context; });
  if (owned == contexts_.end()) return;
  listeners_.call([this, &context](ARADocumentListener& l) { l.willRemoveMusicalContextFromDocument(this, &context); });
  order_.erase(std::find(order_.begin(), order_.end(), &context));
  context.notifyWillDestroy();
  contexts_.erase(owned);
}

}  // namespace dwara
