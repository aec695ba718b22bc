#include "app/document/host_tags.h"
#include "app/services/application_version.h"
#include "standalone/shell/main_component.h"

// The project tree's version stamp and the track list's load; the transport, tracks and view are written by the
// project writer.

juce::ValueTree MainComponent::CreateProjectInformation() const {
  juce::ValueTree project(TAG_HOST_ROOT);
  project.setProperty("VersionOfAppFileSaved", APPLICATION_VERSION, nullptr);
  return project;
}

void MainComponent::LoadStateInformation(const juce::ValueTree& tree, const juce::String& projectPath,
                                         std::function<void(bool loaded)> done) {
  const bool loaded = audio_controller_ != nullptr && tree.hasType(TAG_HOST_ROOT);
  if (loaded) {
    audio_controller_->LoadStateInformation(tree, -1, juce::File(projectPath).getParentDirectory().getFullPathName());
  }
  if (done) done(loaded);
}
