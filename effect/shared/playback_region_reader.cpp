#include "effect/shared/playback_region_reader.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include <juce_audio_devices/juce_audio_devices.h>

#include "app/services/private_temporary_folder.h"
#include "app/services/replace_file_contents.h"
#include "app/ara/ara_audio_source_reader.h"
#include "app/ara/ara_document_controller.h"
#include "app/ara/ara_region_objects.h"

namespace {

constexpr const char* COPY_FOLDER_NAME = "Duskwell";
constexpr int COPY_BLOCK_SAMPLES = 2048;
constexpr int COPY_STREAM_BUFFER_BYTES = 32768;
// Each region's feed: the frames it holds ahead (about 1.4 s at 48 kHz, the whole of a shorter region's source)
// and the frames its worker decodes at a time.
constexpr int FEED_RING_FRAMES = 65536;
constexpr int FEED_CHUNK_FRAMES = 4096;
// The most an offline render waits for one region's feed, in milliseconds.
constexpr int OFFLINE_WAIT_MILLISECONDS = 1000;

}  // namespace

std::int64_t SamplePositionOfTime(double seconds, double sampleRate) {
  return static_cast<std::int64_t>(std::floor(seconds * sampleRate + 0.5));
}

// Where one audio source is read from: the host's samples, or the copy, which goes with it. The regions' feeds
// over it hold it, so that it outlives them.
struct PlaybackRegionReader::Source {
  ~Source() {
    if (copy != juce::File() && copy.existsAsFile()) copy.deleteFile();
  }
  dwara::ARAAudioSource* host = nullptr;  // read directly when there is no copy
  juce::File copy;
};

// What the audio thread reads: fixed once published, but for the feeds' rings.
struct PlaybackRegionReader::Table {
  struct Region {
    dwara::ARAPlaybackRegion* region;
    dwara::ARAAudioSource* source;
    std::shared_ptr<Source> read_from;  // the source the feed reads, kept alive for it
    std::shared_ptr<ReadAheadSampleFeed> feed;  // shared by the tables that keep the region
  };
  Format format;
  std::vector<Region> regions;
  std::map<dwara::ARAAudioSource*, std::shared_ptr<Source>> sources;
  std::unique_ptr<juce::AudioBuffer<float>> mix;
  Table* next = nullptr;  // in the list of retired tables
};

PlaybackRegionReader::Table* PlaybackRegionReader::Taken() {
  static Table mark;
  return &mark;
}

PlaybackRegionReader::PlaybackRegionReader(const Format& format, const juce::File& temporaryRoot)
    : format_(format), temporary_root_(temporaryRoot) {
  worker_.startThread();
}

PlaybackRegionReader::~PlaybackRegionReader() {
  FreeRetired();
  Table* table = live_.exchange(nullptr);
  if (table != Taken()) delete table;
}

namespace {

// The host hears through the source's document controller that a copy starts or has ended.
void NotifyAnalysis(dwara::ARAAudioSource& source, bool started) {
  auto* controller = source.getDocument().getDocumentController<dwara::ARADocumentControllerSpecialisation>();
  if (controller == nullptr) return;
  if (started) {
    controller->notifyAudioSourceAnalysisProgressStarted(&source);
  } else {
    controller->notifyAudioSourceAnalysisProgressCompleted(&source);
  }
}

// The host's samples of a source for a feed's worker: reads fail once the host has begun destroying the
// source, so that a feed still open then never reads what is gone.
class HostSourceReader : public juce::AudioFormatReader, private dwara::ARAAudioSourceListener {
 public:
  explicit HostSourceReader(dwara::ARAAudioSource& source)
      : juce::AudioFormatReader(nullptr, "HostSourceReader"), source_(&source), reader_(source) {
    sampleRate = reader_.sampleRate;
    bitsPerSample = reader_.bitsPerSample;
    lengthInSamples = reader_.lengthInSamples;
    numChannels = reader_.numChannels;
    usesFloatingPointData = reader_.usesFloatingPointData;
    source.addListener(this);
  }
  ~HostSourceReader() override {
    const std::lock_guard<std::mutex> lock(lock_);
    if (source_ != nullptr) source_->removeListener(this);
  }
  bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                   juce::int64 startSampleInFile, int numSamples) override {
    const std::lock_guard<std::mutex> lock(lock_);
    return source_ != nullptr &&
           reader_.readSamples(destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);
  }

