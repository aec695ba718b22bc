#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "app/services/config.h"
#include "app/services/message_thread_check.h"
#include "app/services/replace_file_contents.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "engine/synthesis/api/dw_synth_condition.h"

namespace {

// Save type of a 16-bit integer WAV.
constexpr unsigned long WAV_16_BIT = 0;
const juce::Identifier TAG_STATE_AT_FREEZE{"StateAtFreeze"};
// The frozen samples the worker keeps ahead of the play position, and how many it reads at a time.
constexpr int FREEZE_RING_FRAMES = 131072;
constexpr int FREEZE_CHUNK_FRAMES = 4096;

}  // namespace

bool DWSingerWrapper::Synthesize(int position, int count, double sampleRate, bool realtime,
                                 std::vector<double>& samples) {
  return block_renderer_.Render(BuildPlayableState(), position, count, sampleRate, realtime, samples);
}

SingerPlayableState DWSingerWrapper::BuildPlayableState() const {
  SingerPlayableState state;
  state.voice_ready = IsVoiceLoaded() && !IsCheckingVoiceHash();
  state.song_end_samples = KnownSampleCount();
  state.song_end_valid = is_end_time_valid_;
  state.freeze_state = freeze_state_;
  state.rendering_to_file = is_rendering_to_file_;
  state.excitation_mode = excitation_mode_;
  state.effect_track = IsEffectTrack();
  state.rate = static_cast<double>(sampling_frequency_.load());
  if (state.freeze_state == 2) {
    const juce::SpinLock::ScopedLockType lock(freeze_reader_lock_);
    state.frozen_feed = freeze_reader_;
  }
  return state;
}

void DWSingerWrapper::PublishPlayableState() {
  const SingerPlayableState state = BuildPlayableState();
  bool same = false;
  {
    const PlayableStateExchange::Reading published(playable_states_);
    same = *published == state;
  }
  // An unchanged state publishes nothing, but still frees what the blocks have left.
  if (same) {
    playable_states_.Collect();
    return;
  }
  playable_states_.Publish(state);
}

bool DWSingerWrapper::BlockSongEnd::RefreshSongEnd(std::uint64_t& samples) noexcept {
  try {
    if (!wrapper_.UpdateEndTimeCache()) return false;
    samples = wrapper_.KnownSampleCount();
    return true;
  } catch (...) {
    return false;
  }
}

void DWSingerWrapper::PrefetchPlayPosition() {
  const int position = play_position_;
  const auto rate = static_cast<double>(sampling_frequency_.load());
  if (position < 0 || rate <= 0) return;
  PrefetchPlayPosition(position / rate);
}

bool DWSingerWrapper::IsPlayPositionPrefetched() { return singer_.IsPrefetched(); }

void DWSingerWrapper::PrefetchPlayPosition(double seconds) {
  if (freeze_state_ != 0 || is_rendering_to_file_ || seconds < 0) return;
  // A time the engine cannot reach is left to the next block, which plays nothing there either.
  singer_.Prefetch(seconds);
}

void DWSingerWrapper::ReportAudioThreadProblems() {
  if (!RequireMessageThread("DWSingerWrapper::ReportAudioThreadProblems", crash_reporter_.get())) return;
  static constexpr std::array<const char*, AudioThreadBlockRenderer::BLOCK_PROBLEM_COUNT> TEXTS = {
      "invalid state", "Failed to play.", "reader is null", "Failed to read the reader.",
      "The frozen audio was not read ahead in time."};
  AudioThreadBlockRenderer::Problems found{};
  if (!block_renderer_.TakeProblems(found)) return;
  if (freeze_reader_ != nullptr && freeze_reader_->TakeDecodeFailure()) {
    found[AudioThreadBlockRenderer::FROZEN_READ_FAILED] = true;
  }
  for (size_t i = 0; i < TEXTS.size(); ++i) {
    if (found[i] && !block_problems_reported_[i]) AddBreadcrumb(true, TEXTS[i]);
    block_problems_reported_[i] = found[i];
  }
}

void DWSingerWrapper::Stop() {
  const TrackChange tracked(GetTrackListener());
  {
    const juce::ScopedLock lock(synthesis_lock_);
    StopRender();
  }
}

void DWSingerWrapper::StopRender() {
  if (singer_.Stop() != 0) AddBreadcrumb(true, "Failed to stop.");
}

