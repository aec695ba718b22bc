#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/synthesis/neural/dw_neural_segment_runner.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/neural/dw_served_frame_cache.h"

namespace dwsinger2 {

// Reshapes frames of excitation with a network driven by the voice's latent variables, before the
// spectral filtering. Owns its two feature generators, not the stages behind them or the model.
class ExcitationPrenet : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
 public:
  // Per frame the latent vector; without a latent stage it delivers frames without touching them.
  class FrameFeatureGenerator : public IRandomAccessParameter<double> {
   public:
    FrameFeatureGenerator(IRandomAccessParameter<double>* latent, unsigned long latent_dimension);

    bool Open(const ILabelWithTime& label) override;
    void Close() override;
    std::size_t Read(std::size_t frames, IParameters<double>& out) override;
    std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
    std::size_t GetPosition() override;

   private:
    const ILabelWithTime* label_ = nullptr;
    std::size_t position_ = 0;
    IRandomAccessParameter<double>* latent_;
    std::uint64_t latent_dimension_;
    std::vector<double> buffer_;
  };

  // Per frame the excitation samples of that frame, read ahead from the excitation stage.
  class SampleFeatureGenerator : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
   public:
    SampleFeatureGenerator(IRandomAccessParameter<double>& excitation, std::uint64_t frame_period);

    bool Open(const ILabelWithTime& label) override;
    void Close() override;
    void ReleaseCache() override;
    std::size_t Read(std::size_t frames, IParameters<double>& out) override;
    std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
    std::size_t GetPosition() override;

   private:
    IRandomAccessParameter<double>& excitation_;
    const ILabelWithTime* label_ = nullptr;
    std::size_t position_ = 0;
    std::size_t frame_period_;
    ServedFrameCache cache_;
  };

  ExcitationPrenet(NeuralVocoderModel& model, IRandomAccessParameter<double>& excitation,
                   IRandomAccessParameter<double>* latent, unsigned long latent_dimension);

  // False, opening nothing, when the network's settings do not fit the feature layout.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  void ReleaseCache() override;
  // The block's vector length must be the network's frame period.
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

 private:
  FrameFeatureGenerator frame_features_;
  SampleFeatureGenerator sample_features_;
  NeuralSegmentRunner runner_;
};

}  // namespace dwsinger2
