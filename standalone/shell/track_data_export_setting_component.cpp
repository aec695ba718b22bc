/*
 * Builds and runs the dialogs that pick one track and a destination file, the mobile variant
 * adding a second list for an audio clip. The constructors create the controls first and size the
 * dialog afterwards, because sizing triggers the layout. Typing or browsing changes the path
 * label, which is where the destination is kept. Leaving with OK may detour through a replace
 * question; its answer and the chooser's arrive later, so those callbacks hold a safe pointer and
 * do nothing once the dialog is gone.
 */
#include "standalone/shell/track_data_export_setting_component.h"

#include <algorithm>

#include "app/editor/dialog_content.h"
#include "app/services/config.h"

namespace {

constexpr int PATH_FIELD_COLOUR = 16;
constexpr int BASE_WIDTH = 400;
constexpr int BASE_HEIGHT = 180;

// The proposed file: the first name (or "export") with the first extension, in the remembered chooser folder.
juce::String ProposedPath(const juce::StringArray& extensions, const std::vector<juce::String>& names) {
  // The track name is used only when there is an extension to go with it: {"Lead"} with {"mid",
  // "midi"} proposes Lead.mid, no names give export.mid, and no extensions give plain export.
  juce::String name = "export";
  if (!names.empty() && !extensions.isEmpty()) name = ExportFileNameOf(names.front());
  if (!extensions.isEmpty()) name << "." << extensions[0];
  return Config::GetInstance().GetChooserStartFolder().getChildFile(name).getFullPathName();
}

}  // namespace

juce::String ExportFileNameOf(const juce::String& name) {
  // Just the two separators go: "Bass/Synth" becomes BassSynth, and a name made only of slashes
  // falls back to export. A separator left in would make getChildFile step into another folder.
  const juce::String kept = name.removeCharacters("/\\");
  return kept.isEmpty() ? juce::String("export") : kept;
}

TrackDataExportSettingComponent::TrackDataExportSettingComponent(const juce::StringArray& extensions,
                                                                 const std::vector<juce::String>& trackNames,
                                                                 MessageBoxes& boxes)
    : TrackDataExportSettingComponent(extensions, trackNames, boxes, "Track", 0) {}

TrackDataExportSettingComponent::TrackDataExportSettingComponent(const juce::StringArray& extensions,
                                                                 const std::vector<juce::String>& trackNames,
                                                                 MessageBoxes& boxes, const juce::String& trackHeading,
                                                                 int extraHeight)
    : extensions_(extensions), boxes_(boxes), track_heading_(trackHeading) {
  AddToggles(track_buttons_, trackNames, TRACK_RADIO_GROUP);

  browse_button_.reset(getLookAndFeel().createFilenameComponentBrowseButton("..."));
  browse_button_->onClick = [this] { ShowChooser(); };
  addAndMakeVisible(*browse_button_);

  file_path_label_ = std::make_unique<juce::Label>("FilePathLabel", ProposedPath(extensions_, trackNames));
  file_path_label_->setColour(juce::Label::backgroundColourId, getLookAndFeel().findColour(PATH_FIELD_COLOUR));
  file_path_label_->setEditable(false, true, false);
  file_path_label_->setMinimumHorizontalScale(1.0f);
  addAndMakeVisible(*file_path_label_);

  ok_button_.setButtonText(juce::translate("OK"));
  ok_button_.onClick = [this] { Exit(1); };
  addAndMakeVisible(ok_button_);
  cancel_button_.setButtonText(juce::translate("Cancel"));
  cancel_button_.onClick = [this] { Exit(0); };
  addAndMakeVisible(cancel_button_);

  ask_to_replace = [this](const juce::String& title, const juce::String& text, std::function<void(int)> answered) {
    juce::NativeMessageBox::showOkCancelBox(juce::MessageBoxIconType::WarningIcon, title, text, this,
                                            juce::ModalCallbackFunction::create(std::move(answered)));
  };

  // Must come after the controls are made: setSize calls resized(), which dereferences the browse
  // button and the path label. Three tracks and no extra height give 180 + 3 * 30 = 270.
  setSize(BASE_WIDTH, BASE_HEIGHT + ROW_HEIGHT * static_cast<int>(track_buttons_.size()) + extraHeight);
}