bool DWSingerWrapper::UnlockFreezeAfterEdit() {
  if (!RequireMessageThread("DWSingerWrapper::UnlockFreezeAfterEdit", crash_reporter_.get())) return false;
  const int freeze = freeze_state_;
  if (freeze == 1) {
    Stop();
  } else if (freeze == 2) {
    juce::ValueTree now(TAG_STATE_AT_FREEZE);
    AddStateInformation(now, false);
    if (now == state_at_freeze_ || now.isEquivalentTo(state_at_freeze_)) return false;
  } else {
    return false;
  }
  Unlock();
  return true;
}

void DWSingerWrapper::StartFreezing() {
  if (freeze_state_ == 1 || is_rendering_to_file_) return;
  if (freeze_state_ == 2) Unlock();
  const juce::File file = CreateFreezeFilePath();
  freeze_file_path_ = file.getFullPathName();
  HeldFreezeFiles::Hold(file);
  // The last track to close deletes the files this process wrote, partial ones included.
  WrittenFreezeFiles::Add(file);
  // Set before the start, so that no playback block renders (and stops the freeze) once it runs, and so that a
  // render ending at once finds the freeze under way.
  freeze_state_ = 1;
  if (!Synthesize(freeze_file_path_.toStdString(), WAV_16_BIT)) freeze_state_ = 0;
}

juce::File DWSingerWrapper::CreateFreezeFilePath() const {
  const juce::File folder = DEFAULT_FREEZE_FILE_DIR();
  if (!folder.isDirectory()) folder.createDirectory();
  juce::File file;
  do {
    file = folder.getChildFile(freeze_name_source_().toString() + ".wav");
  } while (file.existsAsFile());
  return file;
}

bool DWSingerWrapper::Synthesize(const std::string& path, size_t type) {
  if (!SetFrameParametersToDWSinger()) return false;
  dwsinger2::DWSynthCondition condition;
  condition.SetSaveFilePath(path, static_cast<unsigned long>(type));
  condition.SetNotifier(render_notifier_);
  const juce::ScopedLock lock(synthesis_lock_);
  synthesized_sample_count_ = 0;
  if (singer_.Synthesize(condition, true) != 0) {
    AddBreadcrumb(true, "Failed to play.");
    return false;
  }
  return true;
}

bool DWSingerWrapper::StartRenderingToFile(const juce::File& target, size_t type) {
  if (render_file_ != nullptr) render_file_->getFile().deleteFile();
  render_file_ = std::make_unique<juce::TemporaryFile>(target);
  // Set before the start, as for a freeze: no playback block renders once it runs, and a render ending at once
  // finds the export under way.
  is_rendering_to_file_ = true;
  if (Synthesize(render_file_->getFile().getFullPathName().toStdString(), type)) return true;
  is_rendering_to_file_ = false;
  render_file_->getFile().deleteFile();
  render_file_.reset();
  return false;
}

void DWSingerWrapper::Begin() {
  if (TrackChangeListener* track = GetTrackListener()) track->FreezeBegan();
}

unsigned long DWSingerWrapper::Synthesized(const std::vector<double>& block) {
  synthesized_sample_count_ += static_cast<std::int64_t>(block.size());
  return static_cast<unsigned long>(block.size());
}

void DWSingerWrapper::End(unsigned long status) {
  // Mapping the file and writing the track state read message-thread data: they happen there.
  const std::int64_t received = synthesized_sample_count_;
  juce::WeakReference<DWSingerWrapper> self(this);
  juce::MessageManager::callAsync([self, status, received] {
    if (auto* wrapper = self.get()) wrapper->FinishRender(status, received);
  });
}

std::uint64_t DWSingerWrapper::ExpectedSampleCount() {
  if (!is_end_time_valid_ && !UpdateEndTimeCache()) return 0;
  return KnownSampleCount();
}

std::uint64_t DWSingerWrapper::KnownSampleCount() const {
  const double samples = static_cast<double>(sampling_frequency_.load()) * end_time_.load();
  return samples > 0 ? static_cast<std::uint64_t>(samples) : 0;
}

