/*
 * Moves decoded audio from a worker thread to a consumer thread through a ring, with three atomic
 * words telling each side how far the other is. DecodeStep reads a chunk, copies it into the ring
 * and then publishes the new end; Read publishes its guard, checks the window and copies out. Each
 * word carries an epoch beside its position, so a jump needs no lock: Restart changes the epoch,
 * and DecodeStep starts a new window when it sees that. Open fills the ring before it registers
 * the feed with the worker, so the two never decode at the same time.
 */
#include "app/services/read_ahead_sample_feed.h"

#include <algorithm>

namespace {

constexpr int POSITION_BITS = 48;
constexpr std::uint64_t POSITION_MASK = (std::uint64_t{1} << POSITION_BITS) - 1;
constexpr std::uint32_t EPOCH_MASK = 0xFFFF;
// How long the worker rests, in milliseconds, when the ring is full and after a failed decode.
constexpr int IDLE_MILLISECONDS = 2;
constexpr int RETRY_MILLISECONDS = 50;

juce::Result Failure(const juce::String& text) { return juce::Result::fail(text); }

}  // namespace

// Keeps both values in one word so that a single load or store cannot pair one epoch with
// another's position: epoch 3 and position 100 give (3 << 48) | 100. A negative position becomes
// 0.
std::uint64_t ReadAheadSampleFeed::Pack(std::uint32_t epoch, std::int64_t position) noexcept {
  return (static_cast<std::uint64_t>(epoch & EPOCH_MASK) << POSITION_BITS) |
         (static_cast<std::uint64_t>(std::max<std::int64_t>(position, 0)) & POSITION_MASK);
}

std::uint32_t ReadAheadSampleFeed::EpochOf(std::uint64_t word) noexcept {
  return static_cast<std::uint32_t>(word >> POSITION_BITS) & EPOCH_MASK;
}

std::int64_t ReadAheadSampleFeed::PositionOf(std::uint64_t word) noexcept {
  return static_cast<std::int64_t>(word & POSITION_MASK);
}

// The initialisers read `reader_`, since `reader` has been moved from, and rely on the order in
// which the members are declared. The ring is no longer than the file and the chunk no longer than
// the ring: 1000 frames of audio with the default options give 1000 for both.
ReadAheadSampleFeed::ReadAheadSampleFeed(std::unique_ptr<juce::AudioFormatReader> reader, const Options& options,
                                         juce::TimeSliceThread& worker)
    : reader_(std::move(reader)),
      worker_(worker),
      length_(std::clamp<std::int64_t>(reader_->lengthInSamples, 0, static_cast<std::int64_t>(POSITION_MASK))),
      sample_rate_(reader_->sampleRate),
      channels_(std::max(1, std::min(static_cast<int>(reader_->numChannels), options.channels))),
      ring_frames_(static_cast<int>(std::clamp<std::int64_t>(options.ring_frames, 1, std::max<std::int64_t>(length_, 1)))),
      chunk_frames_(std::clamp(options.chunk_frames, 1, ring_frames_)),
      ring_(channels_, ring_frames_),
      chunk_(channels_, chunk_frames_) {
  ring_.clear();
  const std::int64_t start = std::clamp<std::int64_t>(options.start, 0, length_);
  epoch_start_ = start;
  write_position_ = start;
  consumer_.store(Pack(0, start));
  decoded_.store(Pack(0, start));
  claimed_.store(Pack(0, start));
}

ReadAheadSampleFeed::~ReadAheadSampleFeed() {
  // Waits for a slice the worker is running on this feed.
  worker_.removeTimeSliceClient(this);
}

std::unique_ptr<ReadAheadSampleFeed> ReadAheadSampleFeed::Open(const juce::File& file, const Options& options,
                                                               juce::TimeSliceThread& worker, juce::Result& result) {
  const juce::String name = file.getFullPathName();
  if (!file.existsAsFile()) {
    result = Failure("The audio file " + name + " does not exist.");
    return nullptr;
  }
  juce::AudioFormatManager formats;
  formats.registerBasicFormats();
  std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
  if (reader == nullptr) {
    result = Failure("The file " + name + " is no audio file that can be read.");
    return nullptr;
  }
  // A WAV file reads zeros past a cut: its data must all be there.
  std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped(juce::WavAudioFormat().createMemoryMappedReader(file));
  if (mapped != nullptr && mapped->lengthInSamples > 0 &&
      (!mapped->mapEntireFile() || mapped->getMappedSection().getEnd() < mapped->lengthInSamples)) {
    result = Failure("The audio file " + name + " is shorter than its header says.");
    return nullptr;
  }
  mapped.reset();
  auto feed = Open(std::move(reader), options, worker, result);
  // The inner Open knows no file, so its message gets the name here.
  if (feed == nullptr) result = Failure("The audio file " + name + ": " + result.getErrorMessage());
  return feed;
}

