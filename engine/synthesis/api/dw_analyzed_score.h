#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dwsinger2 {

class SingerAnalyzedScore;

// An analysed score: the singing labels that DWSinger::SetScore hands to the synthesizer.
class DWAnalyzedScore {
 public:
  DWAnalyzedScore();
  virtual ~DWAnalyzedScore();
  DWAnalyzedScore(const DWAnalyzedScore&) = delete;
  DWAnalyzedScore& operator=(const DWAnalyzedScore&) = delete;

  void Clear();
  // One name per phoneme; with `with_flags` each followed by its language-dependent flag text.
  void GetPhonemeSequence(std::vector<std::string>& phonemes, bool with_flags) const;
  // One language number per phoneme (1 to 6, else 0).
  void GetLanguageSequence(std::vector<unsigned long>& languages) const;
  // One word per phoneme: 1 on a note's first phoneme, 2 on its last.
  void GetNoteBoundarySequence(std::vector<unsigned long>& boundaries) const;

 private:
  friend class DWAnalyzer;
  friend class DWSinger;

  std::unique_ptr<SingerAnalyzedScore> score_;
};

}  // namespace dwsinger2
