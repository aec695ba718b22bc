// The track's saved state as the hosts write, restore and import it.

#include <mutex>
#include <utility>

#include "app/document/singer_tags.h"
#include "app/services/replace_file_contents.h"
#include "app/track/saved_track_import.h"
#include "app/track/singer_track_runtime.h"

void SingerTrackRuntime::AppendState(juce::ValueTree& state, const std::atomic<bool>& dirty,
                                     juce::MemoryBlock& destData, const std::function<void()>& refresh) {
  juce::MemoryOutputStream stream(destData, true);
  if (dirty && IsLoadDeferred()) {
    state.writeToStream(stream);
    return;
  }
  refresh();
  // Otherwise the track saves what its editors show: the singer's song, edits made before a first preparation
  // included.
  if (singer_ != nullptr && singer_->IsVoiceLoaded()) singer_->AddStateInformation(state, true);
  state.writeToStream(stream);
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
  reload();
  return true;
}

bool SingerTrackRuntime::ExportState(const juce::String& path, juce::ValueTree& state, PluginStatus::Mutex& stateLock,
                                     const std::function<void()>& refresh) {
  if (singer_ == nullptr || !juce::File::isAbsolutePath(path)) return false;
  const juce::File target(path);
  if (target.isDirectory()) return false;
  juce::MemoryBlock bytes;
  {
    const std::lock_guard<PluginStatus::Mutex> lock(stateLock);
    refresh();
    singer_->AddStateInformation(state, true);
    juce::MemoryOutputStream stream(bytes, false);
    state.writeToStream(stream);
  }
  // A failed write leaves the earlier file whole.
  return WriteFileThroughTemporary(target, bytes);
}