std::unique_ptr<ReadAheadSampleFeed> ReadAheadSampleFeed::Open(std::unique_ptr<juce::AudioFormatReader> reader,
                                                               const Options& options, juce::TimeSliceThread& worker,
                                                               juce::Result& result) {
  if (reader == nullptr) {
    result = Failure("No reader to play from.");
    return nullptr;
  }
  if (reader->numChannels == 0 || reader->lengthInSamples < 0) {
    result = Failure("The audio has no channels.");
    return nullptr;
  }
  std::unique_ptr<ReadAheadSampleFeed> feed(new ReadAheadSampleFeed(std::move(reader), options, worker));
  if (!feed->Prime(result)) return nullptr;
  worker.addTimeSliceClient(feed.get());
  result = juce::Result::ok();
  return feed;
}

bool ReadAheadSampleFeed::Prime(juce::Result& result) {
  // The worker does not know the feed yet: this thread decodes the first ring.
  while (DecodeStep()) {
  }
  // The loop ends on a full ring, the end of the audio or a failed read; only this flag tells the
  // last apart.
  if (decode_failed_.exchange(false)) {
    result = Failure("The audio could not be decoded.");
    return false;
  }
  return true;
}

int ReadAheadSampleFeed::useTimeSlice() {
  if (DecodeStep()) return 0;
  return decode_failed_.load(std::memory_order_relaxed) ? RETRY_MILLISECONDS : IDLE_MILLISECONDS;
}

bool ReadAheadSampleFeed::DecodeStep() {
  const std::uint64_t consumer = consumer_.load(std::memory_order_seq_cst);
  const std::uint32_t epoch = EpochOf(consumer);
  if (epoch != worker_epoch_) {
    // The consumer jumped: the old window is dropped and decoding starts at its new position.
    worker_epoch_ = epoch;
    write_position_ = PositionOf(consumer);
    // The claim goes out before `decoded_`: a consumer that sees the new epoch there also sees
    // this claim and not one from the old window.
    claimed_.store(Pack(epoch, write_position_), std::memory_order_seq_cst);
    decoded_.store(Pack(epoch, write_position_), std::memory_order_release);
    return true;
  }
  // In a long file, with a ring of 65536, a chunk of 4096, 65536 frames decoded and the guard at
  // 1000, room ends at 66536, so this step takes 1000 frames; with the guard at 0 it takes none.
  std::int64_t target = std::min({PositionOf(consumer) + ring_frames_, length_, write_position_ + chunk_frames_});
  if (target <= write_position_) return false;
  // Says how far the slots are about to be overwritten before overwriting them; a consumer that lowered its
  // guard meanwhile either is seen here or sees the claim.
  claimed_.store(Pack(epoch, target), std::memory_order_seq_cst);
  const std::uint64_t again = consumer_.load(std::memory_order_seq_cst);
  if (EpochOf(again) != epoch) return true;
  // A guard moved back to 500 meanwhile shrinks that example to 66036. The claim stays higher,
  // which only makes the consumer count more of the window as lost.
  target = std::min(target, PositionOf(again) + ring_frames_);
  if (target <= write_position_) return false;

  const int count = static_cast<int>(target - write_position_);
  if (!reader_->read(&chunk_, 0, count, write_position_, true, true)) {
    // `write_position_` stays, so a later step tries the same frames again; the ring has not been
    // touched.
    decode_failed_.store(true, std::memory_order_release);
    return false;
  }
  // A chunk fits the ring, so it wraps at most once: with a ring of 10000, 4096 frames from
  // position 9000 go to slots 9000 to 9999 and then 0 to 3095.
  const int slot = static_cast<int>(write_position_ % ring_frames_);
  const int first = std::min(count, ring_frames_ - slot);
  for (int channel = 0; channel < channels_; ++channel) {
    ring_.copyFrom(channel, slot, chunk_, channel, 0, first);
    if (first < count) ring_.copyFrom(channel, 0, chunk_, channel, first, count - first);
  }
  write_position_ = target;
  // Published last, with release order, so that a consumer that sees this end also sees the
  // samples.
  decoded_.store(Pack(epoch, target), std::memory_order_release);
  return true;
}

// A slot is reused one ring length later, so what lies a full ring behind the claim may be gone: a
// ring of 1000, an end of 5000 and a claim of 5200 leave 4200 onwards. Nothing before the epoch's
// start was decoded for it, hence the larger of the two.
std::int64_t ReadAheadSampleFeed::ValidStart(std::int64_t decodedEnd) const noexcept {
  const std::uint64_t claim = claimed_.load(std::memory_order_seq_cst);
  const std::int64_t overwrittenTo =
      (EpochOf(claim) == epoch_ ? std::max(PositionOf(claim), decodedEnd) : decodedEnd) - ring_frames_;
  return std::max(epoch_start_, overwrittenTo);
}

void ReadAheadSampleFeed::Restart(std::int64_t position) noexcept {
  epoch_ = (epoch_ + 1) & EPOCH_MASK;
  epoch_start_ = position;
  consumer_.store(Pack(epoch_, position), std::memory_order_seq_cst);
}

bool ReadAheadSampleFeed::EpochTakenUp() const noexcept {
  return EpochOf(decoded_.load(std::memory_order_acquire)) == epoch_;
}