void DWSingerWrapper::FinishRender(unsigned long status, std::int64_t received) {
  const auto expected = static_cast<std::int64_t>(ExpectedSampleCount());
  const bool complete = status == 0 && std::llabs(received - expected) <= 1;
  if (freeze_state_ == 1) {
    if (!complete || !MapFreezeFile()) Unlock();
  } else if (is_rendering_to_file_) {
    if (render_file_ != nullptr) {
      if (complete) render_file_->overwriteTargetFileWithTemporary();
      render_file_->getFile().deleteFile();
    }
    render_file_.reset();
    is_rendering_to_file_ = false;
  }
  synthesized_sample_count_ = 0;
  if (TrackChangeListener* track = GetTrackListener()) track->FreezeEnded();
}

bool DWSingerWrapper::MapFreezeFile() {
  const juce::File file(freeze_file_path_);
  ReadAheadSampleFeed::Options options;
  options.channels = 1;
  options.ring_frames = FREEZE_RING_FRAMES;
  options.chunk_frames = FREEZE_CHUNK_FRAMES;
  options.start = std::max(0, block_renderer_.PlayPosition().load());
  const juce::SharedResourcePointer<SampleFeedWorker> worker;
  juce::Result result = juce::Result::ok();
  std::unique_ptr<ReadAheadSampleFeed> opened = ReadAheadSampleFeed::Open(file, options, worker->GetThread(), result);
  if (opened == nullptr) {
    AddBreadcrumb(true, result.getErrorMessage());
    return false;
  }
  // The worker runs for as long as the feed it reads for lives.
  const std::shared_ptr<ReadAheadSampleFeed> feed(opened.release(),
                                                  [worker](ReadAheadSampleFeed* done) { delete done; });
  const juce::String hash = VoiceFileDigest(file);
  {
    const juce::SpinLock::ScopedLockType lock(freeze_reader_lock_);
    freeze_reader_ = feed;
  }
  {
    const juce::ScopedLock lock(synthesis_lock_);
    freeze_file_hash_ = hash;
    // Publishes the feed with the frozen state.
    freeze_state_ = 2;
  }
  state_at_freeze_ = juce::ValueTree(TAG_STATE_AT_FREEZE);
  AddStateInformation(state_at_freeze_, false);
  return true;
}

bool DWSingerWrapper::KeepsFreezeAt(double sampleRate) const {
  const int freeze = freeze_state_;
  if (freeze == 0) return true;
  if (freeze == 1) return false;
  const juce::SpinLock::ScopedLockType lock(freeze_reader_lock_);
  return freeze_reader_ != nullptr && freeze_reader_->GetSampleRate() == sampleRate;
}

juce::File DWSingerWrapper::HoldSavedFreezeFile(const juce::String& hash) {
  const juce::File own = juce::File::isAbsolutePath(freeze_file_path_) ? juce::File(freeze_file_path_) : juce::File();
  if (own != juce::File() && own.existsAsFile() && VoiceFileDigest(own) == hash) return own;
  juce::File taken;
  juce::File another;  // the first file with that audio that another track holds
  for (const juce::File& file : DEFAULT_FREEZE_FILE_DIR().findChildFiles(juce::File::findFiles, false, "*.wav")) {
    if (VoiceFileDigest(file) != hash) continue;
    if (HeldFreezeFiles::Hold(file)) {
      taken = file;
      break;
    }
    if (another == juce::File()) another = file;
  }
  if (taken == juce::File() && another != juce::File()) {
    const juce::File copy = CreateFreezeFilePath();
    // Whole or not at all: a copy the disk cut short would play a wrong freeze.
    if (CopyFileWhole(another, copy).wasOk() && HeldFreezeFiles::Hold(copy)) {
      // Like a freeze this process wrote: gone at the last track's close unless a track keeps it.
      WrittenFreezeFiles::Add(copy);
      taken = copy;
    }
  }
  if (taken != juce::File() && own != juce::File()) HeldFreezeFiles::Release(own);
  return taken;
}

SavedFreeze DWSingerWrapper::FreezeOnSavedDigest(const juce::String& hash) {
  freeze_file_hash_ = hash;
  const juce::File file = HoldSavedFreezeFile(hash);
  if (file == juce::File()) return SavedFreeze::NOT_FOUND;
  freeze_file_path_ = file.getFullPathName();
  return MapFreezeFile() ? SavedFreeze::FROZEN : SavedFreeze::UNREADABLE;
}
