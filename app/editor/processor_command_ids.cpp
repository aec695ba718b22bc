/*
 * Relays commands to a track's editors through one locked listener list.
 */
#include "app/editor/processor_command_ids.h"

// Null is dropped here, so the posting lambda can dereference each entry.
void ProcessorCommandIDBroadcaster::AddCommandListener(ProcessorCommandIDListener* listener) {
  if (listener != nullptr) command_listeners_.add(listener);
}

void ProcessorCommandIDBroadcaster::RemoveCommandListener(ProcessorCommandIDListener* listener) {
  if (listener != nullptr) command_listeners_.remove(listener);
}

// Another thread may change the list as soon as this returns, so the answer is only a snapshot.
bool ProcessorCommandIDBroadcaster::HasCommandListener(ProcessorCommandIDListener* listener) const {
  return command_listeners_.contains(listener);
}

void ProcessorCommandIDBroadcaster::PostCommandMessageToEditor(ProcessorCommandIDs::CommandID id) {
  command_listeners_.call([id](ProcessorCommandIDListener& listener) { listener.CommandRecieved(id); });
}