void ReadAheadSampleFeed::Seek(std::int64_t position) noexcept {
  const std::int64_t at = std::clamp<std::int64_t>(position, 0, length_);
  if (!EpochTakenUp()) {
    // Asking again for the pending start must not begin another epoch, which would make the worker
    // start over for nothing.
    if (at != epoch_start_) Restart(at);
    return;
  }
  consumer_.store(Pack(epoch_, at), std::memory_order_seq_cst);
  const std::int64_t end = PositionOf(decoded_.load(std::memory_order_acquire));
  // `at` equal to `end` needs no restart: the worker decodes on from there anyway.
  if (at < ValidStart(end) || at > end) Restart(at);
}

// Sets no guard, so the worker may still overwrite held positions that lie below the last guard.
bool ReadAheadSampleFeed::Holds(std::int64_t position, int count) const noexcept {
  const std::int64_t from = std::max<std::int64_t>(position, 0);
  const std::int64_t to = std::min<std::int64_t>(position + std::max(count, 0), length_);
  if (from >= to) return true;
  if (!EpochTakenUp()) return false;
  const std::int64_t end = PositionOf(decoded_.load(std::memory_order_acquire));
  return from >= ValidStart(end) && to <= end;
}

ReadAheadSampleFeed::ReadResult ReadAheadSampleFeed::Read(std::int64_t position, int count, float* const* dest,
                                                          int destChannels, int destOffset) noexcept {
  ReadResult result;
  if (count <= 0 || destChannels <= 0) return result;
  // Cleared up front, so that the early returns below and the parts not copied are silence.
  for (int channel = 0; channel < destChannels; ++channel) {
    juce::FloatVectorOperations::clear(dest[channel] + destOffset, count);
  }
  // In a long file, position -100 with 256 frames reads frames 0 up to 156 and leaves 100 zeros in
  // front.
  const std::int64_t from = std::max<std::int64_t>(position, 0);
  const std::int64_t to = std::min<std::int64_t>(position + count, length_);
  if (from >= to) return result;

  // Until the worker has taken up the last jump, the guard stays where the jump went: the worker starts the
  // epoch's window at the guard it finds.
  if (!EpochTakenUp()) {
    if (from != epoch_start_) Restart(from);
    missed_.store(true, std::memory_order_relaxed);
    result.complete = false;
    return result;
  }
  // The guard goes first: from here on the worker leaves everything from `from` on alone...
  consumer_.store(Pack(epoch_, from), std::memory_order_seq_cst);
  // ...and what it overwrites before it saw the guard is in its claim. The epoch stays: only the consumer
  // starts one.
  const std::int64_t end = PositionOf(decoded_.load(std::memory_order_acquire));
  if (from < ValidStart(end) || from > end) {
    // A jump: the worker decodes from here; this block misses.
    Restart(from);
    missed_.store(true, std::memory_order_relaxed);
    result.complete = false;
    return result;
  }
  // With an end of 5000, a block of 256 from 4900 gets 100 frames and 156 zeros.
  const std::int64_t held = std::min(to, end);
  CopyOut(from, held, position, dest, destChannels, destOffset);
  if (held < to) {
    // The worker has not caught up yet: the rest of the block is silence.
    missed_.store(true, std::memory_order_relaxed);
    result.complete = false;
  }
  return result;
}

// Repeating Read keeps a pending jump alive, since the same start begins no new epoch. With a wait
// of 0 it tries once.
ReadAheadSampleFeed::ReadResult ReadAheadSampleFeed::ReadOrWait(std::int64_t position, int count,
                                                                juce::AudioBuffer<float>& buffer, int bufferOffset,
                                                                int maxWaitMilliseconds) noexcept {
  ReadResult result = Read(position, count, buffer, bufferOffset);
  for (int waited = 0; !result.complete && waited < maxWaitMilliseconds; ++waited) {
    juce::Thread::sleep(1);
    result = Read(position, count, buffer, bufferOffset);
  }
  return result;
}

void ReadAheadSampleFeed::CopyOut(std::int64_t from, std::int64_t to, std::int64_t blockStart, float* const* dest,
                                  int destChannels, int destOffset) const noexcept {
  if (to <= from) return;
  const int count = static_cast<int>(to - from);
  const int offset = destOffset + static_cast<int>(from - blockStart);
  const int slot = static_cast<int>(from % ring_frames_);
  const int first = std::min(count, ring_frames_ - slot);
  for (int channel = 0; channel < destChannels; ++channel) {
    int source = channel;
    // A mono ring feeds channel 1 from channel 0; other channels it lacks keep the zeros Read
    // wrote.
    if (source >= channels_) {
      if (channel != 1 || channels_ != 1) continue;
      source = 0;
    }
    const float* ring = ring_.getReadPointer(source);
    juce::FloatVectorOperations::copy(dest[channel] + offset, ring + slot, first);
    if (first < count) juce::FloatVectorOperations::copy(dest[channel] + offset + first, ring, count - first);
  }
}
