#pragma once

#include <cstddef>
#include <ios>

#include "engine/parameters/dw_package_generator.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/parameters/dw_vibrato_adder.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

// Log F0 with vibrato, generated package by package so that the adder's phase and fades restart at
// package edges. The owner sets the package patterns right after construction. Neither input, the
// timing getter nor the analyser is owned.
class VibratoManager : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
 public:
  VibratoManager(IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& vibrato,
                 ITimingInfoGetter& timing, const LabelAnalyzer& analyzer, double frame_period_seconds);
  ~VibratoManager() override { Clear(); }

  VibratoManager(const VibratoManager&) = delete;
  VibratoManager& operator=(const VibratoManager&) = delete;

  bool Open(const ILabelWithTime& label) override { return generator_.Open(label); }
  void Close() override { generator_.Close(); }
  std::size_t Read(std::size_t count, IParameters<double>& frames) override { return generator_.Read(count, frames); }
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override {
    return generator_.Seek(offset, direction);
  }
  std::size_t GetPosition() override { return generator_.GetPosition(); }
  // The next read generates the dropped packages again, with the same values.
  void ReleaseCache() override { generator_.ReleaseCache(); }

  // The generator's patterns and packages, then the adder's settings.
  void Clear();

  PackageGenerator& GetPackageGenerator() { return generator_; }

 private:
  VibratoAdder adder_;
  PackageGenerator generator_;
};

}  // namespace dwsinger2
