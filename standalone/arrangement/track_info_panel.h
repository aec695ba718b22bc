#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/solo_mute_button.h"
#include "app/editor/track_sliders.h"
#include "app/editor_foundation/status_bar.h"
#include "app/services/message_boxes.h"
#include "app/services/speaker_control.h"
#include "app/services/speaker_data_download_manager.h"
#include "app/services/speaker_selection_box.h"
#include "app/services/voice_catalogue.h"
#include "standalone/audio/track_control.h"

// The header of one track in the arrangement's track list: number, voice picker (singer tracks) or a note
// placeholder (audio tracks), name, mute and solo, freeze (singer tracks), volume and pan. Every control acts at
// once on the engine through ITrackControl, addressed by the track's index; the header keeps no track state of
// its own and re-reads the engine in UpdateTrackInfo. For its voice picker the header is the ISpeakerControl.
// Message thread only.
class TrackInfoPanel : public juce::Component,
                       public juce::Button::Listener,
                       public juce::Label::Listener,
                       public juce::Slider::Listener,
                       public ISpeakerControl,
                       public juce::Timer {
 public:
  // The freeze switch: a rounded button in its background colours with the freeze image over it.
  class FreezeButton : public juce::DrawableButton {
   public:
    FreezeButton();
    void paint(juce::Graphics& g) override;
  };

  // Period of the freeze progress poll.
  static constexpr int kFreezePollMs = 150;

  // Menu item ids of the track menu.
  enum MenuItem { kAddSongTrack = 1, kAddAudioTrack, kDuplicateTrack, kRemoveTrack };

  // `boxes` shows the track menu, the freeze progress window and the unlock question.
  TrackInfoPanel(int index, ITrackControl& control, const std::vector<SpeakerInformation_V2>& speakers,
                 SpeakerDataDownloadManager& manager, MessageBoxes& boxes);
  ~TrackInfoPanel() override;

  // Re-reads the track from the engine and shows it; opens the voice list when the picker was just pressed.
  void UpdateTrackInfo();
  // Tooltip, colour and image of the freeze switch from the look and feel.
  void UpdateLookAndFeel();
  // The two halves of the freeze switch's click: start rendering with a progress window, or ask to unlock.
  void StartFreezing();
  void Unlock();

  int GetIndex() const { return index_; }
  bool IsSelected() const { return is_selected_; }
  double GetFreezeProgress() const { return freeze_progress_; }
  bool IsFreezeWindowOpen() const { return freeze_alert_ != nullptr && freeze_alert_->IsOpen(); }

  juce::Label& GetNameLabel() { return *name_label_; }
  juce::Label& GetVolumeLabel() { return *volume_label_; }
  juce::Label& GetPanLabel() { return *pan_label_; }
  SoloMuteButton& GetSoloButton() { return *solo_button_; }
  SoloMuteButton& GetMuteButton() { return *mute_button_; }
  FreezeButton* GetFreezeButton() { return freeze_button_.get(); }
  VolumeSlider& GetVolumeSlider() { return *volume_slider_; }
  PanSlider& GetPanSlider() { return *pan_slider_; }
  SpeakerSelectionBox* GetSpeakerSelectionBox() { return speaker_selection_box_.get(); }

  // The header's track menu, as a right-click shows it, and what choosing item `id` of it does for track `index`.
  static juce::PopupMenu BuildTrackMenu();
  static void PerformTrackMenuItem(ITrackControl& control, int index, int id);

  void mouseDown(const juce::MouseEvent& event) override;
  void mouseUp(const juce::MouseEvent& event) override;
  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;
  void paintOverChildren(juce::Graphics& g) override;
  void resized() override;
  void buttonClicked(juce::Button* button) override;
  void labelTextChanged(juce::Label* label) override;
  void sliderValueChanged(juce::Slider* slider) override;

  void StartDownloadingVoice(const VoiceInformation_V2& voice) override;
  bool ChangeVoice(const VoiceInformation_V2& voice) override;
  bool IsVoiceDownloading(const VoiceInformation_V2& voice) const override;
  int GetVoiceDownloadProgress(const VoiceInformation_V2& voice) const override;
  void StartDownloadingImage(const juce::URL& url, const SpeakerInformation_V2& speaker) override;
  void DeleteVoiceFile(const VoiceInformation_V2& voice) override;
  std::map<juce::Uuid, juce::File> GetAllSelectedVoicesMap() const override;

  void timerCallback() override;

 private:
  // The track's record; the defaults (empty singer track at 0 dB, centre) when the engine has none.
  ITrackControl::TrackInfo ReadTrackInfo() const;
  void ShowTrackInfo(const ITrackControl::TrackInfo& info);
  void OnFreezeClicked();
  void SendStatus(StatusBar::MessageType type, const juce::String& text);
  // After a voice was deleted: the first installed voice this version may use, loaded into the track.
  void SelectFirstUsableVoice();

  int index_;
  ITrackControl& track_control_;
  SpeakerDataDownloadManager& download_manager_;
  MessageBoxes& message_boxes_;
  bool is_selected_ = false;
  double pan_at_drag_start_ = 0.0;
  double volume_at_drag_start_ = 0.0;
  std::unique_ptr<juce::Label> name_label_;
  std::unique_ptr<juce::Label> volume_label_;
  std::unique_ptr<juce::Label> pan_label_;
  std::unique_ptr<SoloMuteButton> solo_button_;
  std::unique_ptr<SoloMuteButton> mute_button_;
  std::unique_ptr<FreezeButton> freeze_button_;
  std::unique_ptr<VolumeSlider> volume_slider_;
  std::unique_ptr<PanSlider> pan_slider_;
  std::unique_ptr<SpeakerSelectionBox> speaker_selection_box_;
  std::vector<SpeakerInformation_V2> speakers_;
  std::unique_ptr<MessageBoxes::ProgressWindow> freeze_alert_;
  double freeze_progress_ = 0.0;
  bool show_list_on_update_ = false;
};
