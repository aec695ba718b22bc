#pragma once

#include <cstddef>
#include <cstdint>
#include <ios>
#include <string>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/neural/dw_served_frame_cache.h"

namespace dwsinger2 {

// Runs a vocoder network over fixed-length segments of frame and sample features with left and right
// context margins, keeps the network's recurrent state from segment to segment and serves the produced
// samples frame by frame. Shared by the stages that drive a NeuralVocoderModel; they own the two feature
// generators and give their own error texts.
class NeuralSegmentRunner {
 public:
  // The error texts of the owning stage, each thrown as SynthesizerException.
  struct Messages {
    std::string read_not_opened;
    std::string wrong_dimension;
    std::string frame_seek_failed;
    std::string sample_seek_failed;
    std::string run_failed;
    std::string misfit;
    std::string seek_not_opened;
    std::string get_position_not_opened;
  };

  // What the owner's feature generators deliver; a network with other settings is refused.
  struct Layout {
    bool any_frame_dimension = false;     // the frame features are all zero, so any width will do
    std::uint64_t frame_dimension = 0;    // values per frame from the frame-feature generator
    std::uint64_t sample_dimension = 0;   // values per sample from the sample-feature generator (S may also be 0)
    bool needs_sampling_frequency = false;  // the sample features need the network's rate
  };

  NeuralSegmentRunner(NeuralVocoderModel& model, IRandomAccessParameter<double>& frame_features,
                      IRandomAccessParameter<double>& sample_features, IParameterCacheReleaser& sample_cache,
                      Layout layout, Messages messages);

  // Whether the model's current settings fit the layout and give a segment that can advance.
  bool Fits() const;
  void Open(const ILabelWithTime& label);
  void Close();
  std::size_t Read(std::size_t frames, IParameters<double>& out);
  std::size_t Seek(int offset, std::ios_base::seekdir direction);
  std::size_t GetPosition() const;
  // Starts a fresh chain of segments: next run without continuation, zero state, no cached samples.
  void ReleaseCache();

 private:
  // Runs the network over the segment around the position; answers the frames produced, 0 at the end.
  std::size_t RunSegment();

  NeuralVocoderModel& model_;
  IRandomAccessParameter<double>& frame_features_;
  IRandomAccessParameter<double>& sample_features_;
  IParameterCacheReleaser& sample_cache_;
  Layout layout_;
  Messages messages_;
  const ILabelWithTime* label_ = nullptr;
  std::size_t position_ = 0;
  bool continuation_ = false;
  std::vector<double> frame_buffer_;
  std::vector<float> frame_floats_;
  std::vector<double> sample_buffer_;
  std::vector<float> sample_floats_;
  std::vector<float> recurrent_state_;
  std::vector<float> output_;
  ServedFrameCache cache_;
};

}  // namespace dwsinger2