 private:
  void willDestroyAudioSource(dwara::ARAAudioSource* source) override {
    const std::lock_guard<std::mutex> lock(lock_);
    if (source == source_) {
      source_->removeListener(this);
      source_ = nullptr;
    }
  }

  std::mutex lock_;                    // held by a read and while the source goes
  dwara::ARAAudioSource* source_;      // null once the source is going; guarded by lock_
  dwara::ARAAudioSourceReader reader_;  // read under lock_ only
};

dwara::ARAAudioSource* SourceOf(dwara::ARAPlaybackRegion* region) {
  if (region == nullptr || region->getAudioModification() == nullptr) return nullptr;
  return region->getAudioModification()->getAudioSource();
}

// A region's span on the host's timeline and in its audio modification, in samples at `rate`.
struct RegionSpan {
  juce::int64 play_start;
  juce::int64 play_end;
  juce::int64 mod_start;
  juce::int64 mod_end;
};

RegionSpan SpanOf(const dwara::ARAPlaybackRegion& region, double rate) {
  const double playStartTime = region.getStartInPlaybackTime();
  const double modStartTime = region.getStartInAudioModificationTime();
  return {SamplePositionOfTime(playStartTime, rate),
          SamplePositionOfTime(std::max(playStartTime + region.getDurationInPlaybackTime(), playStartTime), rate),
          SamplePositionOfTime(modStartTime, rate),
          SamplePositionOfTime(std::max(modStartTime + region.getDurationInAudioModificationTime(), modStartTime),
                               rate)};
}

}  // namespace

std::unique_ptr<PlaybackRegionReader::Table> PlaybackRegionReader::NewTable() const {
  auto table = std::make_unique<Table>();
  table->format = format_;
  return table;
}

void PlaybackRegionReader::AddMixBuffer(Table& table) const {
  if (table.regions.size() >= 2 && table.mix == nullptr) {
    table.mix = std::make_unique<juce::AudioBuffer<float>>(std::max(format_.channels, 1),
                                                           std::max(format_.maximum_block_size, 0));
  }
}

void PlaybackRegionReader::AddEntry(Table& table, dwara::ARAPlaybackRegion& region, bool makeSource) {
  dwara::ARAAudioSource* source = SourceOf(&region);
  Table::Region entry{&region, source, nullptr, nullptr};
  if (makeSource) {
    if (auto made = MakeSource(*source)) table.sources.emplace(source, std::move(made));
  }
  const auto found = table.sources.find(source);
  if (found != table.sources.end()) {
    entry.read_from = found->second;
    entry.feed = MakeFeed(*found->second, region, table.format);
  }
  table.regions.push_back(std::move(entry));
}

void PlaybackRegionReader::Rebuild(const std::vector<dwara::ARAPlaybackRegion*>& regions) {
  auto table = NewTable();
  std::set<dwara::ARAAudioSource*> tried;
  for (dwara::ARAPlaybackRegion* region : regions) {
    if (region == nullptr) continue;
    dwara::ARAAudioSource* source = SourceOf(region);
    AddEntry(*table, *region, source != nullptr && tried.insert(source).second);
  }
  AddMixBuffer(*table);
  Publish(std::move(table));
}

void PlaybackRegionReader::AddRegion(dwara::ARAPlaybackRegion* region) {
  if (region == nullptr) return;
  auto table = NewTable();
  if (latest_ != nullptr) {
    table->regions = latest_->regions;
    table->sources = latest_->sources;
  }
  dwara::ARAAudioSource* source = SourceOf(region);
  AddEntry(*table, *region, source != nullptr && table->sources.count(source) == 0);
  AddMixBuffer(*table);
  Publish(std::move(table));
}

