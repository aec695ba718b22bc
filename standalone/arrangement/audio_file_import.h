#pragma once

// The checks every import of an audio file passes, whichever way it comes in: the File menu's import, a file
// dropped on the arrangement or on an audio track, and the audio track's own menu.

#include <juce_core/juce_core.h>

#include "app/services/message_boxes.h"
#include "standalone/audio/track_control.h"

namespace AudioFileImport {

// Why `file` cannot be imported as audio, translated, with the file's path on a line of its own; empty when one
// of the basic audio formats reads it and a WAV file holds all the sound its header announces.
juce::String Refusal(const juce::File& file);

// A new audio track after the last one holding `file`, or a warning saying why not; true when it was added.
bool AddTrack(ITrackControl& tracks, MessageBoxes& boxes, const juce::File& file);
// `file` as an event of audio track `index` at `offset` seconds, or a warning saying why not; true when added.
bool AddEvent(ITrackControl& tracks, MessageBoxes& boxes, int index, const juce::File& file, double offset);

}  // namespace AudioFileImport
