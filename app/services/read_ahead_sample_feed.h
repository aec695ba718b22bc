#pragma once

// Plays an audio file (or any juce::AudioFormatReader) to the audio thread without the audio thread touching
// the disk. A worker thread decodes the samples ahead of the play position into a ring of fixed size; the audio
// thread only copies from that ring. What the ring does not hold when a block asks for it is a miss: the block
// gets silence there and the feed raises a flag that a message-thread poll turns into a breadcrumb.
//
// Threads:
// - Open and the destructor run on a non-audio thread (the message thread or a preparing thread). Open decodes
//   the first part of the ring before it returns, so a block that starts where the feed was opened hits.
// - Read and Seek run on one thread at a time, the consumer (the audio thread): noexcept, no allocation, no lock,
//   no file access.
// - The worker (a juce::TimeSliceThread the caller owns and starts) is the only thread that reads the reader
//   once Open has returned.
// - TakeMiss runs on the polling thread.
//
// A jump of the play position (a block that does not start inside what the ring holds) is a request to the
// worker to decode from there; the block after a jump misses, and so may the next ones until the worker has
// caught up. A ring that holds the whole rest of the file from the opening position never misses a block from
// there on once Open has returned.
//
// The ring is a window of file positions. The consumer publishes the lowest position it may still read (its
// guard) and the worker never writes over it; the worker publishes how far it has decoded and, before writing,
// how far it is about to write, so that the consumer never reads a slot being overwritten. A jump starts a new
// epoch: the worker drops the old window and decodes from the consumer's new position.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

// A worker thread for feeds, started with the first holder and stopped with the last: hold a
// juce::SharedResourcePointer<SampleFeedWorker> for as long as the feeds opened on it live.
class SampleFeedWorker {
 public:
  SampleFeedWorker() { thread_.startThread(); }
  ~SampleFeedWorker() { thread_.stopThread(STOP_MILLISECONDS); }
  SampleFeedWorker(const SampleFeedWorker&) = delete;
  SampleFeedWorker& operator=(const SampleFeedWorker&) = delete;

  juce::TimeSliceThread& GetThread() { return thread_; }

 private:
  static constexpr int STOP_MILLISECONDS = 2000;
  juce::TimeSliceThread thread_{"Sample read-ahead"};
};

// The polling thread's report of misses: a poll that finds misses after one that found none starts a run, which
// gets one breadcrumb; the later polls of the run stay quiet.
class SampleFeedMissReport {
 public:
  // Whether this poll, which found `missed`, starts a run of misses.
  bool StartsRun(bool missed) noexcept {
    const bool starts = missed && !reported_;
    reported_ = missed;
    return starts;
  }

 private:
  bool reported_ = false;
};

class ReadAheadSampleFeed : private juce::TimeSliceClient {
 public:
  struct Options {
    // Channels kept; a reader with fewer keeps its own count.
    int channels = 2;
    // Sample frames the ring holds; fewer when the rest of the file from the opening position is shorter.
    int ring_frames = 65536;
    // Sample frames the worker decodes at a time.
    int chunk_frames = 4096;
    // The file position decoded first, where playback is expected to start.
    std::int64_t start = 0;
  };

  // What one Read did.
  struct ReadResult {
    bool complete = true;  // every sample inside the file came from the ring
  };

  ~ReadAheadSampleFeed() override;
  ReadAheadSampleFeed(const ReadAheadSampleFeed&) = delete;
  ReadAheadSampleFeed& operator=(const ReadAheadSampleFeed&) = delete;

  // Opens `file` with the basic formats. Fails, with a message naming the file, when the file is missing, is
  // no audio file read here, is shorter than its header says (a WAV cut short), has no channels or cannot be
  // decoded at the start. `worker` must outlive the feed.
  static std::unique_ptr<ReadAheadSampleFeed> Open(const juce::File& file, const Options& options,
                                                   juce::TimeSliceThread& worker, juce::Result& result);
  // Opens over `reader`, which the feed owns from now on and reads only on `worker` (and here, for the first
  // chunk). Fails when the reader is null, has no channels or the first read fails.
  static std::unique_ptr<ReadAheadSampleFeed> Open(std::unique_ptr<juce::AudioFormatReader> reader,
                                                   const Options& options, juce::TimeSliceThread& worker,
                                                   juce::Result& result);

  // Fixed at open.
  std::int64_t GetLength() const noexcept { return length_; }
  double GetSampleRate() const noexcept { return sample_rate_; }
  int GetChannels() const noexcept { return channels_; }
  int GetRingFrames() const noexcept { return ring_frames_; }