void PlaybackRegionReader::RemoveRegion(dwara::ARAPlaybackRegion* region) {
  if (latest_ == nullptr) return;
  auto table = NewTable();
  table->format = latest_->format;
  dwara::ARAAudioSource* const leaving = SourceOf(region);
  for (const Table::Region& kept : latest_->regions) {
    if (kept.region == region) continue;
    table->regions.push_back(kept);
    // The source's reader goes, and with it every feed over it.
    if (kept.source == leaving) {
      table->regions.back().feed.reset();
      table->regions.back().read_from.reset();
    }
  }
  table->sources = latest_->sources;
  table->sources.erase(leaving);
  if (latest_->mix != nullptr) AddMixBuffer(*table);
  Publish(std::move(table));
}

void PlaybackRegionReader::Clear() { Publish(nullptr); }

bool PlaybackRegionReader::HasReader(dwara::ARAAudioSource* source) const {
  return latest_ != nullptr && latest_->sources.count(source) != 0;
}

bool PlaybackRegionReader::HasMixBuffer() const { return latest_ != nullptr && latest_->mix != nullptr; }

std::vector<juce::File> PlaybackRegionReader::GetCopies() const {
  std::vector<juce::File> copies;
  if (latest_ == nullptr) return copies;
  for (const auto& [source, reader] : latest_->sources) {
    if (reader->copy != juce::File()) copies.push_back(reader->copy);
  }
  return copies;
}

std::shared_ptr<PlaybackRegionReader::Source> PlaybackRegionReader::MakeSource(dwara::ARAAudioSource& source) {
  if (source.getSampleRate() == format_.sample_rate) {
    auto direct = std::make_shared<Source>();
    direct->host = &source;
    return direct;
  }
  NotifyAnalysis(source, true);
  std::shared_ptr<Source> copy = MakeCopy(source);
  NotifyAnalysis(source, false);
  return copy;
}

juce::File PlaybackRegionReader::CopyFolder() {
  if (folder_ == juce::File() || !folder_.isDirectory()) {
    folder_ = GetPrivateTemporaryFolder(temporary_root_, COPY_FOLDER_NAME);
  }
  return folder_;
}

std::shared_ptr<PlaybackRegionReader::Source> PlaybackRegionReader::MakeCopy(dwara::ARAAudioSource& source) {
  const juce::File folder = CopyFolder();
  if (folder == juce::File()) return nullptr;
  const juce::File file = folder.getChildFile(juce::Uuid().toString() + ".wav");
  if (file.existsAsFile()) file.deleteFile();
  const int channels = std::max(format_.channels, 1);

  juce::AudioFormatReaderSource readerSource(new dwara::ARAAudioSourceReader(source), true);
  juce::AudioTransportSource transport;
  transport.setSource(&readerSource, 0, nullptr, source.getSampleRate(), channels);
  transport.prepareToPlay(std::max(format_.maximum_block_size, 1), format_.sample_rate);
  transport.setPosition(0.0);
  transport.start();

  bool written = false;
  WholeFileWrite copy(file);
  std::unique_ptr<juce::OutputStream> stream = copy.OpenStream(COPY_STREAM_BUFFER_BYTES);
  if (stream != nullptr) {
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), format_.sample_rate, juce::AudioChannelSet::canonicalChannelSet(channels), 16, {}, 0));
    if (writer != nullptr) {
      stream.release();  // the writer owns it now
      written = true;
      const auto total = static_cast<int>(transport.getTotalLength());
      juce::AudioBuffer<float> block(channels, COPY_BLOCK_SAMPLES);
      for (int done = 0; written && done < total; done += COPY_BLOCK_SAMPLES) {
        const int count = std::min(COPY_BLOCK_SAMPLES, total - done);
        juce::AudioSourceChannelInfo info(&block, 0, count);
        transport.getNextAudioBlock(info);
        written = writer->writeFromAudioSampleBuffer(block, 0, count);
      }
      written = writer->flush() && written;
    }
  }
  stream.reset();
  transport.setSource(nullptr);
  // A copy cut short would play wrong audio: without a whole copy the source has no reader.
  written = written && copy.Finish().wasOk();

  std::unique_ptr<juce::AudioFormatReader> check;
  if (written) check.reset(juce::WavAudioFormat().createReaderFor(file.createInputStream().release(), true));
  if (check == nullptr) {
    file.deleteFile();
    return nullptr;
  }
  check.reset();
  auto made = std::make_shared<Source>();
  made->copy = file;
  return made;
}

