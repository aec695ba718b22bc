/*
 * Builds a voice file in memory from a key = value description. Keys that steer the tool are first
 * taken out of the settings; what remains is copied into the voice and also decides which networks
 * it gets. Files named by steering keys are looked up beside the description, and a failure
 * surfaces as an exception before any voice is returned.
 */
#include "tools/make_test_voice/dw_test_voice_description.h"

#include <map>
#include <stdexcept>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/synthesis/neural/dw_model_type.h"
#include "engine/text/dw_language.h"
#include "tests/support/dw_test_voice_writer.h"
#include "tools/common/dw_tool_files.h"

namespace dwtools {
namespace {

using dwsinger2::AnalysisLanguage;
using dwsinger2::ModelType;
using Settings = std::map<std::string, std::string>;

// Every key and value of a key = value text file, read by the engine's own reader.
Settings ReadSettings(const std::filesystem::path& path) {
  dwsinger2::Configuration configuration;
  if (!configuration.Load(path.string())) throw std::runtime_error("cannot read the settings of " + path.string());
  dwsinger2::MemoryStream bytes;
  // The configuration is written to a memory stream and read back as a map, which gives all its
  // entries without knowing their keys. The pointer has to be reset in between so that reading
  // starts at the first byte.
  bytes << configuration;
  bytes.ResetPointer();
  Settings settings;
  dwsinger2::StreamReadableMap<std::string, std::string> reader(settings);
  bytes >> reader;
  return settings;
}

// Takes a steering key out of the settings; empty when absent.
std::string Take(Settings& settings, const std::string& key) {
  const auto found = settings.find(key);
  if (found == settings.end()) return "";
  // Copied before the erase, which invalidates the iterator.
  std::string value = found->second;
  settings.erase(found);
  return value;
}

// Reads the comma-separated LANGUAGE setting, trimming blanks around each item; without the key
// the list is empty. The key is left in the settings, so it is also written to the voice.
std::vector<AnalysisLanguage> Languages(const Settings& settings) {
  std::vector<AnalysisLanguage> languages;
  const auto found = settings.find("LANGUAGE");
  if (found == settings.end()) return languages;
  std::vector<std::string> items;
  dwsinger2::Configuration::ListGetter getter(items, ',');
  dwsinger2::Configuration().GetListFromStr(found->second, getter);
  for (std::string& item : items) languages.push_back(dwsinger2::ConvertFromLanguageStr(dwsinger2::CutBlanks(item)));
  return languages;
}

// Writes a network for the stem when the settings give all three of its sizes: the model the steering
// settings name for it, or a tiny one.
void AddNetworkWhenDescribed(dwtest::TestVoiceWriter& voice, const Settings& settings, const Settings& models,
                             const std::filesystem::path& folder, ModelType type, AnalysisLanguage language) {
  const std::string stem = dwsinger2::GetModelStr(type, language);
  std::vector<std::uint64_t> sizes;
  for (const char* suffix : {"_NUM_INPUT_DIMENSIONS", "_NUM_OUTPUT_DIMENSIONS", "_SEGMENT_LENGTH"}) {
    const auto found = settings.find(stem + suffix);
    // One missing or empty size means no network for this stem, even when a model file is named
    // for it.
    if (found == settings.end() || found->second.empty()) return;
    sizes.push_back(dwsinger2::FromStr<std::uint64_t>(found->second));
  }
  const auto model = models.find(stem);
  if (model == models.end()) {
    voice.Network(type, language, sizes[0], sizes[1], sizes[2]);
  } else {
    voice.Network(type, language, sizes[0], sizes[1], sizes[2], ReadWholeFile(folder / model->second));
  }
}

// The MAKE_<NETWORK>_MODEL settings, taken out, by network name.
Settings TakeModels(Settings& settings) {
  // The network name is what lies between prefix and suffix: MAKE_X_MODEL has 12 characters, 11 of
  // them fixed, so one is left and the name is X. The strict size test leaves out MAKE__MODEL,
  // whose name would be empty.
  const std::string prefix = "MAKE_";
  const std::string suffix = "_MODEL";
  Settings models;
  for (auto it = settings.begin(); it != settings.end();) {
    const std::string& key = it->first;
    if (key.size() > prefix.size() + suffix.size() && key.compare(0, prefix.size(), prefix) == 0 &&
        key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0) {
      models[key.substr(prefix.size(), key.size() - prefix.size() - suffix.size())] = it->second;
      // The key is a reference into this entry, so it must not be used after the erase. The erase
      // returns the next entry, which is why only the other branch advances.
      it = settings.erase(it);
    } else {
      ++it;
    }
  }
  return models;
}

}  // namespace

std::string MakeTestVoice(const std::filesystem::path& description) {
  Settings settings = ReadSettings(description);
  // Base for the file names below; an absolute name replaces it, as the path operator / defines.
  const std::filesystem::path folder = description.parent_path();
  const std::string label_kind = Take(settings, "MAKE_LABEL_KIND");
  const std::string question_set = Take(settings, "MAKE_QUESTION_SET");
  const std::string vocoder = Take(settings, "MAKE_VOCODER");
  const std::string duration_voice = Take(settings, "MAKE_DURATION_VOICE");
  const Settings models = TakeModels(settings);

  dwtest::TestVoiceWriter voice;
  const std::vector<AnalysisLanguage> languages = Languages(settings);
  voice.Languages(languages);
  // Has to follow the removal of the steering keys, or they would end up in the voice as ordinary
  // settings.
  for (const auto& [key, value] : settings) voice.Set(key, value);
  if (!label_kind.empty()) {
    if (label_kind != "0" && label_kind != "1" && label_kind != "2") {
      throw std::runtime_error("MAKE_LABEL_KIND must be 0, 1 or 2");
    }
    // The check above leaves a single digit, so subtracting '0' gives the number: "2" becomes 2.
    voice.LabelKind(static_cast<std::uint8_t>(label_kind[0] - '0'));
  }
  if (!question_set.empty()) voice.Compiler(dwsinger2::FFNN, AnalysisLanguage::UNKNOWN, ReadWholeFile(folder / question_set));
  if (!vocoder.empty()) voice.Vocoder(dwtest::TestVoiceWriter::VocoderSection(ReadSettings(folder / vocoder)));
  if (!duration_voice.empty()) {
    voice.DurationSets({dwtest::TestVoiceWriter::DurationSet(ReadWholeFile(folder / duration_voice))});
  }

  // This type gets a network per listed language, each with its own stem and sizes; the types
  // below are tried once, under the unknown language.
  for (AnalysisLanguage language : languages) {
    AddNetworkWhenDescribed(voice, settings, models, folder, dwsinger2::UNIQUE_CTXNN, language);
  }
  for (ModelType type : {dwsinger2::COMMON_CTXNN, dwsinger2::FFNN, dwsinger2::CNN1, dwsinger2::CNN2, dwsinger2::DURNN}) {
    AddNetworkWhenDescribed(voice, settings, models, folder, type, AnalysisLanguage::UNKNOWN);
  }
  return voice.File();
}

}  // namespace dwtools