void TrackDataExportSettingComponent::InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options,
                                                              const juce::String& title, juce::Component* content,
                                                              juce::Component* centreAround) {
  DialogContent::InitializeLaunchOptions(options, title, content, centreAround);
}

int TrackDataExportSettingComponent::GetExportTrackIndex() const {
  const auto on = std::find_if(track_buttons_.begin(), track_buttons_.end(),
                               [](const auto& button) { return button->getToggleState(); });
  // An empty list also yields 0, so the result is a valid index only when there are tracks.
  return on == track_buttons_.end() ? 0 : static_cast<int>(on - track_buttons_.begin());
}

bool TrackDataExportSettingComponent::HasOneOfTheExtensions(const juce::File& file) const {
  return file.hasFileExtension(extensions_.joinIntoString(";"));
}

void TrackDataExportSettingComponent::ShowChooser() {
  juce::StringArray patterns;
  for (const juce::String& extension : extensions_) patterns.add("*." + extension);
  const juce::String filter = patterns.isEmpty() ? juce::String("*") : patterns.joinIntoString(";");
  const juce::String shown = GetFilePath();
  // The label can hold typed text, while juce::File expects an absolute path; other text gives an
  // empty File as the start.
  const juce::File start = juce::File::isAbsolutePath(shown) ? juce::File(shown) : juce::File();

  const juce::Component::SafePointer<TrackDataExportSettingComponent> self(this);
  chooser_ = boxes_.ChooseFileToSave(juce::translate("Choose an export file"), start, filter,
                                     [self](const juce::File& chosen) {
                                       if (self == nullptr || chosen.getFullPathName().isEmpty()) return;
                                       Config::GetInstance().SetDefaultChooserDir(
                                           chosen.getParentDirectory().getFullPathName());
                                       juce::String path = chosen.getFullPathName();
                                       // The default extension is appended, not swapped in: with
                                       // {"mid"} a pick of song.v2 becomes song.v2.mid.
                                       if (!self->extensions_.isEmpty() && !self->HasOneOfTheExtensions(chosen))
                                         path << "." << self->extensions_[0];
                                       self->file_path_label_->setText(path, juce::sendNotification);
                                       self->need_to_confirm_overwrite_ = false;
                                     });
}

void TrackDataExportSettingComponent::Exit(int result) {
  if (result == 1 && need_to_confirm_overwrite_) {
    const juce::String path = GetFilePath();
    // Only an absolute path to an existing file raises the question; a folder or relative text
    // goes straight on to the end of the dialog.
    if (juce::File::isAbsolutePath(path) && juce::File(path).existsAsFile()) {
      const juce::Component::SafePointer<TrackDataExportSettingComponent> self(this);
      ask_to_replace(juce::translate("Confirm Save As"),
                     juce::File(path).getFileName() + " " +
                         juce::translate("already exists.\nDo you want to replace it?"),
                     [self](int answer) {
                       // The answer becomes the dialog's result, so refusing to replace closes the
                       // dialog with 0 instead of going back to it.
                       if (self != nullptr) DialogContent::EndEnclosingDialog(*self, answer);
                     });
      // The dialog stays open until the answer ends it; falling through would end it with 1 before
      // the user has replied.
      return;
    }
  }
  DialogContent::EndEnclosingDialog(*this, result);
}

void TrackDataExportSettingComponent::PaintHeading(juce::Graphics& g, const juce::String& text, int top) const {
  g.setColour(findColour(juce::Label::textColourId));
  g.setFont(juce::Font(17.0f, juce::Font::bold));
  g.drawText(text, MARGIN, top, std::max(0, getWidth() - 2 * MARGIN), ROW_HEIGHT, juce::Justification::centredLeft,
             true);
}

void TrackDataExportSettingComponent::paint(juce::Graphics& g) {
  PaintHeading(g, juce::translate("Location"), MARGIN);
  PaintHeading(g, juce::translate(track_heading_), LIST_TOP - ROW_HEIGHT);
}

