/*
 * Sets up and tears down a track's engine side, caches the song's end and looks after its freeze
 * file. Two process-wide path sets under one mutex record which freeze files this process wrote
 * and which ones a track holds. Unlock drops a freeze and deletes its file, while the destructor
 * renames a finished one with the saved prefix. The last wrapper to go then deletes the written
 * files that lack the prefix. The song's end is read from the engine's timing only when the cached
 * value is stale.
 */
#include "app/wrapper/dw_singer_wrapper.h"

#include <mutex>
#include <set>

#include "app/document/singer_tags.h"
#include "app/services/config.h"

std::atomic<int> DWSingerWrapper::num_of_instance_{0};

namespace {

constexpr unsigned long TIMING_ID = 1;

// A function-local static is built on first use, thread-safely, so the order in which source files
// initialise their globals does not matter.
std::mutex& WrittenFilesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<juce::String>& WrittenFiles() {
  static std::set<juce::String> files;  // full paths, guarded by WrittenFilesMutex()
  return files;
}

std::set<juce::String>& HeldFiles() {
  static std::set<juce::String> files;  // full paths, guarded by WrittenFilesMutex()
  return files;
}

}  // namespace

namespace HeldFreezeFiles {

// The insert tests and claims in one step under the lock, so of two tracks asking for the same
// path only one gets true.
bool Hold(const juce::File& file) {
  std::lock_guard<std::mutex> lock(WrittenFilesMutex());
  return HeldFiles().insert(file.getFullPathName()).second;
}

void Release(const juce::File& file) {
  std::lock_guard<std::mutex> lock(WrittenFilesMutex());
  HeldFiles().erase(file.getFullPathName());
}

}  // namespace HeldFreezeFiles

namespace WrittenFreezeFiles {

void Add(const juce::File& file) {
  std::lock_guard<std::mutex> lock(WrittenFilesMutex());
  WrittenFiles().insert(file.getFullPathName());
}

void DeleteUnsaved(const juce::File& folder) {
  std::lock_guard<std::mutex> lock(WrittenFilesMutex());
  for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, false, "*.wav")) {
    if (file.getFileName().startsWith(saved_freezed_file_prefix)) continue;
    const auto written = WrittenFiles().find(file.getFullPathName());
    if (written == WrittenFiles().end()) continue;
    // The path is forgotten only once the file is gone; after a failed deletion a later call can
    // try again.
    if (file.deleteFile()) WrittenFiles().erase(written);
  }
}

}  // namespace WrittenFreezeFiles

// The block renderer is given references to the engine, the lock, the state exchange and the
// song-end helper, so those members must stay declared before it.
DWSingerWrapper::DWSingerWrapper(TempoTrack* tempoTrack, TimeSignatureTrack* timeSignatureTrack, KeyTrack* keyTrack,
                                 juce::UndoManager* undoManager, std::unique_ptr<SentryWrapper>& crashReporter,
                                 const juce::Identifier& configTag, TrackVariant variant)
    : undo_manager_(undoManager != nullptr ? undoManager : &own_undo_manager_),
      global_parameters_(TAG_GLOBAL_PARAMETERS),
      score_(tempoTrack, timeSignatureTrack, keyTrack, variant),
      block_renderer_(singer_, synthesis_lock_, playable_states_, offline_song_end_, variant == TrackVariant::EFFECT),
      crash_reporter_(crashReporter),
      config_tag_(configTag) {
  ++num_of_instance_;
  excitation_mode_ = variant == TrackVariant::EFFECT;
  // The engine's worker takes weak references to the wrapper; made now, the shared pointer is only read there.
  masterReference.getSharedPointer(this);
}

