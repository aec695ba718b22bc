#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace dwsinger2 {

class DWAnalyzedScore;
class DWScore;

namespace detail {
struct SharedAnalyzerInternals;
}  // namespace detail

// Lyric and score analysis: loads the languages' dictionaries and turns a score into singing labels. Analysers
// loaded from the same dictionary folder (the same files, sizes and times) with the same languages and
// configuration share one read-only set of dictionaries, loaded once per process and freed with the last
// analyser that holds it; their analyses take turns.
class DWAnalyzer {
 public:
  // A named resource in the caller's memory: name, bytes, size.
  using Resource = std::tuple<std::string, const unsigned char*, size_t>;

  DWAnalyzer();
  virtual ~DWAnalyzer();
  DWAnalyzer(const DWAnalyzer&) = delete;
  DWAnalyzer& operator=(const DWAnalyzer&) = delete;

  // 0, or 5 when the dictionaries or the configuration do not load.
  unsigned long Load(const std::string& languages, const std::string& dictionary_directory,
                     const std::string& configuration_path);
  unsigned long Load(const std::string& languages, const std::vector<Resource>& dictionaries,
                     const unsigned char* configuration, size_t configuration_size);
  // 0, or 5 when the score cannot be analysed.
  unsigned long Analyze(const DWScore& score, DWAnalyzedScore& analyzed) const;
  void Clear();

  // A loaded analyser and the turn its users take.
  struct Shared;

 private:
  friend struct detail::SharedAnalyzerInternals;

  std::shared_ptr<const Shared> analyzer_;  // never null
};

}  // namespace dwsinger2
