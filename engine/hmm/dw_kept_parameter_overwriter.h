#pragma once

#include "engine/parameters/dw_parameter_overwriter.h"

namespace dwsinger2 {

// A parameter overwriter whose sequences outlive Close and Open: the HMM synthesizer keeps forced
// parameters until they are unset or the graph is rebuilt.
class KeptParameterOverwriter : public ParameterOverwriter<double> {
 public:
  using ParameterOverwriter<double>::ParameterOverwriter;

 protected:
  void CloseMyself() override {}
};

}  // namespace dwsinger2
