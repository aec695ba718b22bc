/*
 * Makes the tree that describes the open project and has saved trees loaded by a
 * ProjectStateLoader. The loader reaches the window through a host object, which shows its
 * dialogs, restores the arrangement view and updates the title. Loader and host are created at the
 * first load and kept for later ones.
 */
#include "app/document/host_tags.h"
#include "app/document/score.h"
#include "standalone/arrangement/track_panel.h"
#include "standalone/shell/main_component.h"

// The project tree of the open project, and its load with the newer-version warning and the choice of the track
// that gives tempo, time signature and key.

namespace {

// The dialogs of a project load, attached to the main component.
class ProjectLoaderHost : public ProjectStateLoader::Host {
 public:
  explicit ProjectLoaderHost(MainComponent& owner) : owner_(owner) {}

  // Returns at once; closed runs when the box is dismissed, whatever the button index, so that the
  // load can go on.
  void ShowNewerVersionWarning(const juce::String& text, std::function<void()> closed) override {
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::WarningIcon)
                                     .withTitle(TRANS("Warning"))
                                     .withMessage(text)
                                     .withButton(TRANS("OK"))
                                     .withAssociatedComponent(&owner_),
                                 [closed = std::move(closed)](int) { closed(); });
  }

  // Uses the same dialog as the QPX import, so rows count from 1 and a lower value means that none
  // was picked.
  void ChooseMarkTrack(const std::vector<juce::String>& names, std::vector<std::unique_ptr<Score>> scores,
                       std::function<void(int row)> chosen) override {
    owner_.ChooseMarkTrack(names, std::move(scores), std::move(chosen));
  }

  // Without a track panel there is no view to restore, and the saved view state is ignored.
  void LoadArrangementState(const juce::ValueTree& guiStatus) override {
    if (TrackPanel* view = owner_.GetTrackPanel()) view->LoadStateInformation(guiStatus);
  }

  void UpdateTitleBarText() override { owner_.UpdateTitleBarText(); }

 private:
  // The component owns this host, so the reference stays valid for as long as the host exists.
  MainComponent& owner_;
};

}  // namespace

ProjectStateLoader& MainComponent::ProjectLoader() {
  if (project_loader_ == nullptr) {
    // The host has to exist before the loader, which is given a reference to it.
    project_loader_host_ = std::make_unique<ProjectLoaderHost>(*this);
    project_loader_ = std::make_unique<ProjectStateLoader>(audio_controller_, *project_loader_host_);
  }
  return *project_loader_;
}

juce::ValueTree MainComponent::CreateProjectInformation() const {
  // Without a track panel, an invalid tree stands in for the view state.
  return CreateProjectTree(audio_controller_.get(), project_path_,
                           track_panel_ != nullptr ? track_panel_->CreateStateInformation() : juce::ValueTree());
}

// The path is passed in because project_path_ still names the open project until the load has
// succeeded.
void MainComponent::LoadStateInformation(const juce::ValueTree& tree, const juce::String& projectPath,
                                         std::function<void(bool loaded)> done) {
  ProjectLoader().Load(tree, projectPath, std::move(done));
}
