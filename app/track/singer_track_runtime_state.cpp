// The track's saved state as the hosts write, restore and import it.

#include <mutex>
#include <utility>

#include "app/document/singer_tags.h"
#include "app/services/message_thread_check.h"
#include "app/services/replace_file_contents.h"
#include "app/track/saved_track_import.h"
#include "app/track/singer_track_runtime.h"

namespace {

juce::MemoryBlock TreeBytes(const juce::ValueTree& tree) {
  juce::MemoryBlock bytes;
  juce::MemoryOutputStream stream(bytes, false);
  tree.writeToStream(stream);
  stream.flush();
  return bytes;
}

}  // namespace

void SingerTrackRuntime::AppendState(juce::ValueTree& state, const std::atomic<bool>& dirty,
                                     juce::MemoryBlock& destData, const std::function<void()>& refresh) {
  juce::MemoryOutputStream stream(destData, true);
  if (dirty && IsLoadDeferred()) {
    state.writeToStream(stream);
    return;
  }
  if (!IsOnMessageThread()) {
    // The song, its curves and the voice are the message thread's, which may be changing them now.
    if (const std::shared_ptr<const juce::MemoryBlock> saved = saved_state_.Get()) {
      stream.write(saved->getData(), saved->getSize());
    } else {
      state.writeToStream(stream);
    }
    return;
  }
  refresh();
  // Otherwise the track saves what its editors show: the singer's song, edits made before a first preparation
  // included.
  if (singer_ != nullptr && singer_->IsVoiceLoaded()) singer_->AddStateInformation(state, true);
  juce::MemoryBlock bytes = TreeBytes(state);
  stream.write(bytes.getData(), bytes.getSize());
  saved_state_.Publish(std::move(bytes));
}

void SingerTrackRuntime::SetSavedStateBuilder(std::function<void()> build) {
  build_saved_state_ = std::move(build);
  SavedStateChanged();
}

void SingerTrackRuntime::SavedStateChanged() {
  if (!build_saved_state_ || saved_state_build_posted_.exchange(true)) return;
  // Posted, so that it runs once the whole change is through: a load or an import makes many.
  const bool posted = juce::MessageManager::callAsync([self = self_] {
    SingerTrackRuntime* runtime = self.get();
    if (runtime == nullptr) return;
    runtime->saved_state_build_posted_ = false;
    runtime->build_saved_state_();
  });
  if (!posted) saved_state_build_posted_ = false;
}

bool SingerTrackRuntime::RestoreState(const juce::ValueTree& tree, juce::ValueTree& state, std::atomic<bool>& dirty,
                                      PluginStatus::Mutex& stateLock, const std::function<void()>& reload) {
  if (!tree.isValid()) {
    // Unreadable bytes would leave the track with no tree to save: the track keeps what it has.
    AddBreadcrumb(true, "SetStateInformation: not a state tree");
    return false;
  }
  if (!tree.hasType(TAG_PLUGIN_ROOT)) {
    // A host's archive may hold a tree of another kind under this track's entry.
    AddBreadcrumb(true, "SetStateInformation: not a state");
    return false;
  }
  const std::lock_guard<PluginStatus::Mutex> lock(stateLock);
  // An equivalent tree is ignored, so the track keeps its undo history.
  if (tree == state || (state.isValid() && tree.isEquivalentTo(state))) return false;
  state = tree;
  dirty = true;
  // Until the track has loaded it and published its own, a save on another thread writes the restored state.
  saved_state_.Publish(TreeBytes(tree));
  reload();
  return true;
}

bool SingerTrackRuntime::ExportState(const juce::String& path, juce::ValueTree& state, PluginStatus::Mutex& stateLock,
                                     const std::function<void()>& refresh) {
  if (singer_ == nullptr || !juce::File::isAbsolutePath(path)) return false;
  const juce::File target(path);
  if (target.isDirectory()) return false;
  juce::MemoryBlock bytes;
  if (!IsOnMessageThread()) {
    // The message thread may be editing the song: the whole state it published last.
    if (const std::shared_ptr<const juce::MemoryBlock> saved = saved_state_.Get()) {
      bytes = *saved;
    } else {
      const std::lock_guard<PluginStatus::Mutex> lock(stateLock);
      bytes = TreeBytes(state);
    }
  } else {
    const std::lock_guard<PluginStatus::Mutex> lock(stateLock);
    refresh();
    singer_->AddStateInformation(state, true);
    bytes = TreeBytes(state);
  }
  // A failed write leaves the earlier file whole.
  return WriteFileThroughTemporary(target, bytes);
}