std::shared_ptr<ReadAheadSampleFeed> PlaybackRegionReader::MakeFeed(const Source& source,
                                                                    dwara::ARAPlaybackRegion& region,
                                                                    const Format& format) {
  ReadAheadSampleFeed::Options options;
  options.channels = std::max(format.channels, 1);
  options.ring_frames = FEED_RING_FRAMES;
  options.chunk_frames = FEED_CHUNK_FRAMES;
  options.start = std::max<std::int64_t>(SamplePositionOfTime(region.getStartInAudioModificationTime(), format.sample_rate), 0);
  juce::Result result = juce::Result::ok();
  std::unique_ptr<ReadAheadSampleFeed> feed;
  if (source.copy != juce::File()) {
    feed = ReadAheadSampleFeed::Open(source.copy, options, worker_, result);
  } else if (source.host != nullptr) {
    feed = ReadAheadSampleFeed::Open(std::make_unique<HostSourceReader>(*source.host), options, worker_, result);
  }
  return feed;
}



void PlaybackRegionReader::Publish(std::unique_ptr<Table> table) {
  Table* fresh = table.release();
  Table* previous = live_.exchange(fresh, std::memory_order_acq_rel);
  latest_ = fresh;
  // While the audio thread reads the previous table it holds it; it hands it back as retired when it is done.
  if (previous != nullptr && previous != Taken()) delete previous;
  FreeRetired();
}

void PlaybackRegionReader::FreeRetired() {
  Table* table = retired_.exchange(nullptr, std::memory_order_acquire);
  while (table != nullptr) {
    Table* next = table->next;
    delete table;
    table = next;
  }
}

PlaybackRegionReader::Result PlaybackRegionReader::Read(juce::AudioBuffer<float>& buffer,
                                                        const juce::AudioPlayHead::PositionInfo& position) noexcept {
  return Read(buffer, position, true);
}

PlaybackRegionReader::Result PlaybackRegionReader::Read(juce::AudioBuffer<float>& buffer,
                                                        const juce::AudioPlayHead::PositionInfo& position,
                                                        bool realtime) noexcept {
  Result result;
  const bool playing = position.getIsPlaying();
  if (!playing) buffer.clear();
  Table* table = live_.exchange(Taken(), std::memory_order_acq_rel);
  if (table != nullptr) {
    const juce::int64 blockStart = position.getTimeInSamples().orFallback(0);
    if (playing) {
      result = ReadRegions(*table, buffer, blockStart, realtime);
    } else {
      CueRegions(*table, blockStart);
    }
  }
  GiveBack(table);
  if (result.missed) missed_.store(true, std::memory_order_release);
  if (!result.any_read) buffer.clear();
  return result;
}

void PlaybackRegionReader::GiveBack(Table* table) noexcept {
  Table* expected = Taken();
  if (!live_.compare_exchange_strong(expected, table, std::memory_order_acq_rel) && table != nullptr) {
    // A newer table came meanwhile: this one is retired, for the preparing thread to free.
    table->next = retired_.load(std::memory_order_relaxed);
    while (!retired_.compare_exchange_weak(table->next, table, std::memory_order_release, std::memory_order_relaxed)) {
    }
  }
}

