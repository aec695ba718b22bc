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
  // An open choice ends as Cancel, which loads nothing.
  ~ProjectLoaderHost() override {
    if (choice_window_ != nullptr) choice_window_->exitModalState(0);
  }

  void ShowNewerVersionWarning(const juce::String& text, std::function<void()> closed) override {
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::WarningIcon)
                                     .withTitle(TRANS("Warning"))
                                     .withMessage(text)
                                     .withButton(TRANS("OK"))
                                     .withAssociatedComponent(&owner_),
                                 [closed = std::move(closed)](int) { closed(); });
  }

  // The tracks by name in a list; OK answers the chosen row, Cancel 0.
  void ChooseMarkTrack(const std::vector<juce::String>& names, std::vector<std::unique_ptr<Score>>,
                       std::function<void(int row)> chosen) override {
    auto* window = new juce::AlertWindow(TRANS("Musical Symbol Merge Setting"),
                                         TRANS("Track to load tempo, time signature, and key signature"),
                                         juce::MessageBoxIconType::NoIcon, &owner_);
    juce::StringArray items;
    for (const juce::String& name : names) items.add(name);
    window->addComboBox("track", items);
    window->getComboBoxComponent("track")->setSelectedItemIndex(0, juce::dontSendNotification);
    window->addButton(TRANS("OK"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton(TRANS("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    const juce::Component::SafePointer<juce::AlertWindow> safe(window);
    choice_window_ = window;
    window->enterModalState(true, juce::ModalCallbackFunction::create([safe, chosen = std::move(chosen)](int result) {
                              const int row = result == 1 && safe != nullptr
                                                  ? safe->getComboBoxComponent("track")->getSelectedItemIndex() + 1
                                                  : 0;
                              chosen(row);
                            }),
                            true);
  }

  void LoadArrangementState(const juce::ValueTree& guiStatus) override {
    if (TrackPanel* view = owner_.GetTrackPanel()) view->LoadStateInformation(guiStatus);
  }

  void UpdateTitleBarText() override { owner_.UpdateTitleBarText(); }

 private:
  MainComponent& owner_;
  juce::Component::SafePointer<juce::AlertWindow> choice_window_;
};

}  // namespace

ProjectStateLoader& MainComponent::ProjectLoader() {
  if (project_loader_ == nullptr) {
    project_loader_host_ = std::make_unique<ProjectLoaderHost>(*this);
    project_loader_ = std::make_unique<ProjectStateLoader>(audio_controller_, *project_loader_host_);
  }
  return *project_loader_;
}

juce::ValueTree MainComponent::CreateProjectInformation() const {
  return CreateProjectTree(audio_controller_.get(), project_path_,
                           track_panel_ != nullptr ? track_panel_->CreateStateInformation() : juce::ValueTree());
}

void MainComponent::LoadStateInformation(const juce::ValueTree& tree, const juce::String& projectPath,
                                         std::function<void(bool loaded)> done) {
  ProjectLoader().Load(tree, projectPath, std::move(done));
}
