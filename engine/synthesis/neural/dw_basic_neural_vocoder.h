#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/synthesis/neural/dw_neural_segment_runner.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/neural/dw_served_frame_cache.h"
#include "engine/synthesis/vocoder/dw_random_generator.h"

namespace dwsinger2 {

// Turns acoustic-feature frames into waveform frames of the network's frame period with a neural
// vocoder network. Owns its two feature generators, not the stages behind them or the model.
class BasicNeuralVocoder : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
 public:
  // Per frame: voicing flag, log F0 (the continuous one where unvoiced), MGC, BAP, latent values, alpha.
  class FrameFeatureGenerator : public IRandomAccessParameter<double> {
   public:
    FrameFeatureGenerator(IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& continuous_log_f0,
                          IRandomAccessParameter<double>& mgc, IRandomAccessParameter<double>& bap,
                          IRandomAccessParameter<double>& alpha, IRandomAccessParameter<double>* latent,
                          unsigned long mgc_dimension, unsigned long bap_dimension, unsigned long latent_dimension);

    // Values per output frame.
    std::uint64_t GetDimension() const;
    bool Open(const ILabelWithTime& label) override;
    void Close() override;
    std::size_t Read(std::size_t frames, IParameters<double>& out) override;
    std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
    std::size_t GetPosition() override;

   private:
    struct Stage {
      IRandomAccessParameter<double>* node;
      std::uint64_t dimension;
      const char* read_seek_failure;
      const char* seek_failure;
      std::vector<double> buffer;
    };
    enum StageIndex : std::size_t { LOG_F0, CONTINUOUS_LOG_F0, MGC, BAP, ALPHA, LATENT };

    const ILabelWithTime* label_ = nullptr;
    std::size_t position_ = 0;
    // In reading order; the latent stage last and only when present.
    std::vector<Stage> stages_;
  };

  // Per sample: Gaussian noise, sin of the phase at the current F0 (0 unvoiced), voicing flag.
  class SampleFeatureGenerator : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
   public:
    static constexpr std::size_t DIMENSION = 3;

    SampleFeatureGenerator(IRandomAccessParameter<double>& log_f0, std::uint64_t sampling_frequency,
                           std::uint64_t frame_period);

    bool Open(const ILabelWithTime& label) override;
    void Close() override;
    // Zeroes the phase, restarts the noise and forgets the computed frames.
    void ReleaseCache() override;
    std::size_t Read(std::size_t frames, IParameters<double>& out) override;
    std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
    std::size_t GetPosition() override;

   private:
    // Computes up to `frames` frames from the position into the cache; answers how many, 0 at the end.
    std::size_t Compute(std::size_t frames);

    IRandomAccessParameter<double>& log_f0_;
    const ILabelWithTime* label_ = nullptr;
    std::size_t position_ = 0;
    std::size_t frame_period_;
    double phase_ = 0.0;
    double phase_step_;
    std::vector<double> log_f0_buffer_;
    ServedFrameCache cache_;
    GaussianRandomGenerator noise_;
  };

  BasicNeuralVocoder(NeuralVocoderModel& model, IRandomAccessParameter<double>& log_f0,
                     IRandomAccessParameter<double>& continuous_log_f0, IRandomAccessParameter<double>& mgc,
                     IRandomAccessParameter<double>& bap, IRandomAccessParameter<double>& alpha,
                     IRandomAccessParameter<double>* latent, unsigned long mgc_dimension, unsigned long bap_dimension,
                     unsigned long latent_dimension);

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
