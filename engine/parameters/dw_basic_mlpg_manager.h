#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/parameters/dw_mlpg_processor.h"
#include "engine/parameters/dw_mlpg_window_interface.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_past_parameter_cache.h"
#include "engine/parameters/dw_vuv_threshold_setter.h"

namespace dwsinger2 {

// What the MLPG managers share: a look-back cache over the PDF stream, the MLPG processor reading
// from it (straight from the PDF stream when S is 0), and a front node over the processor that decides
// which stretches the processor solves. Reads, seeks and the utterance go to the front node; the
// threshold goes to the processor. The PDF stream is not owned.
template <typename Front>
class BasicMlpgManager : public IRandomAccessParameter<double>,
                         public IParameterCacheReleaser,
                         public IVuvThresholdSetter {
 public:
  ~BasicMlpgManager() override { Clear(); }
  BasicMlpgManager(const BasicMlpgManager&) = delete;
  BasicMlpgManager& operator=(const BasicMlpgManager&) = delete;

  bool Open(const ILabelWithTime& label) override { return front_.Open(label); }
  void Close() override { front_.Close(); }
  // Clamped to [0, 1] by the processor.
  void SetVuvThreshold(double threshold) override { processor_.SetVuvThreshold(threshold); }
  double GetVuvThreshold() const override { return processor_.GetVuvThreshold(); }
  std::size_t Read(std::size_t frames, IParameters<double>& out) override { return front_.Read(frames, out); }
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return front_.Seek(offset, direction); }
  std::size_t GetPosition() override { return front_.GetPosition(); }
  // The next read generates again.
  void ReleaseCache() override {
    front_.ReleaseCache();
    look_back_.ReleaseCache();
  }

  void Clear() {
    front_.Clear();
    processor_.Clear();
  }

 protected:
  // The look-back cache keeps `look_back` frames, in pool blocks of the same size (at least 1).
  template <typename... FrontArguments>
  BasicMlpgManager(IRandomAccessParameter<double>& pdfs, const IMlpgWindow& window, std::size_t D, std::size_t W,
                   bool msd, std::size_t S, std::size_t look_back, FrontArguments&&... front_arguments)
      : look_back_(pdfs, 2 * D * W + (msd ? 1 : 0), std::max<std::size_t>(look_back, 1)),
        processor_(S > 0 ? static_cast<IRandomAccessParameter<double>&>(look_back_) : pdfs, window, D, W, msd, S),
        front_(processor_, std::forward<FrontArguments>(front_arguments)...) {
    look_back_.look_back = look_back;
  }

  PastParameterCache<double> look_back_;
  MlpgProcessor processor_;
  Front front_;
};

}  // namespace dwsinger2
