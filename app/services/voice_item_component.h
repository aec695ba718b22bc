#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/speaker_control.h"
#include "app/services/voice_catalogue.h"

// One voice version's row in the voice picker's menu: the version text with its tick, and at the right end a
// download, delete or web button, or a spinner with the download's percentage.
class VoiceItemComponent : public juce::PopupMenu::CustomComponent, public juce::Timer {
 public:
  // Which buttons a row shows, and how, for the state of its item and voice.
  struct ButtonRule {
    bool download_visible = false;
    bool delete_visible = false;
    bool delete_enabled = false;
    bool web_visible = false;
    juce::String delete_tooltip;
    juce::String web_tooltip;
  };

  VoiceItemComponent(ISpeakerControl& speakerControl, bool isDownloading, bool isInUse,
                     const VoiceInformation_V2& voice, const juce::String& typefaceStyle);
  ~VoiceItemComponent() override;

  // Whether this editor may use the voice: it asks for no version, or for one not above the editor's.
  static bool IsUsableByThisEditor(const VoiceInformation_V2& voice);
  // The buttons of a row: `hasItem` whether a menu item holds it, `isEnabled` and `isTicked` the item's flags.
  static ButtonRule GetButtonRule(bool hasItem, bool isUsable, bool isEnabled, bool isTicked, bool isInUse,
                                  bool isDownloading, const juce::String& minimumVersion);

  bool IsDownloading() const { return is_downloading_; }
  bool IsUsable() const { return is_usable_; }
  bool IsInUse() const { return is_in_use_; }
  const VoiceInformation_V2& GetVoice() const { return voice_; }

  juce::DrawableButton& GetDownloadButton() { return download_button_; }
  juce::DrawableButton& GetDeleteButton() { return delete_button_; }
  juce::DrawableButton& GetWebButton() { return web_button_; }

  void paint(juce::Graphics& g) override;
  void resized() override;
  void getIdealSize(int& idealWidth, int& idealHeight) override;
  void timerCallback() override;

  // Paints the row for `item` (highlighted or not): without an item only the download spinner, with every
  // button hidden. paint() does so for the item that holds the row.
  void PaintRow(juce::Graphics& g, const juce::PopupMenu::Item* item, bool isHighlighted);

 private:
  void ApplyButtonRule(const ButtonRule& rule);
  void DownloadClicked();

  juce::DrawableButton download_button_{"DownloadButton", juce::DrawableButton::ImageFitted};
  juce::DrawableButton delete_button_{"DeleteButton", juce::DrawableButton::ImageFitted};
  juce::DrawableButton web_button_{"WebButton", juce::DrawableButton::ImageFitted};
  bool is_downloading_;
  bool is_usable_;
  ISpeakerControl& speaker_control_;
  VoiceInformation_V2 voice_;
  juce::String font_name_;
  bool is_in_use_;
};
