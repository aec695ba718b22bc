#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <juce_gui_extra/juce_gui_extra.h>

#include "app/services/speaker_control.h"
#include "app/services/voice_catalogue.h"

// The speaker's `name` laid out in `area` as the picker shows it: bottom-left, on up to three lines broken between
// words, in the largest height up to `font`'s at which every word fits its line (squeezed to no less than 85 % of
// its width); only a name that fits at no height from 9 px up ends in an ellipsis.
juce::GlyphArrangement ArrangeSpeakerName(const juce::Font& font, const juce::String& name,
                                          juce::Rectangle<float> area);

// A track's voice picker: shows the chosen voice as its speaker's picture and name, and opens a menu with one
// row per speaker and a sub-menu of that speaker's versions. Until a voice is chosen a bubble explains how to
// download one. Message thread only.
class SpeakerSelectionBox : public juce::Component, public juce::SettableTooltipClient, public juce::Timer {
 public:
  // `speakerType` picks the speakers listed (1 singing voices), `voiceRoot` is the folder of installed voices,
  // `font` the font of the speaker's name.
  SpeakerSelectionBox(ISpeakerControl& speakerControl, int speakerType, const juce::File& voiceRoot,
                      const juce::Font& font, const std::vector<SpeakerInformation_V2>& speakers,
                      const std::optional<VoiceInformation_V2>& selectedVoice);
  ~SpeakerSelectionBox() override;

  // Takes a copy of `speakers`, drops the cached picture and asks for the pictures of this type's speakers
  // that are not in their folders yet.
  void InitializeSpeakerList(const std::vector<SpeakerInformation_V2>& speakers);
  // Takes a new list as InitializeSpeakerList does; with no voice chosen, asks for the first installed version
  // of this type's speakers that this editor can use, in list order. When none qualifies, the hint is shown
  // while the picker is on screen.
  void UpdateSpeakerList(const std::vector<SpeakerInformation_V2>& speakers);
  // Makes `voice` the chosen one (none when empty) and answers whether one was given. An equal voice keeps the
  // cached picture.
  bool UpdateSelectedVoice(std::optional<VoiceInformation_V2> voice);
  // The menu of speakers and versions, as ShowSpeakerList shows it.
  juce::PopupMenu BuildSpeakerMenu();
  // Where the menu opens: inside the nearest plug-in editor, else the top-level component, below the picker.
  juce::PopupMenu::Options GetMenuOptions();
  // Closes open menus and opens the speaker menu under the picker.
  virtual void ShowSpeakerList();
  // Shows the hint on downloading voices, pointing at the picker, in place of an earlier one.
  void ShowBubbleMessage();

  // Sets or clears the chosen voice; the cached picture goes with the old one.
  void SetSelectedVoice(const std::optional<VoiceInformation_V2>& voice);
  const std::optional<VoiceInformation_V2>& GetSelectedVoice() const { return selected_voice_; }
  const std::vector<SpeakerInformation_V2>& GetSpeakerList() const { return speaker_list_; }
  bool HasCachedPicture() const { return speaker_picture_ != nullptr; }
  juce::BubbleMessageComponent* GetBubble() const { return bubble_.get(); }

  void paint(juce::Graphics& g) override;
  void mouseDown(const juce::MouseEvent& event) override;
  void lookAndFeelChanged() override;
  void timerCallback() override;

 protected:
  // Closes every open popup menu of the program.
  virtual void CloseMenus();

 private:
  // The row action of `voice`: closes the menus and asks for the voice; a refusal empties the picker.
  void ChooseVoice(const VoiceInformation_V2& voice);
  void PaintSelected(juce::Graphics& g, const SpeakerInformation_V2& speaker);
  // The component the menu and the bubble belong to: the nearest plug-in editor, else the top-level one.
  juce::Component* HostComponent();

  ISpeakerControl& speaker_control_;
  const int speaker_type_;
  const juce::File voice_root_;
  std::unique_ptr<juce::BubbleMessageComponent> bubble_;
  std::vector<SpeakerInformation_V2> speaker_list_;
  std::optional<VoiceInformation_V2> selected_voice_;
  std::unique_ptr<juce::Drawable> speaker_picture_;
  const int picture_width_ = 100;
  const int row_height_ = 58;
  const juce::Font font_;
};
