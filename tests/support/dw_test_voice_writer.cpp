/*
 * Builds the bytes of a voice file from pieces collected by chained setters. The setters only
 * store settings, networks, question sets and sections; the text is assembled anew on each call of
 * Record, Body or File, so setters may come in any order before that. Record is the first part of
 * Body, and File puts a plain header before the scrambled Body. Since networks and compilers are
 * looked up by model type and language, one stored for a language that was not given to Languages
 * does not reach the file.
 */
#include "tests/support/dw_test_voice_writer.h"

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/text/dw_language.h"
#include "tests/support/dw_byte_fixtures.h"
#include "tests/support/dw_hmm_voice_writer.h"
#include "tests/support/dw_model_set_writer.h"
#include "tests/support/dw_onnx_model_writer.h"

namespace dwtest {

using dwsinger2::AnalysisLanguage;
using dwsinger2::ModelType;

namespace {

constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;

// Lets the engine's own Configuration write the record, so the tests need no second copy of its
// format. The settings come from a sorted map, so they are set in key order, whatever order the
// test used.
std::string RecordOf(const TestVoiceWriter::Settings& settings) {
  dwsinger2::Configuration configuration;
  for (const auto& [key, value] : settings) configuration.Set(key, value);
  dwsinger2::MemoryStream stream;
  stream << configuration;
  return std::string(stream.GetBuffer().begin(), stream.GetBuffer().end());
}

}  // namespace

// Record reads RUNTIME_TYPE with at(), which throws for a missing key; setting it here makes it
// present from the start.
TestVoiceWriter::TestVoiceWriter() { Set("RUNTIME_TYPE", "onnxruntime"); }

TestVoiceWriter& TestVoiceWriter::Set(const std::string& key, const std::string& value) {
  settings_[key] = value;
  return *this;
}

// Replaces any earlier list. The order matters: Record writes the runtime records of the languages
// in this order. An empty list still writes a LANGUAGE setting, with empty text.
TestVoiceWriter& TestVoiceWriter::Languages(const std::vector<AnalysisLanguage>& languages) {
  languages_ = languages;
  std::string text;
  for (AnalysisLanguage language : languages) {
    text += (text.empty() ? "" : ",") + std::string(dwsinger2::ConvertToLanguageStr(language));
  }
  return Set("LANGUAGE", text);
}

TestVoiceWriter& TestVoiceWriter::Network(ModelType type, AnalysisLanguage language, std::uint64_t inputs,
                                          std::uint64_t outputs, std::uint64_t segment) {
  // One row of ones per input and one zero bias per output: 2 inputs and 3 outputs give a 2 by 3
  // table of ones and three zeros.
  const std::vector<std::vector<float>> weights(inputs, std::vector<float>(outputs, 1.0f));
  return Network(type, language, inputs, outputs, segment,
                 OnnxMatMulAdd(static_cast<std::int64_t>(segment), weights, std::vector<float>(outputs, 0.0f)));
}

// The three sizes go into the settings without being compared with the model, so a test can
// describe a network wrongly on purpose. The conversion to ORT happens here, once, and adding the
// same type and language again replaces the earlier network.
TestVoiceWriter& TestVoiceWriter::Network(ModelType type, AnalysisLanguage language, std::uint64_t inputs,
                                          std::uint64_t outputs, std::uint64_t segment, const std::string& onnx) {
  const std::string name = dwsinger2::GetModelStr(type, language);
  Set(name + "_NUM_INPUT_DIMENSIONS", std::to_string(inputs));
  Set(name + "_NUM_OUTPUT_DIMENSIONS", std::to_string(outputs));
  Set(name + "_SEGMENT_LENGTH", std::to_string(segment));
  networks_[{type, language}] = ConvertToOrt(onnx);
  return *this;
}

TestVoiceWriter& TestVoiceWriter::Compiler(ModelType type, AnalysisLanguage language,
                                           const std::string& question_set) {
  compilers_[{type, language}] = question_set;
  return *this;
}

// The flag tells an empty list from no call at all: DurationSets({}) writes no set, while without
// a call Body fills in the default ones.
TestVoiceWriter& TestVoiceWriter::DurationSets(const std::vector<std::string>& packed_sets) {
  duration_sets_ = packed_sets;
  duration_sets_given_ = true;
  return *this;
}

TestVoiceWriter& TestVoiceWriter::Vocoder(const std::string& section) {
  vocoder_ = section;
  return *this;
}

TestVoiceWriter& TestVoiceWriter::LabelKind(std::uint8_t kind) {
  label_kind_ = kind;
  return *this;
}

std::string TestVoiceWriter::CompilerRecord(ModelType type, AnalysisLanguage language) const {
  const auto found = compilers_.find({type, language});
  return LabelCompilerRecord(found == compilers_.end() ? "" : found->second);
}

// A network that was not added still takes its place in the record as a set without settings or
// models, so the sets after it keep their position.
std::string TestVoiceWriter::ModelSet(ModelType type, AnalysisLanguage language) const {
  const auto found = networks_.find({type, language});
  if (found == networks_.end()) return ModelSetBody({}, {});
  return ModelSetBody({{"NUM_THREADS", "1"}}, {found->second});
}

// The order of the pieces is the layout of the record. With two languages and onnxruntime it holds
// four compiler records (common, one per language, shared context) and seven model sets (one per
// language, shared context, and the four networks without a language).
std::string TestVoiceWriter::Record() const {
  std::string record = RecordOf(settings_) + CompilerRecord(dwsinger2::FFNN, NONE);
  if (settings_.at("RUNTIME_TYPE") != "onnxruntime") return record;
  for (AnalysisLanguage language : languages_) {
    record += CompilerRecord(dwsinger2::UNIQUE_CTXNN, language) + ModelSet(dwsinger2::UNIQUE_CTXNN, language);
  }
  // The shared context network is written only for a voice with languages; without them the four
  // networks below follow the first compiler record directly.
  if (!languages_.empty()) {
    record += CompilerRecord(dwsinger2::COMMON_CTXNN, NONE) + ModelSet(dwsinger2::COMMON_CTXNN, NONE);
  }
  for (ModelType type : {dwsinger2::FFNN, dwsinger2::CNN1, dwsinger2::CNN2, dwsinger2::DURNN}) {
    record += ModelSet(type, NONE);
  }
  return record;
}

std::string TestVoiceWriter::Body() const {
  std::string body = Record();
  if (duration_sets_given_) {
    for (const std::string& set : duration_sets_) body += set;
  } else {
    // One default set per language, but at least one: no languages give one set, three languages
    // give three.
    for (std::size_t i = 0; i < std::max<std::size_t>(languages_.size(), 1); ++i) body += DurationSet();
  }
  return body + vocoder_;
}

std::string TestVoiceWriter::Header() const {
  return Encoded(std::uint32_t{1}) + Encoded(std::uint32_t{0}) + Encoded(label_kind_);
}

std::string TestVoiceWriter::File() const { return Header() + ScrambledBlocks(Body()); }

std::string TestVoiceWriter::FileCutBy(std::size_t count) const {
  const std::string body = Body();
  // The cut is made before scrambling, so the blocks are built from the shortened body and the
  // header stays whole. The minimum keeps the subtraction from wrapping around: cutting 12 bytes
  // from a body of 10 leaves an empty body.
  return Header() + ScrambledBlocks(body.substr(0, body.size() - std::min(count, body.size())));
}

std::string TestVoiceWriter::VocoderSection(const Settings& settings, const std::string& rest) {
  return RecordOf(settings) + rest;
}

// The same header form as a voice file, with `kind` in the place of the label kind; the section
// alone is the scrambled body.
std::string TestVoiceWriter::VocoderFile(std::uint8_t kind, const std::string& section) {
  return Encoded(std::uint32_t{1}) + Encoded(std::uint32_t{0}) + Encoded(kind) + ScrambledBlocks(section);
}

// The frame period is counted in samples: 240 at 48000 Hz is 5 ms. The PDF region carries the same
// two floats whatever count is announced, so any count other than 1 disagrees with the data.
std::string TestVoiceWriter::HmmVoice(const std::string& fullcontext_format, std::uint32_t announced_pdfs) {
  HmmVoiceWriter voice;
  voice.Global("HTS_VOICE_VERSION:1.0")
      .Global("SAMPLING_FREQUENCY:48000")
      .Global("FRAME_PERIOD:240")
      .Global("NUM_STATES:5")
      .Global("NUM_STREAMS:1")
      .Global("STREAM_TYPE:LF0")
      .Global("FULLCONTEXT_FORMAT:" + fullcontext_format)
      .Global("FULLCONTEXT_VERSION:1.0")
      .Global("COMMENT:")
      .Stream("VECTOR_LENGTH[LF0]:1")
      .Stream("NUM_WINDOWS[LF0]:1")
      .Region("STREAM_WIN[LF0]", "1 1\n")
      .Region("STREAM_PDF[LF0]", HmmVoiceWriter::Pdfs({announced_pdfs}, {1.0f, 2.0f}));
  return voice.Plain();
}

std::string TestVoiceWriter::DurationSet(const std::string& voice) { return HmmVoiceWriter::Packed({voice}); }

}  // namespace dwtest
