#pragma once

#include <juce_core/juce_core.h>

// What a track's audio node tells its editors.
namespace ProcessorCommandIDs {
enum CommandID : int {
  UPDATE_POSITION = 1,
  REFRESH_INFO_PANELS = 2,
  STATE_LOADED = 3,
  UPDATE_PLAY_STATE = 5,
  UPDATE_SPEAKER_LIST = 6,
  VOICE_DOWNLOADED = 7,
  IMAGE_DOWNLOADED = 8,
  TRACK_UNLOCKED = 9,
  MUSICAL_CONTEXT_CHANGED = 10,
  TEMPO_SYNC_CHANGED = 11,
  SYNTHESIS_FAILED = 12,
  VOICE_LOAD_FAILED = 13,
};
}  // namespace ProcessorCommandIDs

// An editor of a track. Commands arrive on the posting thread, often the audio thread: the listener moves them
// to the message thread itself.
class ProcessorCommandIDListener {
 public:
  virtual ~ProcessorCommandIDListener() = default;
  virtual void CommandRecieved(ProcessorCommandIDs::CommandID id) = 0;
};

// The editors of a track's audio node. Adding, removing and posting share one lock, so a removal waits for a
// post under way and no command reaches a listener after its removal has returned. The lock is recursive: a
// listener may remove itself while it is being called.
class ProcessorCommandIDBroadcaster {
 public:
  virtual ~ProcessorCommandIDBroadcaster() = default;

  // A listener already in the list is not added again.
  void AddCommandListener(ProcessorCommandIDListener* listener);
  void RemoveCommandListener(ProcessorCommandIDListener* listener);
  bool HasCommandListener(ProcessorCommandIDListener* listener) const;

  // Calls every listener synchronously on this thread; one removed during the call is skipped.
  void PostCommandMessageToEditor(ProcessorCommandIDs::CommandID id);

 private:
  juce::ListenerList<ProcessorCommandIDListener, juce::Array<ProcessorCommandIDListener*, juce::CriticalSection>>
      command_listeners_;
};
