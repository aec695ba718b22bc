/*
 * Splits a label into packages, which are runs of consecutive phonemes, and serves frames from a
 * cache that is filled one whole package at a time. Open assigns every phoneme to a package by
 * matching its context against the pattern lists, so patterns set later take effect at the next
 * Open. Read leads from a frame position through its timing record to the phoneme, its package and
 * that package's frame range, which is remembered until a position falls outside it.
 */
#include "engine/parameters/dw_package_generator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

namespace {

// Frames per block of the cache's vector pool.
constexpr std::size_t POOL_BLOCK_FRAMES = 128;
// Phonemes a package keeps before the long-phrase patterns may cut it.
constexpr std::size_t MIN_PHONEMES_BEFORE_LONG_PHRASE_CUT = 4;

}  // namespace

PackageGenerator::PackageGenerator(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing,
                                   const LabelAnalyzer& analyzer, std::size_t vector_length, bool whole_package)
    : upstream_(upstream),
      timing_(timing),
      cache_(&upstream, vector_length, POOL_BLOCK_FRAMES),
      vector_length_(vector_length),
      pool_(analyzer),
      to_divide_(pool_),
      not_to_divide_(pool_),
      to_divide_long_phrase_(pool_) {
  if (!whole_package) throw std::invalid_argument("PackageGenerator() Packages can only be fetched whole.");
}

PackageGenerator::~PackageGenerator() { Clear(); }

// Replaces the list's contents. Blank pieces are skipped; at a rejected pattern the ones before it
// stay in the list and the ones after it are not tried.
bool PackageGenerator::SetPatterns(LabelPatternList& list, const std::string& patterns) {
  list.Clear();
  std::vector<std::string> pieces;
  StringTokenizer tokenizer(patterns, ",", false, &pieces);
  for (std::string& piece : pieces) {
    if (CutBlanks(piece).empty()) continue;
    if (!list.AddPattern(piece)) return false;
  }
  return true;
}

bool PackageGenerator::SetPatternsToDivide(const std::string& patterns) { return SetPatterns(to_divide_, patterns); }

bool PackageGenerator::SetPatternsNotToDivide(const std::string& patterns) {
  return SetPatterns(not_to_divide_, patterns);
}

bool PackageGenerator::SetPatternsToDivideLongPhrase(const std::string& patterns) {
  return SetPatterns(to_divide_long_phrase_, patterns);
}

void PackageGenerator::Reset() {
  package_of_phoneme_.clear();
  package_starts_.clear();
  cache_.ReleaseCache();
  label_ = nullptr;
  position_ = 0;
  // An empty range contains no position, so the next lookup has to search.
  range_begin_ = range_end_ = 0;
}

void PackageGenerator::Clear() {
  Reset();
  to_divide_.Clear();
  not_to_divide_.Clear();
  to_divide_long_phrase_.Clear();
  // The three lists were constructed on this pool, so they are emptied before it.
  pool_.Clear();
  min_package_frames_ = UNSET_FRAMES;
}

bool PackageGenerator::Open(const ILabelWithTime& label) {
  Reset();
  if (!upstream_.Open(label)) return false;
  label_ = &label;
  CutPackages(label);
  return true;
}

void PackageGenerator::CutPackages(const ILabelWithTime& label) {
  const std::size_t n = label.GetNumPhonemes();
  if (n == 0) return;
  package_of_phoneme_.resize(n);
  // Package 0 starts at phoneme 0 in any case. If phoneme 0 itself cuts, the starts become 0, 0:
  // package 0 stays empty and phoneme 0 belongs to package 1.
  package_starts_.assign(1, 0);
  std::size_t since_cut = 0;
  double package_begin = -1;
  double last_end = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const AnalyzedContext& context = label.GetContext(i);
    bool cut = false;
    // These patterns cut unconditionally; the not-to-divide list holds back only the long-phrase
    // patterns below. The cutting phoneme itself is not counted in since_cut, so after a cut at
    // phoneme 10 a long-phrase cut is possible from phoneme 15 on.
    if (to_divide_.Match(context)) {
      cut = true;
    } else if (since_cut >= MIN_PHONEMES_BEFORE_LONG_PHRASE_CUT && !not_to_divide_.Match(context) &&
               to_divide_long_phrase_.Match(context)) {
      // The package must already span more than the minimum, measured up to the last known end
      // time. Without a known begin time the length cannot hold the cut back.
      cut = package_begin < 0 || last_end > package_begin + static_cast<double>(min_package_frames_);
    }
    if (cut) {
      package_starts_.push_back(i);
      package_begin = label.GetBeginTime(i);
      since_cut = 0;
    } else {
      ++since_cut;
    }
    package_of_phoneme_[i] = package_starts_.size() - 1;
    const double end = label.GetEndTime(i);
    if (end > 0) {
      // The first known end stands in for a missing begin time. If that end is 30 and the minimum
      // 100, a long-phrase cut needs a last end above 130.
      if (package_begin < 0) package_begin = end;
      last_end = end;
    }
  }
}

