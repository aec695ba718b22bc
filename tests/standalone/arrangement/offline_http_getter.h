#pragma once

#include <string>
#include <vector>

#include "app/services/http_getter.h"

namespace dwtest {

// A web service that never answers, for download managers that must not reach the network.
class OfflineHttpGetter : public IHttpGetter {
 public:
  HttpResponse Get(const std::string&, const std::vector<std::string>&, int) override { return {}; }
};

}  // namespace dwtest