DWSingerWrapper::~DWSingerWrapper() {
  // Waits without a time limit, because the thread may still be reading files on behalf of this
  // wrapper.
  if (voice_hash_check_thread_ != nullptr) voice_hash_check_thread_->stopThread(-1);
  singer_.Finalize();
  selected_voices_->RemoveVoice(instance_id_);
  // A freeze cut short leaves only a partial file.
  if (freeze_state_ == 1) Unlock();
  freeze_reader_.reset();
  if (juce::File::isAbsolutePath(freeze_file_path_)) {
    const juce::File frozen(freeze_file_path_);
    // A digest is present only for a finished freeze, as Unlock clears it. The rename, such as
    // "a.wav" to "[SAVED]a.wav", must come before DeleteUnsaved below, which spares files by that
    // prefix.
    if (freeze_file_hash_.isNotEmpty() && !frozen.getFileName().startsWith(saved_freezed_file_prefix)) {
      frozen.moveFileTo(frozen.getSiblingFile(saved_freezed_file_prefix + frozen.getFileName()));
    }
    HeldFreezeFiles::Release(frozen);
  }
  // This wrapper is still counted here, as the decrement comes last; a count of 1 therefore means
  // no other is left.
  if (num_of_instance_.load() <= 1) WrittenFreezeFiles::DeleteUnsaved(DEFAULT_FREEZE_FILE_DIR());
  // From here on weak references to the wrapper read as null, so late messages can tell that it
  // has gone.
  masterReference.clear();
  --num_of_instance_;
}

void DWSingerWrapper::AddBreadcrumb(bool problem, const juce::String& text) const {
  if (crash_reporter_ != nullptr) crash_reporter_->AddBreadcrumb(problem, text);
}

void DWSingerWrapper::SetError(const juce::String& text, bool store) {
  AddBreadcrumb(true, text);
  if (store) last_error_ = text;
}

// The song ends where the last state of the last phoneme ends, which is the final timing entry. A
// failed read or an empty timing leaves the cache as it was.
bool DWSingerWrapper::UpdateEndTimeCache() {
  std::vector<double> timing;
  if (singer_.GetParameters(TIMING_ID, timing, DW_NO_VALUE, DW_NO_VALUE, true) != 0) {
    AddBreadcrumb(true, "Failed to get parameter.");
    return false;
  }
  if (timing.empty()) return false;
  if (!juce::MessageManager::existsAndIsCurrentThread()) {
    // A block off real time waits for the end here: the message thread publishes it later.
    end_time_.StoreWithoutPublishing(timing.back());
    is_end_time_valid_.StoreWithoutPublishing(true);
    return true;
  }
  // The value is written before the flag that declares it valid; the branch above keeps the same
  // order.
  end_time_ = timing.back();
  is_end_time_valid_ = true;
  return true;
}

bool DWSingerWrapper::UpdateEndTimeCacheIfAsked() {
  // The request is taken first, so it is used up even when the cache has become valid in the
  // meantime.
  if (!block_renderer_.TakeSongEndAsked() || is_end_time_valid_) return false;
  return UpdateEndTimeCache();
}

bool DWSingerWrapper::GetEndTime(double& seconds) {
  if (!is_end_time_valid_ && !UpdateEndTimeCache()) return false;
  seconds = end_time_;
  return true;
}

// The order matters: the state leaves "frozen" first, then the reader goes, then the blocks get a
// state without the feed, and only then is the file deleted.
void DWSingerWrapper::Unlock() {
  {
    const juce::ScopedLock lock(synthesis_lock_);
    freeze_state_ = 0;
  }
  {
    const juce::SpinLock::ScopedLockType lock(freeze_reader_lock_);
    freeze_reader_.reset();
  }
  // The blocks let go of the feed with the state they hold; it goes with the last one, here or at a later publish.
  PublishPlayableState();
  if (juce::File::isAbsolutePath(freeze_file_path_)) {
    const juce::File frozen(freeze_file_path_);
    if (frozen.existsAsFile()) frozen.deleteFile();
    // The hold lasts until after the deletion, so no other track can claim the path in between.
    HeldFreezeFiles::Release(frozen);
  }
  // With the digest empty, the destructor will not rename the old path as a finished freeze.
  freeze_file_hash_.clear();
  state_at_freeze_ = juce::ValueTree();
}

// The pointer leads into this wrapper's own array: the caller must not free it or keep it beyond
// the wrapper's life, and has to test for null.
std::vector<double>* DWSingerWrapper::StoredCurve(size_t kind) {
  const int row = FrameParamRow(kind);
  return row < 0 ? nullptr : &frame_parameter_changes_[static_cast<size_t>(row)];
}
