#include "engine/synthesis/voice/dw_neural_voice.h"

#include <algorithm>
#include <memory>

#include "engine/foundation/dw_exception_status.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_block_decryptor.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "engine/synthesis/voice/dw_voice_label_kind.h"

namespace dwsinger2 {
namespace {

constexpr std::uint8_t VOCODER_FILE_KIND = 3;

// Reads the two header words, which carry nothing the engine uses, and the kind byte.
std::uint8_t ReadHeaderKind(IInputStream& stream) {
  std::uint32_t word = 0;
  std::uint8_t kind = 0;
  stream >> word >> word >> kind;
  return kind;
}

bool Succeeded(StatusCode status) { return status == StatusCode::CODE_SUCCESS; }

}  // namespace

void NeuralVoice::Clear() {
  neural_vocoder_.Clear();
  dnn_voice_.Clear();
  hmm_voice_set_manager_.Clear();
  analyzer_.Clear();
  label_type_ = nullptr;
}

StatusCode NeuralVoice::LoadVoiceHeader(IInputStream& stream) {
  const VoiceLabelKind* kind = GetLabelKindOfVoiceHeader(ReadHeaderKind(stream));
  if (kind == nullptr) return StatusCode::CODE_IO_ERROR;
  label_type_ = kind->type;
  analyzer_.SetFormat(kind->format);
  return StatusCode::CODE_SUCCESS;
}

StatusCode NeuralVoice::Load(const std::string& voice_path, const std::vector<std::string>& folders) {
  return LoadFiles(voice_path, nullptr, folders);
}

StatusCode NeuralVoice::Load(const std::string& voice_path, const std::string& vocoder_path,
                             const std::vector<std::string>& folders) {
  return LoadFiles(voice_path, &vocoder_path, folders);
}

StatusCode NeuralVoice::LoadFiles(const std::string& voice_path, const std::string* vocoder_path,
                                  const std::vector<std::string>& folders) {
  Clear();
  try {
    const StatusCode status = OpenAndLoad(voice_path, vocoder_path, folders);
    if (!Succeeded(status)) Clear();
    return status;
  } catch (...) {
    // A half-loaded voice must never reach a synthesizer.
    Clear();
    return StatusOfCurrentException();
  }
}

StatusCode NeuralVoice::OpenAndLoad(const std::string& voice_path, const std::string* vocoder_path,
                                    const std::vector<std::string>& folders) {
  if (voice_path.empty() || !CheckSum(voice_path)) return StatusCode::CODE_IO_ERROR;
  InputFile voice_file(voice_path, InputFile::TYPE_BINARY);
  if (!voice_file.IsValid()) return StatusCode::CODE_IO_ERROR;
  const StatusCode header = LoadVoiceHeader(voice_file);
  if (!Succeeded(header)) return header;
  StreamBlockDecryptor voice(voice_file);
  if (vocoder_path == nullptr) return LoadBody(voice, nullptr, folders);

  if (vocoder_path->empty() || !CheckSum(*vocoder_path)) return StatusCode::CODE_IO_ERROR;
  InputFile vocoder_file(*vocoder_path, InputFile::TYPE_BINARY);
  if (!vocoder_file.IsValid() || ReadHeaderKind(vocoder_file) != VOCODER_FILE_KIND) return StatusCode::CODE_IO_ERROR;
  StreamBlockDecryptor vocoder(vocoder_file);
  return LoadBody(voice, &vocoder, folders);
}

StatusCode NeuralVoice::LoadBody(IInputStream& voice, IInputStream* vocoder, const std::vector<std::string>& folders) {
  if (!Succeeded(dnn_voice_.Load(voice, folders)) || !Succeeded(LoadDurationSets(voice))) {
    return StatusCode::CODE_IO_ERROR;
  }
  StatusCode status = StatusCode::CODE_SUCCESS;
  if (vocoder != nullptr) {
    // The vocoder has a file of its own: nothing may follow the duration sets.
    unsigned char byte = 0;
    if (ReadUpTo(voice, &byte, 1) != 0) return StatusCode::CODE_IO_ERROR;
    status = neural_vocoder_.Load(*vocoder, folders);
  } else {
    MemoryStream section;
    section.FromStream(voice);
    // No section: a vocoder record without settings, which reads as no neural vocoder.
    if (section.GetBuffer().empty()) section << Configuration();
    section.ResetPointer();
    status = neural_vocoder_.Load(section, folders);
  }
  if (!Succeeded(status) || !CheckRequirements()) return StatusCode::CODE_IO_ERROR;
  return StatusCode::CODE_SUCCESS;
}

StatusCode NeuralVoice::LoadDurationSets(IInputStream& voice) {
  std::vector<AnalysisLanguage> languages = dnn_voice_.GetLanguages();
  if (languages.empty()) languages.push_back(AnalysisLanguage::UNKNOWN);
  for (AnalysisLanguage language : languages) {
    if (!hmm_voice_set_manager_.AddVoiceSet(language, analyzer_, dnn_voice_.GetHmmDurCode(language), voice)) {
      return StatusCode::CODE_IO_ERROR;
    }
  }
  return StatusCode::CODE_SUCCESS;
}

bool NeuralVoice::CheckRequirements() const {
  const NeuralVocoder& vocoder = neural_vocoder_;
  if (vocoder.GetType() == NeuralVocoderType::NO_USE) return true;
  if (dnn_voice_.GetGamma() != vocoder.GetGamma()) return false;

  const std::vector<double>& min_alpha = dnn_voice_.GetMinAlpha();
  const std::vector<double>& max_alpha = dnn_voice_.GetMaxAlpha();
  if (min_alpha.empty() || max_alpha.empty()) return false;
  if (*std::min_element(min_alpha.begin(), min_alpha.end()) > vocoder.GetMinAlpha() ||
      *std::max_element(max_alpha.begin(), max_alpha.end()) < vocoder.GetMaxAlpha()) {
    return false;
  }

  // A vocoder feature may be split into numbered parts in the voice ("lf0" as "lf00", "lf01", ...).
  const std::vector<std::string>& names = dnn_voice_.GetAcousticFeatures();
  const auto has = [&names](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
  const auto width = [this](const std::string& name) {
    const auto [begin, end] = dnn_voice_.GetBeginAndEndIndexOfAcousticFeature(name);
    return end - begin;
  };
  const std::vector<std::string>& features = vocoder.GetAcousticFeatures();
  for (std::size_t i = 0; i < features.size(); ++i) {
    std::uint64_t sum = width(features[i]);
    for (std::uint64_t part = 0; has(features[i] + std::to_string(part)); ++part) {
      sum += width(features[i] + std::to_string(part));
    }
    if (sum != vocoder.GetAcousticFeatureDimensions()[i]) return false;
  }
  return true;
}

ISynthesizer* NeuralVoice::CreateSynthesizer(const Configuration& configuration) const {
  SynthesisConfiguration settings;
  if (!settings.Set(configuration, analyzer_)) return nullptr;
  const std::lock_guard<std::mutex> lock(creation_mutex_);
  try {
    auto synthesizer = std::make_unique<DnnSynthesizer>(dnn_voice_, hmm_voice_set_manager_, neural_vocoder_, analyzer_);
    if (!Succeeded(synthesizer->CreateStructure(settings))) return nullptr;
    return synthesizer.release();
  } catch (const std::exception&) {
    // Voice data the graph cannot be built from; the synthesizer deletes what it built.
    return nullptr;
  }
}

}  // namespace dwsinger2
