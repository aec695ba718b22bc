#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/score/dw_analysis_language.h"
#include "engine/synthesis/neural/dw_model_type.h"

namespace dwtest {

// Writes neural voice files for tests, whole or cut: the header, then a scrambled body holding the voice
// record (settings and runtime records), the HMM duration voice sets and the vocoder section.
//   TestVoiceWriter().Set("PHONEME_CONTEXT_DIMENSIONS", "2").Network(FFNN, UNKNOWN, 2, 3, 1).File()
//
// RUNTIME_TYPE starts as "onnxruntime": the records are the label compilers and one model set per network
// (an empty set for a network not added); any other RUNTIME_TYPE gets the one label-compiler record of an
// external library. Label compilers not given are empty records.
class TestVoiceWriter {
 public:
  using Settings = std::map<std::string, std::string>;

  TestVoiceWriter();

  // One setting of the voice record.
  TestVoiceWriter& Set(const std::string& key, const std::string& value);
  // The voice languages, written as the LANGUAGE setting; their runtime records and duration sets follow.
  TestVoiceWriter& Languages(const std::vector<dwsinger2::AnalysisLanguage>& languages);
  // A tiny onnxruntime network of `segment` frames, `inputs` floats to `outputs` floats each, and its three
  // describing settings.
  TestVoiceWriter& Network(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language, std::uint64_t inputs,
                           std::uint64_t outputs, std::uint64_t segment);
  // The same with a given ONNX model, converted to ORT format; its sizes are written as they are given.
  TestVoiceWriter& Network(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language, std::uint64_t inputs,
                           std::uint64_t outputs, std::uint64_t segment, const std::string& onnx);
  // The question set of a label-compiler record: (FFNN, 0) is the common compiler, (UNIQUE_CTXNN, language)
  // and (COMMON_CTXNN, 0) those of the context networks.
  TestVoiceWriter& Compiler(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language,
                            const std::string& question_set);
  // The packed HMM duration sets, in place of one small set per language (or one without languages).
  TestVoiceWriter& DurationSets(const std::vector<std::string>& packed_sets);
  // The bytes after the duration sets; none by default (a voice without a neural vocoder).
  TestVoiceWriter& Vocoder(const std::string& section);
  // The header's label kind: 0 singing labels (the default), 1 talker, 2 Japanese talker.
  TestVoiceWriter& LabelKind(std::uint8_t kind);

  // The voice record: its configuration and runtime records.
  std::string Record() const;
  // The plain body: record, duration sets, vocoder section.
  std::string Body() const;
  // The voice file.
  std::string File() const;
  // The voice file with the last `count` bytes of its plain body left out.
  std::string FileCutBy(std::size_t count) const;

  // A vocoder section: its configuration record, then `rest` (an onnxruntime model set, for example).
  static std::string VocoderSection(const Settings& settings, const std::string& rest = "");
  // A separate vocoder file of that header kind (3 for a vocoder) around the section.
  static std::string VocoderFile(std::uint8_t kind, const std::string& section);
  // A small plain HMM voice file of one stream with that FULLCONTEXT_FORMAT; its one model region holds one
  // PDF but announces `announced_pdfs`.
  static std::string HmmVoice(const std::string& fullcontext_format = "HTS_SVSS", std::uint32_t announced_pdfs = 1);
  // One packed duration set holding that voice.
  static std::string DurationSet(const std::string& voice = HmmVoice());

 private:
  std::string Header() const;
  std::string CompilerRecord(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language) const;
  std::string ModelSet(dwsinger2::ModelType type, dwsinger2::AnalysisLanguage language) const;

  Settings settings_;
  std::vector<dwsinger2::AnalysisLanguage> languages_;
  std::map<std::pair<dwsinger2::ModelType, dwsinger2::AnalysisLanguage>, std::string> networks_;  // ORT bytes
  std::map<std::pair<dwsinger2::ModelType, dwsinger2::AnalysisLanguage>, std::string> compilers_;
  std::vector<std::string> duration_sets_;
  bool duration_sets_given_ = false;
  std::string vocoder_;
  std::uint8_t label_kind_ = 0;
};

}  // namespace dwtest