void PackageGenerator::Close() {
  upstream_.Close();
  Reset();
}

// Sets the remembered range to the package around position, or returns false and keeps the old
// range when there is no timing record.
bool PackageGenerator::FindPackageRange(std::size_t position) {
  const ITimingInfoGetter::TimingInfo record = timing_.GetTimingInfo(position);
  if (!record.IsValid()) return false;
  const std::size_t phoneme = record.phoneme;
  if (phoneme >= package_of_phoneme_.size())
    throw SynthesizerException("PackageGenerator::Read() Phoneme index is out of range.");
  const std::size_t package = package_of_phoneme_[phoneme];
  const std::size_t first_phoneme = package_starts_[package];
  const std::size_t next_package_phoneme =
      package + 1 < package_starts_.size() ? package_starts_[package + 1] : package_of_phoneme_.size();

  const std::size_t phoneme_begin = position - record.frame_in_phoneme;
  std::size_t begin = phoneme_begin;
  if (first_phoneme == 0) {
    begin = 0;
  } else {
    // Frame begin - 1 is the last frame of the preceding phoneme, so its record gives the length
    // to step back. From phoneme 7 at frame 300, with lengths 60 and 40 for phonemes 6 and 5, a
    // package starting at phoneme 5 begins at 200.
    for (std::size_t i = phoneme; i > first_phoneme && begin > 0; --i)
      begin -= std::min<std::size_t>(begin, timing_.GetTimingInfo(begin - 1).phoneme_frames);
  }
  std::size_t end = phoneme_begin;
  // Here end is the first frame of phoneme i, so the record read there belongs to that phoneme.
  for (std::size_t i = phoneme; i < next_package_phoneme; ++i) end += timing_.GetTimingInfo(end).phoneme_frames;
  range_begin_ = begin;
  range_end_ = end;
  return true;
}

// Does not move the read position; on false, begin and end are left untouched.
bool PackageGenerator::GetPackageRange(std::size_t position, std::size_t& begin, std::size_t& end) {
  if (label_ == nullptr) return false;
  if ((position < range_begin_ || position >= range_end_) && !FindPackageRange(position)) return false;
  begin = range_begin_;
  end = range_end_;
  return true;
}

std::size_t PackageGenerator::Read(std::size_t count, IParameters<double>& frames) {
  if (label_ == nullptr) throw SynthesizerException("PackageGenerator::Read() Not opened.");
  if (count == 0) return 0;
  if (frames.GetParameterVectorLength() != vector_length_)
    throw SynthesizerException("PackageGenerator::Read() Dimension of parameter is wrong.");
  std::size_t served = 0;
  // The range is tested for each frame, so one read can run across a package boundary and load the
  // next package on the way.
  for (; served < count; ++served) {
    const std::size_t p = position_;
    if ((p < range_begin_ || p >= range_end_) && !FindPackageRange(p)) break;
    if (p < cache_.GetBeginIndexOfCachedRange() || p >= cache_.GetEndIndexOfCachedRange()) {
      const std::size_t length = range_end_ - range_begin_;
      // A package that arrives incomplete is dropped as a whole. The lookup below then finds no
      // vector, and Read returns the frames served so far with position_ still at the missing one.
      if (cache_.Cache(range_begin_, length) < length) cache_.ReleaseCache();
    }
    const double* vector = cache_.GetCachedParameterVector(p);  // null outside the cached frames
    if (vector == nullptr) break;
    std::copy(vector, vector + vector_length_, frames.FrameParameterVector(served));
    ++position_;
  }
  return served;
}

std::size_t PackageGenerator::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("PackageGenerator::Seek() Not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

std::size_t PackageGenerator::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("PackageGenerator::GetPosition() Not opened.");
  return position_;
}

}  // namespace dwsinger2
