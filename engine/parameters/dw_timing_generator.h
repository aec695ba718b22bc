#pragma once

#include <vector>

#include "engine/foundation/dw_status_code.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_timing_info_getter.h"

namespace dwsinger2 {

class SynthesisConfiguration;

// Opened with a label, answers timing records for it.
class ITimingGenerator : public IParameterOpener, public ITimingInfoGetter {};

// A complete timing generator: builds its own graph and takes the song-wide timing settings and
// the user's forced boundaries.
class IAdvancedTimingGenerator : public IParameterOpener, public ITimingInfoGetter, public IParameterCacheReleaser {
 public:
  virtual StatusCode CreateStructure(const SynthesisConfiguration& configuration) = 0;
  virtual void SetSpeedRatio(double ratio) = 0;
  virtual double GetSpeedRatio() const = 0;
  virtual bool SetTimingTune(double tune) = 0;
  virtual double GetTimingTune() const = 0;
  // The decided timing: the end frame of every state, S per phoneme.
  virtual bool GetTimingParameters(std::vector<unsigned long>& parameters) = 0;
  // Whether GetTimingParameters takes the lock that the frame readers' timing lookups take, so that it may run
  // while another thread reads frames.
  virtual bool IsTimingReadGuarded() const { return false; }
  virtual bool IsForcedTimingParameterUpdated(const std::vector<unsigned long>& parameters) const = 0;
  virtual bool SetForcedTimingParameters(const std::vector<unsigned long>& parameters) = 0;
  virtual void ClearForcedTimingParameters() = 0;
};

}  // namespace dwsinger2
