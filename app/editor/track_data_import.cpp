#include "app/editor/track_data_import.h"

#include <utility>

#include "app/document/common_utilities.h"
#include "app/document/singer_tags.h"
#include "app/editor/song_file_reading.h"
#include "app/services/application_version.h"

namespace TrackDataImport {

juce::ValueTree Read(SingerTrackRuntime& runtime, const juce::String& path, MessageBoxes& boxes,
                     juce::Component* parent) {
  juce::ValueTree tree;
  if (const juce::String reason = SongFileReading::ReadTrackData(path, tree); reason.isNotEmpty()) {
    runtime.AddBreadcrumb(true, "SetStateInformation: unreadable track-data file");
    boxes.ShowWarningThen(juce::translate("Error"), reason, parent, {});
    return {};
  }
  return tree;
}

juce::ValueTree Read(SingerTrackRuntime& runtime, juce::InputStream& input, MessageBoxes& boxes,
                     juce::Component* parent) {
  juce::ValueTree tree = SongFileReading::ReadTrackState(input);
  if (!tree.isValid()) {
    // Nothing of the track or the editor changes for a stream that holds no track state or is too long for one.
    runtime.AddBreadcrumb(true, "SetStateInformation: not a state");
    boxes.ShowWarningThen(juce::translate("Error"), juce::translate("Failed to load the track data file."), parent,
                          {});
  }
  return tree;
}

void AfterVersionCheck(const juce::ValueTree& tree, const juce::String& appVersion, MessageBoxes& boxes,
                       juce::Component* parent, std::function<void()> import) {
  const juce::var* version = tree.getPropertyPointer(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED);
  if (version == nullptr || CommonUtilities::CompareVersionNumber(appVersion, version->toString()) >= 0) {
    import();
    return;
  }
  const juce::String text =
      juce::translate("This file was created with a newer version of Arvelle (XXX) and some information may not be "
                      "loaded correctly.\nPlease get the latest version of Arvelle from the website.")
          .replace("XXX", version->toString());
  boxes.ShowWarningThen(juce::translate("Warning"), text, parent, std::move(import));
}

void AfterVersionCheck(SingerTrackRuntime& runtime, const juce::ValueTree& tree, MessageBoxes& boxes,
                       juce::Component* parent, std::function<void()> import) {
  juce::WeakReference<SingerTrackRuntime> self(&runtime);
  AfterVersionCheck(tree, APPLICATION_VERSION, boxes, parent, [self, import = std::move(import)] {
    if (self.get() != nullptr) import();
  });
}

}  // namespace TrackDataImport