bool PlaybackRegionReader::HoldsBlock(std::int64_t start, int count) noexcept {
  Table* table = live_.exchange(Taken(), std::memory_order_acq_rel);
  bool holds = true;
  if (table != nullptr) {
    const double rate = table->format.sample_rate;
    for (const Table::Region& entry : table->regions) {
      if (entry.feed == nullptr || entry.feed->GetSampleRate() != rate) continue;
      const RegionSpan span = SpanOf(*entry.region, rate);
      const juce::Range<juce::int64> render =
          juce::Range<juce::int64>(start, start + std::max(count, 0)).getIntersectionWith({span.play_start, span.play_end});
      if (render.isEmpty()) continue;
      holds = holds && entry.feed->Holds(render.getStart() + (span.mod_start - span.play_start),
                                         static_cast<int>(render.getLength()));
    }
  }
  GiveBack(table);
  return holds;
}

void PlaybackRegionReader::CueRegions(Table& table, juce::int64 blockStart) noexcept {
  const double rate = table.format.sample_rate;
  for (const Table::Region& entry : table.regions) {
    if (entry.feed == nullptr || entry.feed->GetSampleRate() != rate) continue;
    const RegionSpan span = SpanOf(*entry.region, rate);
    // A region the play position has passed is not played from here.
    if (blockStart >= span.play_end) continue;
    // Where the region's audio is first read once the host plays from the position: the block's sample inside the
    // region, or the region's start ahead of it.
    entry.feed->Seek(std::max(blockStart, span.play_start) + (span.mod_start - span.play_start));
  }
}

PlaybackRegionReader::Result PlaybackRegionReader::ReadRegions(Table& table, juce::AudioBuffer<float>& buffer,
                                                               juce::int64 blockStart, bool realtime) {
  Result result;
  const int n = buffer.getNumSamples();
  const double rate = table.format.sample_rate;
  const juce::Range<juce::int64> block(blockStart, blockStart + n);
  for (const Table::Region& entry : table.regions) {
    // Every reader of the table reads at the table's rate (a copy is resampled to it), so the modification's
    // samples are counted at that rate too.
    const RegionSpan span = SpanOf(*entry.region, rate);
    const juce::int64 playStart = span.play_start;
    const juce::int64 modStart = span.mod_start;
    juce::Range<juce::int64> render = block.getIntersectionWith({playStart, span.play_end});
    if (render.isEmpty()) continue;
    render.setEnd(std::min(render.getEnd(), playStart + (span.mod_end - modStart)));
    if (render.isEmpty()) continue;

    if (table.sources.count(entry.source) == 0 || entry.feed == nullptr || entry.feed->GetSampleRate() != rate) {
      result.complete = false;
      continue;
    }
    ReadAheadSampleFeed& feed = *entry.feed;
    const juce::int64 sourceStart = render.getStart() + (modStart - playStart);
    const int count = static_cast<int>(render.getLength());
    const int offset = static_cast<int>(render.getStart() - blockStart);
    // Only what lies inside the reader is read; the rest of the region's part is silence.
    const juce::Range<juce::int64> inside =
        juce::Range<juce::int64>(sourceStart, sourceStart + count)
            .getIntersectionWith({0, feed.GetLength()});
    const int insideOffset = offset + static_cast<int>(inside.getStart() - sourceStart);

    const bool first = !result.any_read;
    juce::AudioBuffer<float>* target = first ? &buffer : table.mix.get();
    if (target == nullptr || offset + count > target->getNumSamples()) {
      result.complete = false;
      continue;
    }
    if (first) {
      target->clear();
    } else {
      target->clear(offset, count);
    }
    if (!inside.isEmpty()) {
      const int length = static_cast<int>(inside.getLength());
      // An offline render has the time to let the worker catch up.
      const ReadAheadSampleFeed::ReadResult read =
          realtime ? feed.Read(inside.getStart(), length, *target, insideOffset)
                   : feed.ReadOrWait(inside.getStart(), length, *target, insideOffset, OFFLINE_WAIT_MILLISECONDS);
      // What the feed did not hold is silence in the block.
      if (!read.complete) {
        result.complete = false;
        result.missed = true;
      }
    }
    if (!first) {
      const int channels = std::min({table.format.channels, buffer.getNumChannels(), target->getNumChannels()});
      for (int channel = 0; channel < channels; ++channel) buffer.addFrom(channel, offset, *target, channel, offset, count);
    }
    result.any_read = true;
  }
  return result;
}
