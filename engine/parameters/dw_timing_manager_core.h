#pragma once

#include <cstddef>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_static_address_vector.h"
#include "engine/parameters/dw_timing_generator.h"
#include "engine/parameters/dw_timing_reader.h"

namespace dwsinger2 {

// A state length that has not been generated yet.
inline constexpr std::size_t INVALID_DURATION = std::numeric_limits<std::size_t>::max();

namespace detail {

// A lock that does nothing, for the single-threaded timing manager.
struct NoLock {
  void lock() {}
  bool try_lock() { return true; }
  void unlock() {}
};

// What both timing managers do: turn a stream of per-phoneme state boundaries (one frame per
// phoneme, S + 1 boundaries each) into per-frame records, one phoneme at a time and only when a
// frame or a length of that phoneme is first asked for. Lock is NoLock for one thread or
// std::mutex when several threads ask at once; the locks are taken in the order generation,
// frame, table.
template <typename Lock>
class TimingManagerCore : public ITimingGenerator, public IParameterCacheReleaser, public IStateEndsReader {
 public:
  // The most phonemes a label may have: the record counts phonemes in 16 bits.
  static constexpr std::size_t MAX_PHONEMES = 65536;
  // The most states a phoneme may have: the record counts states in 8 bits.
  static constexpr std::size_t MAX_STATES = 255;

  // The upstream delivers one frame per phoneme holding its S + 1 state boundaries; it is not
  // owned. Throws std::invalid_argument unless 1 <= states <= MAX_STATES.
  TimingManagerCore(IRandomAccessParameter<unsigned long>& upstream, std::size_t states);
  ~TimingManagerCore() override = default;

  // Closes first when open. Throws std::invalid_argument, leaving the manager closed, for a label
  // of over MAX_PHONEMES phonemes.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // INVALID_TIMING_INFO for a frame no phoneme holds; a lookup never grows the record table.
  const TimingInfo& GetTimingInfo(std::size_t frame) override;
  // Only tries the frame lock, never the generation lock: an invalid record while another thread holds it.
  const TimingInfo& GetGeneratedTimingInfo(std::size_t frame) override;
  std::size_t GetPdfDuration(std::size_t phoneme, std::size_t state) override;
  // Forgets every record; references handed out stay valid and read as invalid until regenerated.
  void ReleaseCache() override;
  // The upstream's state ends under the generation lock: another thread generating records meanwhile waits
  // for the read, and the upstream ends where it was.
  bool ReadStateEnds(std::size_t phonemes, std::vector<unsigned long>& out,
                     const TimingReaderMessages& messages) override;

 private:
  // One state's frames [begin, end); both INVALID_DURATION until generated.
  struct PdfInfo {
    std::size_t begin = INVALID_DURATION;
    std::size_t end = INVALID_DURATION;
  };

  bool IsGenerated(std::size_t phoneme) const;                  // table lock held
  const TimingInfo* FindValid(std::size_t frame);                // frame lock held
  std::size_t FirstPhonemeToTry(std::size_t frame);              // frame lock held, open
  bool GeneratePhonemeTimingInfo(std::size_t phoneme);           // generation lock held, open
  void Store(std::size_t phoneme, const unsigned long* bounds);  // frame and table locks held

  IRandomAccessParameter<unsigned long>& upstream_;  // driven under generation_lock_
  const std::size_t states_;
  std::vector<unsigned long> bounds_;       // read buffer; guarded by generation_lock_
  const ILabelWithTime* label_ = nullptr;   // written under generation_lock_ and frame_lock_, read under either
  StaticAddressVector<TimingInfo> records_; // guarded by frame_lock_
  std::vector<PdfInfo> table_;              // entry phoneme × S + state; guarded by table_lock_
  Lock generation_lock_;
  Lock frame_lock_;
  Lock table_lock_;
};

extern template class TimingManagerCore<NoLock>;
extern template class TimingManagerCore<std::mutex>;

}  // namespace detail
}  // namespace dwsinger2
