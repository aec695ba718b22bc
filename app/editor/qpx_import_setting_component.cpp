/*
 * Builds a radio list of the readable song tracks in a project and turns the choice into the
 * dialog's result. The constructor fills two parallel lists, toggles and project indices, which
 * Result() reads together when "Import" is pressed. The layout follows from the number of toggles.
 */
#include "app/editor/qpx_import_setting_component.h"

#include "app/editor/dialog_content.h"

namespace {

constexpr int TRACK_RADIO_GROUP = 12288;
constexpr unsigned long SONG_TRACK = 1;

}  // namespace

QPXImportSettingComponent::QPXImportSettingComponent(dwsynthesisdata::DWSynthesisDataManager& project,
                                                     bool offerTempoOption)
    : project_(project), option_offered_(offerTempoOption) {
  for (size_t i = 0; i < project_.Size(); ++i) {
    dwsynthesisdata::DWSingerData data;
    dwsynthesisdata::_TrackInfomation info{};
    // The type is tested first, so other tracks are not read at all; a song track whose data or
    // information cannot be read is left out too.
    if (project_.GetTrackType(i) != SONG_TRACK || project_.GetParameter(i, data) != 0 ||
        project_.GetTrackInfomation(i, info) != 0)
      continue;
    auto toggle = std::make_unique<juce::ToggleButton>(juce::String::fromUTF8(info.name.c_str()));
    // The shared group id makes the toggles exclusive among the children of this component.
    toggle->setRadioGroupId(TRACK_RADIO_GROUP);
    addAndMakeVisible(*toggle);
    track_toggles_.push_back(std::move(toggle));
    // Must be pushed together with the toggle: entry i here is the project index of toggle i, and
    // the two differ once a track has been skipped.
    listed_indices_.push_back(i);
  }
  // Callers only check that the project has a song track; when none could be read nothing is preselected.
  if (!track_toggles_.empty()) track_toggles_.back()->setToggleState(true, juce::dontSendNotification);

  if (option_offered_) {
    option_toggle.setButtonText(juce::translate("Load tempo, time signature and key signature"));
    option_toggle.setToggleState(true, juce::dontSendNotification);
    addAndMakeVisible(option_toggle);
  } else {
    // Stays a hidden child with its state off, so reading the toggle gives false when the option
    // was not offered.
    addChildComponent(option_toggle);
  }

  DialogContent::AddEndButton(*this, import_button_, "Import", [this] {
    // The result is taken before the callback runs, so both the callback and the dialog get the
    // same value.
    const int result = Result();
    if (on_import) on_import(result);
    return result;
  });
  DialogContent::AddEndButton(*this, cancel_button_, "Cancel", [this] {
    if (on_cancel) on_cancel();
    return 0;
  });
  // Comes last because setting the size runs resized(), which places the toggles and buttons made
  // above. Two tracks give a height of 210.
  setSize(400, 30 * static_cast<int>(track_toggles_.size()) + 150);
}

void QPXImportSettingComponent::InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options,
                                                        const juce::String& title, juce::Component* content,
                                                        juce::Component* centreAround) {
  DialogContent::InitializeLaunchOptions(options, title, content, centreAround);
}

int QPXImportSettingComponent::Result() const {
  // The added 1 keeps 0 free for "Cancel": with project tracks 0 and 2 listed, choosing the second
  // returns 3.
  for (size_t i = 0; i < track_toggles_.size(); ++i)
    if (track_toggles_[i]->getToggleState()) return static_cast<int>(listed_indices_[i]) + 1;
  return 0;
}

void QPXImportSettingComponent::paint(juce::Graphics& g) {
  DialogContent::DrawHeading(g, *this, juce::translate("Track to load"), {15, 15, getWidth() - 30, 30});
}

void QPXImportSettingComponent::resized() {
  const int w = getWidth();
  const int n = static_cast<int>(track_toggles_.size());
  for (int i = 0; i < n; ++i) track_toggles_[static_cast<size_t>(i)]->setBounds(30, 45 + 30 * i, w - 60, 30);
  // With two tracks the last toggle ends at 105 and the option starts at 120, a gap of 15 pixels.
  if (option_offered_) option_toggle.setBounds(30, 30 * n + 60, w - 60, 30);
  DialogContent::PlaceImportAndCancel(import_button_, cancel_button_, w, getHeight());
}
