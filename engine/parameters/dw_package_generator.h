#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_list.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// Cuts the opened label's phonemes into packages at phonemes matching label patterns and serves
// frames from a cache that holds one whole package, so that the upstream (parameter generation that
// smooths over time) generates each package in one request. Neither the upstream nor the timing
// getter is owned.
class PackageGenerator : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
 public:
  static constexpr std::size_t UNSET_FRAMES = static_cast<std::size_t>(-1);

  // Packages are always fetched whole: `whole_package` false throws std::invalid_argument.
  PackageGenerator(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing, const LabelAnalyzer& analyzer,
                   std::size_t vector_length, bool whole_package);
  ~PackageGenerator() override;

  PackageGenerator(const PackageGenerator&) = delete;
  PackageGenerator& operator=(const PackageGenerator&) = delete;

  // Each replaces its list with the comma-separated patterns of the text, trimmed, empty pieces
  // skipped. A refused pattern answers false and keeps the pieces before it.
  bool SetPatternsToDivide(const std::string& patterns);
  bool SetPatternsNotToDivide(const std::string& patterns);
  bool SetPatternsToDivideLongPhrase(const std::string& patterns);
  // The length a package must exceed before the long-phrase patterns cut it.
  void SetMinPackageFrames(std::size_t frames) { min_package_frames_ = frames; }

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Ends at the first frame it cannot serve (no timing record, or frames the upstream did not
  // deliver) and answers the frames served.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  // The upstream is not sought; the cache asks it for absolute frame ranges.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;
  void ReleaseCache() override { cache_.ReleaseCache(); }

  // Forgets the label, the packages and the pattern lists without closing the upstream.
  void Clear();

  // The first phoneme of each package, ascending, beginning with 0.
  const std::vector<std::uint64_t>& GetPackageStarts() const { return package_starts_; }
  // For each phoneme of the opened label, the package that holds it.
  const std::vector<std::uint64_t>& GetPackageOfPhoneme() const { return package_of_phoneme_; }
  // The frames [begin, end) of the package holding `position`; false while closed or without a timing record there.
  bool GetPackageRange(std::size_t position, std::size_t& begin, std::size_t& end);

 private:
  bool SetPatterns(LabelPatternList& list, const std::string& patterns);
  void Reset();
  void CutPackages(const ILabelWithTime& label);
  // Makes the current package range the package holding `position`; false without a timing record.
  bool FindPackageRange(std::size_t position);

  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;
  ParameterCache<double> cache_;
  std::size_t vector_length_;
  LabelPatternPool pool_;
  LabelPatternList to_divide_;
  LabelPatternList not_to_divide_;
  LabelPatternList to_divide_long_phrase_;
  std::size_t min_package_frames_ = UNSET_FRAMES;
  std::vector<std::uint64_t> package_of_phoneme_;
  std::vector<std::uint64_t> package_starts_;
  const ILabelWithTime* label_ = nullptr;
  std::size_t position_ = 0;
  std::size_t range_begin_ = 0;  // first frame of the current package
  std::size_t range_end_ = 0;    // one past its last frame
};

}  // namespace dwsinger2
