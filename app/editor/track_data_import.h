#pragma once

// The warnings around a track-data import that the plug-ins' singer tracks show: an unreadable file, and a state
// that a newer version saved.

#include <functional>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/message_boxes.h"
#include "app/track/singer_track_runtime.h"

namespace TrackDataImport {

// Message thread: the track state of the track-data file at `path` (SongFileReading::ReadTrackData) or of the rest
// of `input` (SongFileReading::ReadTrackState). Invalid when it holds none, after a problem breadcrumb of
// `runtime` and an "Error" box over `parent` (may be null) that says why.
juce::ValueTree Read(SingerTrackRuntime& runtime, const juce::String& path, MessageBoxes& boxes,
                     juce::Component* parent);
juce::ValueTree Read(SingerTrackRuntime& runtime, juce::InputStream& input, MessageBoxes& boxes,
                     juce::Component* parent);

// Message thread. When `tree` was saved by a version newer than `appVersion`, `import` runs once the user has
// closed the warning shown over `parent` (may be null); otherwise it runs at once.
void AfterVersionCheck(const juce::ValueTree& tree, const juce::String& appVersion, MessageBoxes& boxes,
                       juce::Component* parent, std::function<void()> import);
// As above with this version, for the host that owns `runtime`: nothing once the runtime, and with it the host,
// is gone.
void AfterVersionCheck(SingerTrackRuntime& runtime, const juce::ValueTree& tree, MessageBoxes& boxes,
                       juce::Component* parent, std::function<void()> import);

}  // namespace TrackDataImport