  // The consumer. Writes the file's samples of positions [position, position + count) into channels
  // [0, destChannels) of `dest` from `destOffset` on. Positions outside the file are zeros and no miss. A
  // channel the feed lacks is zeros, but for a mono feed's second channel, which repeats the first. Positions
  // inside the file that the ring does not hold are zeros and make the result incomplete; a block that does not
  // start inside the ring asks the worker to decode from `position`.
  ReadResult Read(std::int64_t position, int count, float* const* dest, int destChannels,
                  int destOffset = 0) noexcept;
  // The same into `buffer`'s channels.
  ReadResult Read(std::int64_t position, int count, juce::AudioBuffer<float>& buffer, int bufferOffset = 0) noexcept {
    return Read(position, count, buffer.getArrayOfWritePointers(), buffer.getNumChannels(), bufferOffset);
  }
  // The same for a consumer that may wait (an offline render): reads again, a millisecond apart, until the
  // block is complete or `maxWaitMilliseconds` have passed.
  ReadResult ReadOrWait(std::int64_t position, int count, juce::AudioBuffer<float>& buffer, int bufferOffset,
                        int maxWaitMilliseconds) noexcept;
  // The consumer: the next block starts at `position`. Unless the ring holds it, the worker is asked to decode
  // from there now rather than at the next Read.
  void Seek(std::int64_t position) noexcept;
  // The consumer: whether a Read of positions [position, position + count) would take them all from the ring.
  bool Holds(std::int64_t position, int count) const noexcept;

  // The polling thread: whether some Read missed since the last call, and whether the worker failed to decode.
  bool TakeMiss() noexcept { return missed_.exchange(false, std::memory_order_acq_rel); }
  bool TakeDecodeFailure() noexcept { return decode_failed_.exchange(false, std::memory_order_acq_rel); }

  // The worker's step, public for tests that drive it without starting the worker's thread: decodes one chunk
  // if there is room. Returns whether it decoded or restarted something.
  bool DecodeStep();

 private:
  ReadAheadSampleFeed(std::unique_ptr<juce::AudioFormatReader> reader, const Options& options,
                      juce::TimeSliceThread& worker);
  bool Prime(juce::Result& result);
  int useTimeSlice() override;

  // A position and the epoch it belongs to, packed into one word.
  static std::uint64_t Pack(std::uint32_t epoch, std::int64_t position) noexcept;
  static std::uint32_t EpochOf(std::uint64_t word) noexcept;
  static std::int64_t PositionOf(std::uint64_t word) noexcept;

  // Copies file positions [from, to), all inside the ring's valid window, into the destination.
  void CopyOut(std::int64_t from, std::int64_t to, std::int64_t blockStart, float* const* dest, int destChannels,
               int destOffset) const noexcept;
  // The consumer: starts a new epoch at `position`.
  void Restart(std::int64_t position) noexcept;
  // The consumer: whether the worker has begun decoding for the current epoch.
  bool EpochTakenUp() const noexcept;
  // The consumer: the lowest file position of the current epoch the ring still holds intact.
  std::int64_t ValidStart(std::int64_t decodedEnd) const noexcept;

  std::unique_ptr<juce::AudioFormatReader> reader_;
  juce::TimeSliceThread& worker_;
  const std::int64_t length_;
  const double sample_rate_;
  const int channels_;
  const int ring_frames_;
  const int chunk_frames_;
  // channels_ × ring_frames_ samples; slot of file position p is p mod ring_frames_.
  juce::AudioBuffer<float> ring_;

  // Written by the consumer: its epoch and guard.
  std::atomic<std::uint64_t> consumer_{0};
  // Written by the worker: the epoch it decodes for and the end of what it has decoded...
  std::atomic<std::uint64_t> decoded_{0};
  // ...and the end of what it is writing now.
  std::atomic<std::uint64_t> claimed_{0};
  std::atomic<bool> missed_{false};
  std::atomic<bool> decode_failed_{false};

  // The consumer's own.
  std::uint32_t epoch_ = 0;
  std::int64_t epoch_start_ = 0;

  // The worker's own (and Open's, before the worker is given the feed).
  std::uint32_t worker_epoch_ = 0;
  std::int64_t write_position_ = 0;
  // A buffer for one chunk, which the worker copies into the ring.
  juce::AudioBuffer<float> chunk_;
};
