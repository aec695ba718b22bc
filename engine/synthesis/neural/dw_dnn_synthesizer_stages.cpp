// The two whole builds of DnnSynthesizer: the full graph from phoneme timing to the vocoder, and the
// timing-only graph that serves phoneme timing and the FFNN's label features.
#include <memory>

#include "engine/parameters/dw_parameter_slicer.h"
#include "engine/synthesis/neural/dw_dnn_label_compiler.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"

namespace dwsinger2 {

StatusCode DnnSynthesizer::CreateTimingStructure(const SynthesisConfiguration& configuration) {
  Clear();
  const StatusCode common = CreateCommonStructure(configuration);
  if (!(common == StatusCode::CODE_SUCCESS)) return common;
  const StatusCode features = CreateLabelFeatures();
  // Whatever node the label features left on top ends this short graph, so it becomes the output.
  // After a failure output_ is not assigned here.
  if (features == StatusCode::CODE_SUCCESS) output_ = top_;
  return features;
}

StatusCode DnnSynthesizer::CreateStructure(const SynthesisConfiguration& configuration) {
  StatusCode status = PrepareStructure(configuration);
  // Each step runs only while the status is still a success, so the first failure is the one
  // returned and nothing is built on top of it.
  if (status == StatusCode::CODE_SUCCESS) status = CreateContextNetworks();
  if (status == StatusCode::CODE_SUCCESS) status = CreateFfnnAndCnn1(configuration);
  for (auto step : {&DnnSynthesizer::CreateC0Structure, &DnnSynthesizer::CreateVibratoStructure,
                    &DnnSynthesizer::CreateLogF0Structure, &DnnSynthesizer::CreateHuskyStructure}) {
    if (status == StatusCode::CODE_SUCCESS) status = (this->*step)(configuration);
  }
  if (status == StatusCode::CODE_SUCCESS) status = CreateCnn2(configuration);
  for (auto step : {&DnnSynthesizer::CreateAlphaStructure, &DnnSynthesizer::CreateMgcStructure,
                    &DnnSynthesizer::CreateBapStructure, &DnnSynthesizer::CreateLatentVariableStructure}) {
    if (status == StatusCode::CODE_SUCCESS) status = (this->*step)(configuration);
  }
  if (!(status == StatusCode::CODE_SUCCESS)) return status;
  // The output stage comes last because it looks up streams such as MGC, BAP and LAT by name, and
  // a stream that is not there yet would fail the build.
  return CreateOutputStage(configuration);
}

StatusCode DnnSynthesizer::CreateOutputStage(const SynthesisConfiguration& configuration) {
  switch (neural_vocoder_.GetType()) {
    case NeuralVocoderType::NO_USE:
    case NeuralVocoderType::EXCITATION_PRENET: {
      const StatusCode excitation = CreateExcitationStructure(configuration);
      if (!(excitation == StatusCode::CODE_SUCCESS)) return excitation;
      // CreateVocoder takes its excitation from top_, which the excitation stage leaves on its
      // last node, so the two calls cannot change places.
      const StatusCode vocoder = CreateVocoder(configuration);
      if (!(vocoder == StatusCode::CODE_SUCCESS)) Clear();
      return vocoder;
    }
    case NeuralVocoderType::BASIC: {
      // The basic vocoder reads a log F0 that runs on through unvoiced frames: the unedited curve's first
      // value. Without a voicing flag the curve has no such cache.
      Cache* cache = GetCache("ORIGINAL_LF0_WITH_VUV");
      const std::size_t lf0_width = voice_.GetAcousticFeatureWidth("LF0");
      if (cache == nullptr || lf0_width == 0) return StatusCode::CODE_INVALID_INPUT_ERROR;
      // Keeps one value, at offset 0, of each cached LF0 frame: with a width of 3, value 0 is
      // passed on and values 1 and 2 are dropped.
      Node* continuous = CreateParameterSlicer(CreateParameterCacheReader(cache, nullptr, nullptr), lf0_width, 0, 1);
      if (continuous == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
      // CreateNeuralVocoder fetches the stream back under this very name, so it has to be
      // registered before that call.
      if (!AddGeneratorToMap("CONTINUOUS_LF0", *continuous)) return StatusCode::CODE_LOGIC_ERROR;
      const StatusCode vocoder = CreateNeuralVocoder(configuration);
      if (!(vocoder == StatusCode::CODE_SUCCESS)) Clear();
      return vocoder;
    }
  }
  // Every case above returns, so only a type that matches none of them gets here.
  Clear();
  return StatusCode::CODE_IO_ERROR;
}

}  // namespace dwsinger2
