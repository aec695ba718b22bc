#pragma once

// Reads the host's own audio of a renderer's playback regions into a block. One reader per audio source: the
// host's samples when the source's rate is the renderer's; otherwise a 16-bit WAV copy of the whole source,
// resampled to the renderer's rate. The copies live in the temporary folder's "Duskwell" when that folder is the
// user's own, else in a private folder of the process.
//
// The audio thread reads no file and no host samples: each region has a read-ahead feed over its source, opened
// with the table and decoded ahead of the play position by the reader's worker thread. A block the feed does
// not hold yet (the first block after a jump of the host's position, or a worker that fell behind) plays
// silence for that region and counts as incomplete; TakeMisses tells the polling thread.
//
// The table of readers and the mix buffer are built on the preparing or notifying thread and handed to the
// audio thread whole: the audio thread never waits for a rebuild, never frees a table and never sees one half
// built. A table given up while the audio thread reads it is freed by the next change or by the destructor.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "app/services/read_ahead_sample_feed.h"

namespace dwara {
class ARAAudioSource;
class ARAPlaybackRegion;
}  // namespace dwara

// The sample of a time at a rate: floor(seconds × rate + 0.5), for negative times too.
std::int64_t SamplePositionOfTime(double seconds, double sampleRate);

class PlaybackRegionReader {
 public:
  // The renderer's prepared rate, largest block and channel count.
  struct Format {
    double sample_rate = 48000.0;
    int maximum_block_size = 256;
    int channels = 1;
  };

  // What one block read.
  struct Result {
    bool any_read = false;  // some region's audio is in the block
    bool complete = true;   // no region under the block was skipped for want of a reader or a failed read
    bool missed = false;    // some region's feed did not hold all of its part of the block
  };

  // `temporaryRoot` holds the folder of the copies.
  explicit PlaybackRegionReader(
      const Format& format, const juce::File& temporaryRoot = juce::File::getSpecialLocation(juce::File::tempDirectory));
  // Closes every reader and deletes every copy.
  ~PlaybackRegionReader();
  PlaybackRegionReader(const PlaybackRegionReader&) = delete;
  PlaybackRegionReader& operator=(const PlaybackRegionReader&) = delete;

  // The preparing or notifying thread, one call at a time.
  // The format of the tables built from now on.
  void SetFormat(const Format& format) { format_ = format; }
  const Format& GetFormat() const { return format_; }
  // A new table for `regions`, in their order: fresh readers for their sources (copies written here, the host
  // told of each copy's start and end) and a mix buffer when there are two regions or more.
  void Rebuild(const std::vector<dwara::ARAPlaybackRegion*>& regions);
  // The current table with `region` added, and a reader for its source unless it has one.
  void AddRegion(dwara::ARAPlaybackRegion* region);
  // The current table without `region` and without the reader of its source, even when another region
  // reads that source.
  void RemoveRegion(dwara::ARAPlaybackRegion* region);
  // No regions, readers, copies or mix buffer.
  void Clear();

  // The current table, for the preparing thread and tests.
  bool HasReader(dwara::ARAAudioSource* source) const;
  bool HasMixBuffer() const;
  std::vector<juce::File> GetCopies() const;

  // The audio thread. With the host playing, the block from the position's sample (0 when it has none) holds
  // the regions' audio summed, zeros elsewhere; a region without reader, or whose read fails, is skipped. With
  // the host stopped, or no region read, the block is cleared; a stopped host's position has each region's feed
  // read ahead from where playing from there first reads it, so that the first blocks of the play hold the
  // host's audio instead of missing while the worker catches up with the jump.
  Result Read(juce::AudioBuffer<float>& buffer, const juce::AudioPlayHead::PositionInfo& position) noexcept;
  // The same; an offline render (`realtime` false) may wait, a second at most per region, for a region's feed
  // to catch up instead of missing.
  Result Read(juce::AudioBuffer<float>& buffer, const juce::AudioPlayHead::PositionInfo& position,
              bool realtime) noexcept;

  // The audio thread, and tests in its place: whether a block of `count` samples from the host's sample `start`
  // would find every region's audio under it read ahead.
  bool HoldsBlock(std::int64_t start, int count) noexcept;

  // Any thread (a message-thread poll): whether some block missed a region's feed since the last call.
  bool TakeMisses() noexcept { return missed_.exchange(false, std::memory_order_acq_rel); }

 private:
  struct Source;
  struct Table;

  // Marks live_ while the audio thread reads the table it took from there.
  static Table* Taken();
  // The audio thread: hands `table`, taken from live_, back there, or retires it when a newer one came meanwhile.
  void GiveBack(Table* table) noexcept;

  // A reader for `source` at the current format; null when no copy could be made.
  std::shared_ptr<Source> MakeSource(dwara::ARAAudioSource& source);
  // A feed for `region` over `source` at `format`'s rate, decoding from where the region starts in the source;
  // null when the source cannot be read there.
  std::shared_ptr<ReadAheadSampleFeed> MakeFeed(const Source& source, dwara::ARAPlaybackRegion& region,
                                                const Format& format);
  // Writes the resampled copy of `source` and checks it opens; null, with no file left, when either fails.
  std::shared_ptr<Source> MakeCopy(dwara::ARAAudioSource& source);
  // The folder of the copies; resolved once, again only when it has gone.
  juce::File CopyFolder();
  // A table of the current format with a mix buffer when it has two regions or more.
  std::unique_ptr<Table> NewTable() const;
  void AddMixBuffer(Table& table) const;
  // Appends `region` to `table`, reading from its source's copy and feed; with `makeSource` the copy is made first
  // (the region's source has one).
  void AddEntry(Table& table, dwara::ARAPlaybackRegion& region, bool makeSource);
  // Hands `table` to the audio thread and frees the tables the audio thread no longer reads.
  void Publish(std::unique_ptr<Table> table);
  void FreeRetired();
  // The audio thread, the host stopped at `blockStart`: each region's feed is sought to where playing from there
  // first reads it.
  static void CueRegions(Table& table, juce::int64 blockStart) noexcept;
  // The audio thread's reading of one table.
  static Result ReadRegions(Table& table, juce::AudioBuffer<float>& buffer, juce::int64 blockStart, bool realtime);

  // Decodes ahead for every feed; started with the reader, stopped after the last table is gone.
  juce::TimeSliceThread worker_{"Region read-ahead"};
  Format format_;
  juce::File temporary_root_;
  juce::File folder_;        // resolved at the first copy
  Table* latest_ = nullptr;  // the table published last; owned through live_ or retired_
  std::atomic<Table*> live_{nullptr};
  std::atomic<Table*> retired_{nullptr};  // tables the audio thread gave back, linked through Table::next
  std::atomic<bool> missed_{false};       // set by the audio thread, taken by TakeMisses
};