void TrackDataExportSettingComponent::PlaceToggles(const std::vector<std::unique_ptr<juce::ToggleButton>>& buttons,
                                                   int top) const {
  for (const auto& button : buttons) {
    // Rows are 30 apart but toggles 26 high: from 120 the first spans 122 to 148 and the second
    // starts at 152.
    button->setBounds(2 * MARGIN, top + 2, getWidth() - 4 * MARGIN, ROW_HEIGHT - 4);
    top += ROW_HEIGHT;
  }
}

void TrackDataExportSettingComponent::AddToggles(std::vector<std::unique_ptr<juce::ToggleButton>>& buttons,
                                                 const std::vector<juce::String>& texts, int group) {
  for (const juce::String& text : texts) {
    auto& button = buttons.emplace_back(std::make_unique<juce::ToggleButton>(text));
    // Radio groups act among siblings, and both lists of the mobile dialog share this parent, so
    // their ids must differ; with one id, choosing a clip would switch off the track.
    button->setRadioGroupId(group);
    addAndMakeVisible(*button);
  }
  if (!buttons.empty()) buttons.front()->setToggleState(true, juce::dontSendNotification);
}

void TrackDataExportSettingComponent::resized() {
  juce::Rectangle<int> row(2 * MARGIN, MARGIN + ROW_HEIGHT, std::max(0, getWidth() - 4 * MARGIN), ROW_HEIGHT);
  int browseWidth = row.getWidth();
  // A text button can tell its best width; another kind of button from the look-and-feel takes the
  // full row and leaves the label no width.
  if (auto* text = dynamic_cast<juce::TextButton*>(browse_button_.get()))
    browseWidth = std::min(browseWidth, text->getBestWidthForHeight(ROW_HEIGHT));
  browse_button_->setBounds(row.removeFromRight(browseWidth));
  file_path_label_->setBounds(row);
  PlaceToggles(track_buttons_, LIST_TOP);
  DialogContent::PlaceImportAndCancel(ok_button_, cancel_button_, getWidth(), getHeight());
}

// The base constructor needs the final height up front, so the extra is worked out from the names:
// 45 for the heading and 30 for each clip and for None. Two clips give 45 + 3 * 30 = 135.
MobileFileExportSettingComponent::MobileFileExportSettingComponent(const juce::StringArray& extensions,
                                                                   const std::vector<juce::String>& songNames,
                                                                   const std::vector<juce::String>& audioEventNames,
                                                                   MessageBoxes& boxes)
    : TrackDataExportSettingComponent(extensions, songNames, boxes, "Song Track",
                                      HEADING_BAND + ROW_HEIGHT * (static_cast<int>(audioEventNames.size()) + 1)) {
  std::vector<juce::String> rows(audioEventNames);
  // None goes last, so the first clip starts on; with no clips None is the only row and starts on
  // itself.
  rows.push_back(juce::translate("None"));
  AddToggles(audio_event_buttons_, rows, AUDIO_RADIO_GROUP);
  // During base construction setSize reached only the base class's resized(), and the clip toggles
  // did not exist yet. The size does not change again, so this direct call places them.
  resized();
}

int MobileFileExportSettingComponent::GetExportAudioEventIndex() const {
  // Stops one short to skip None; the form i + 1 also keeps an empty vector from wrapping size() -
  // 1. Two clips and None check positions 0 and 1.
  for (size_t i = 0; i + 1 < audio_event_buttons_.size(); ++i)
    if (audio_event_buttons_[i]->getToggleState()) return static_cast<int>(i);
  return -1;
}

void MobileFileExportSettingComponent::paint(juce::Graphics& g) {
  TrackDataExportSettingComponent::paint(g);
  // The 15 of the margin and the row of 30 make up HEADING_BAND, where resized() starts the clip
  // toggles, so these values must change together.
  PaintHeading(g, juce::translate("Audio Event"), TrackListBottom() + MARGIN);
}

void MobileFileExportSettingComponent::resized() {
  TrackDataExportSettingComponent::resized();
  PlaceToggles(audio_event_buttons_, TrackListBottom() + HEADING_BAND);
}
