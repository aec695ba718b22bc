/*
 * Runs libHTSEngine on a voice and copies what it generates into plain vectors for comparison. The
 * constructor writes a version of the voice without its GV keys to a temporary folder and loads
 * that. Each Synthesize() call then resets the engine, feeds it the label lines and reads back
 * durations, parameters and the sample count.
 */
#include "tests/support/dw_hts_engine_reference.h"

#include <HTS_engine.h>

#include <stdexcept>

namespace dwtest {

struct HtsEngineReference::Engine {
  // Initialization has to come before any other call on the engine, so it is tied to construction.
  Engine() { HTS_Engine_initialize(&engine); }
  // Clearing frees the voice only; the last synthesis's label and streams go with a refresh first.
  ~Engine() {
    HTS_Engine_refresh(&engine);
    HTS_Engine_clear(&engine);
  }

  HTS_Engine engine;
};

// Goes through the head line by line and keeps the lines that do not start with a GV prefix. The
// search for a line end cannot fail here, because the "[DATA]" marker itself ends with a newline.
std::string VoiceWithoutGv(const std::string& voice_file) {
  const std::string data_line = "[DATA]\n";
  const std::size_t data_at = voice_file.find(data_line);
  if (data_at == std::string::npos) throw std::runtime_error("voice file without a data section");
  std::string head;
  std::size_t at = 0;
  while (at < data_at) {
    const std::size_t end = voice_file.find('\n', at) + 1;
    const std::string_view line(voice_file.data() + at, end - at);
    if (!line.starts_with("GV_") && !line.starts_with("USE_GV")) head += line;
    at = end;
  }
  return head + voice_file.substr(data_at);
}

HtsEngineReference::HtsEngineReference(const std::string& voice_path) : engine_(std::make_unique<Engine>()) {
  std::string path = folder_.Write("voice.htsvoice", VoiceWithoutGv(TempDir::ReadAll(voice_path)));
  char* paths[] = {path.data()};
  if (!HTS_Engine_load(&engine_->engine, paths, 1))
    throw std::runtime_error("libHTSEngine refuses the voice " + voice_path);
}

// Defined here because unique_ptr needs the complete Engine type to delete it.
HtsEngineReference::~HtsEngineReference() = default;

HtsEngineReference::Result HtsEngineReference::Synthesize(const std::vector<std::string>& lines) {
  HTS_Engine* engine = &engine_->engine;
  // Drops the label and streams of the previous call, so one object can synthesize repeatedly.
  HTS_Engine_refresh(engine);
  // The library takes mutable char pointers, so it gets copies, which must outlive the call.
  std::vector<std::string> copies = lines;
  std::vector<char*> pointers;
  for (std::string& line : copies) pointers.push_back(line.data());
  if (!HTS_Engine_synthesize_from_strings(engine, pointers.data(), pointers.size()))
    throw std::runtime_error("libHTSEngine failed to synthesize the label");

  Result result;
  for (std::size_t state = 0; state < HTS_Engine_get_total_state(engine); ++state)
    result.state_durations.push_back(HTS_Engine_get_state_duration(engine, state));
  result.frames = HTS_Engine_get_total_frame(engine);
  for (std::size_t stream = 0; stream < HTS_Engine_get_nstream(engine); ++stream) {
    const std::size_t length = engine->gss.gstream[stream].vector_length;
    std::vector<double>& values = result.parameters.emplace_back();
    // Values are stored frame by frame: with a vector length of 3, value 1 of frame 2 is at index
    // 2 * 3 + 1 = 7.
    for (std::size_t frame = 0; frame < result.frames; ++frame)
      for (std::size_t i = 0; i < length; ++i)
        values.push_back(HTS_Engine_get_generated_parameter(engine, stream, frame, i));
  }
  result.samples = HTS_Engine_get_nsamples(engine);
  return result;
}

std::size_t HtsEngineReference::GetSamplingFrequency() const {
  return HTS_Engine_get_sampling_frequency(&engine_->engine);
}

std::size_t HtsEngineReference::GetFramePeriod() const { return HTS_Engine_get_fperiod(&engine_->engine); }

}  // namespace dwtest
