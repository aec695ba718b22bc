#pragma once

// The settings dialogs of the one-track exports: the track to export and the destination file, and for the
// mobile project also one audio clip or none. The dialog ends with 1 (OK) or 0 (Cancel); the caller then reads
// the chosen rows and the path. Message thread only.

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/message_boxes.h"

class TrackDataExportSettingComponent : public juce::Component {
 public:
  // Radio group of the track toggles.
  static constexpr int TRACK_RADIO_GROUP = 54321;

  // `extensions` without the dot, the first the default; one toggle per track name, the first on. The proposed
  // destination is the first track's name with the first extension in the remembered chooser folder. The chooser
  // goes to `boxes`, which must outlive the dialog.
  TrackDataExportSettingComponent(const juce::StringArray& extensions, const std::vector<juce::String>& trackNames,
                                  MessageBoxes& boxes);

  // Title, content not owned by the window, look-and-feel colour 15 behind it, no escape key, the framework's
  // title bar, fixed size, centred around `centreAround`.
  static void InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                                      juce::Component* content, juce::Component* centreAround);

  // The position of the first track toggle that is on; 0 when none is.
  int GetExportTrackIndex() const;
  // The destination as the path field shows it.
  juce::String GetFilePath() const { return file_path_label_->getText(); }

  // The browse button's action: a save chooser at the shown path; a pick is shown with the default extension
  // added where it carries none of the extensions, its folder remembered, and OK no longer asks.
  void ShowChooser();
  // Ends the enclosing dialog with `result`. OK first asks before replacing an existing file unless the path
  // came from the chooser; the answer (1 OK, 0 Cancel) ends the dialog then.
  void Exit(int result);

  void paint(juce::Graphics& g) override;
  void resized() override;

  // The question before an existing file is replaced: the system's OK/Cancel warning box tied to the dialog;
  // `answered` hears 1 for OK and 0 for Cancel. Tests answer it themselves.
  std::function<void(const juce::String& title, const juce::String& text, std::function<void(int)> answered)>
      ask_to_replace;

  const std::vector<std::unique_ptr<juce::ToggleButton>>& GetTrackButtons() const { return track_buttons_; }
  juce::Button& GetBrowseButton() { return *browse_button_; }
  juce::Label& GetFilePathLabel() { return *file_path_label_; }
  juce::TextButton& GetOkButton() { return ok_button_; }
  juce::TextButton& GetCancelButton() { return cancel_button_; }

 protected:
  static constexpr int MARGIN = 15;
  static constexpr int ROW_HEIGHT = 30;
  static constexpr int LIST_TOP = 120;
  static constexpr int HEADING_BAND = 45;

  // The twin's constructor: `trackHeading` over the track list, `extraHeight` for what follows the list.
  TrackDataExportSettingComponent(const juce::StringArray& extensions, const std::vector<juce::String>& trackNames,
                                  MessageBoxes& boxes, const juce::String& trackHeading, int extraHeight);

  // A heading across the dialog in row `top`.
  void PaintHeading(juce::Graphics& g, const juce::String& text, int top) const;
  // Lays out `buttons` as rows of 30 from `top`.
  void PlaceToggles(const std::vector<std::unique_ptr<juce::ToggleButton>>& buttons, int top) const;
  // A visible toggle per text in radio group `group`, the first on.
  void AddToggles(std::vector<std::unique_ptr<juce::ToggleButton>>& buttons, const std::vector<juce::String>& texts,
                  int group);
  int TrackListBottom() const { return LIST_TOP + ROW_HEIGHT * static_cast<int>(track_buttons_.size()); }

 private:
  // Whether `file` carries one of the extensions, in any case.
  bool HasOneOfTheExtensions(const juce::File& file) const;

  juce::StringArray extensions_;
  std::vector<std::unique_ptr<juce::ToggleButton>> track_buttons_;
  std::unique_ptr<juce::Button> browse_button_;
  std::unique_ptr<juce::Label> file_path_label_;
  std::unique_ptr<juce::FileChooser> chooser_;
  bool need_to_confirm_overwrite_ = true;
  juce::TextButton ok_button_;
  juce::TextButton cancel_button_;
  MessageBoxes& boxes_;
  juce::String track_heading_;
};

// The mobile project's dialog: song tracks, then the audio clips followed by "None".
class MobileFileExportSettingComponent : public TrackDataExportSettingComponent {
 public:
  static constexpr int AUDIO_RADIO_GROUP = 12345;

  MobileFileExportSettingComponent(const juce::StringArray& extensions, const std::vector<juce::String>& songNames,
                                   const std::vector<juce::String>& audioEventNames, MessageBoxes& boxes);

  // The position of the first clip toggle that is on, "None" left out; -1 when none is.
  int GetExportAudioEventIndex() const;

  void paint(juce::Graphics& g) override;
  void resized() override;

  // The clip toggles, "None" last.
  const std::vector<std::unique_ptr<juce::ToggleButton>>& GetAudioEventButtons() const { return audio_event_buttons_; }

 private:
  std::vector<std::unique_ptr<juce::ToggleButton>> audio_event_buttons_;
};

// `name` without path separators, so that a file named after it lies in the folder it is put in; "export" when
// nothing is left.
juce::String ExportFileNameOf(const juce::String& name);
