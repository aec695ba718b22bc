#include "engine/synthesis/api/dw_analyzer.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_shared_load_cache.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/score/dw_singer_analyzer.h"
#include "engine/score/dw_singer_score.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer_internal.h"
#include "engine/synthesis/api/dw_score.h"

namespace dwsinger2 {

struct DWAnalyzer::Shared {
  SingerAnalyzer analyzer;
  mutable std::mutex turn;  // held for each analysis, so that the analysers sharing it analyse one at a time
};

namespace {

// The answer of an analyser step as a status number; anything it throws is an unknown error.
template <typename Action>
unsigned long Answer(Action&& action) {
  try {
    return action() ? StatusCode(StatusCode::CODE_SUCCESS).ToNumber()
                    : StatusCode(StatusCode::CODE_INVALID_INPUT_ERROR).ToNumber();
  } catch (...) {
    return StatusCode(StatusCode::CODE_UNKNOWN_ERROR).ToNumber();
  }
}

// What the analyser is loaded from: the languages, the configuration and every file of the folder by its path,
// size and time; empty when the folder cannot be read.
std::string LoadKey(const std::string& languages, const std::string& directory, const Configuration& configuration) {
  MemoryStream settings;
  configuration.ToStream(settings);
  const std::vector<unsigned char>& bytes = settings.GetBuffer();
  std::string key = languages + "\n" + directory + "\n" + std::string(bytes.begin(), bytes.end()) + "\n";
  std::error_code error;
  namespace fs = std::filesystem;
  for (fs::recursive_directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
    if (!entry->is_regular_file(error) || error) continue;
    const std::uintmax_t size = entry->file_size(error);
    if (error) break;
    const auto time = entry->last_write_time(error);
    if (error) break;
    key += entry->path().string() + "\n" + std::to_string(size) + " " +
           std::to_string(time.time_since_epoch().count()) + "\n";
  }
  return error ? std::string() : key;
}

// An analyser with the configuration and no converters.
std::shared_ptr<DWAnalyzer::Shared> Configured(const Configuration& configuration) {
  auto configured = std::make_shared<DWAnalyzer::Shared>();
  configured->analyzer.SetConfiguration(configuration);
  return configured;
}

}  // namespace

namespace detail {

SharedLoadCache<DWAnalyzer::Shared>& SharedAnalyzers() {
  static SharedLoadCache<DWAnalyzer::Shared> cache;
  return cache;
}

}  // namespace detail

DWAnalyzer::DWAnalyzer() : analyzer_(std::make_shared<const Shared>()) {}

DWAnalyzer::~DWAnalyzer() = default;

unsigned long DWAnalyzer::Load(const std::string& languages, const std::string& dictionary_directory,
                               const std::string& configuration_path) {
  return Answer([&] {
    // A configuration file replaces the one loaded before, which stays without one; a file that cannot be read
    // leaves the analyser as it is.
    Configuration configuration = analyzer_->analyzer.GetConfiguration();
    if (!configuration_path.empty() && !configuration.Load(configuration_path)) return false;
    // Dictionaries no other analyser holds are freed before the next ones load.
    analyzer_ = Configured(configuration);
    const auto load = [&](Shared& loaded) {
      loaded.analyzer.SetConfiguration(configuration);
      return loaded.analyzer.Load(languages, dictionary_directory, "") ? 0ul : 5ul;
    };
    const std::string key = LoadKey(languages, dictionary_directory, configuration);
    if (key.empty()) {
      auto alone = Configured(configuration);
      if (load(*alone) != 0) return false;
      analyzer_ = std::move(alone);
      return true;
    }
    SharedLoadCache<Shared>::Result result = detail::SharedAnalyzers().Get(key, load);
    if (result.value == nullptr) return false;
    analyzer_ = std::move(result.value);
    return true;
  });
}

unsigned long DWAnalyzer::Load(const std::string& languages, const std::vector<Resource>& dictionaries,
                               const unsigned char* configuration, size_t configuration_size) {
  return Answer([&] {
    // Dictionaries in the caller's memory are the caller's: this analyser loads them for itself.
    Configuration settings = analyzer_->analyzer.GetConfiguration();
    if (configuration != nullptr) {
      try {
        ConstMemoryStream stream(configuration, configuration_size);
        if (!settings.LoadFromStream(stream)) return false;
      } catch (const std::exception&) {
        return false;
      }
    }
    std::shared_ptr<Shared> loaded = Configured(settings);
    analyzer_ = loaded;
    return loaded->analyzer.Load(languages, dictionaries, nullptr, 0);
  });
}

unsigned long DWAnalyzer::Analyze(const DWScore& score, DWAnalyzedScore& analyzed) const {
  return Answer([&] {
    // Each note's first phoneme carries its begin and its last phoneme its end.
    ScoreLabelMaker::LabelOutputOptions options;
    options.monophone_ = false;
    options.overwrite_enable_flag_ = OVERWRITE_ENABLE;
    options.time_output_ = 2;
    const std::lock_guard<std::mutex> lock(analyzer_->turn);
    return analyzer_->analyzer.Analyze(*score.score_, *analyzed.score_, options, false, false);
  });
}

void DWAnalyzer::Clear() { analyzer_ = std::make_shared<const Shared>(); }

}  // namespace dwsinger2
