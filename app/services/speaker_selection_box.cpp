/*
 * Shows the chosen voice as its speaker's picture and name, and offers others in a menu of
 * speakers with a sub-menu of versions. A click builds the menu afresh; a version's action reaches
 * ChooseVoice(), which asks the owner through speaker_control_ to change the voice. In the other
 * direction, UpdateSpeakerList() and UpdateSelectedVoice() bring in new lists and selections.
 * speaker_picture_ is a cache filled while painting, so a change of list or selection has to reset
 * it. ChangeVoice() may destroy the picker, so its callers test a SafePointer before touching
 * members again.
 */
#include "app/services/speaker_selection_box.h"

#include <algorithm>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/document/common_utilities.h"
#include "app/services/config.h"
#include "app/services/speaker_item_component.h"
#include "app/services/speaker_picture.h"
#include "app/services/voice_item_component.h"

namespace {

// The timer repeats at this interval, as timerCallback() keeps it running until the picker is on
// screen.
constexpr int kHintDelayMs = 3;
constexpr int kBubbleFadeOutMs = 150;

const juce::RectanglePlacement kShrinkCentred(juce::RectanglePlacement::centred |
                                              juce::RectanglePlacement::onlyReduceInSize);

// The drop-down chevron at the bottom right of `area`, with a halo when `halo` is not transparent.
void DrawChevron(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour line, juce::Colour halo,
                 bool enabled) {
  const float cw = std::min(area.getWidth(), 15.0f);
  const float ch = std::min(area.getHeight(), 15.0f);
  const float r = area.getRight();
  const float cy = area.getBottom() - ch / 2.0f;
  juce::Path chevron;
  chevron.startNewSubPath(r - cw + 3.0f, cy - 2.0f);
  chevron.lineTo(r - cw / 2.0f, cy + 3.0f);
  chevron.lineTo(r - 3.0f, cy - 2.0f);
  const float alpha = enabled ? 0.9f : 0.2f;
  if (!halo.isTransparent()) {
    g.setColour(halo.withAlpha(alpha));
    g.strokePath(chevron, juce::PathStrokeType(3.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
  }
  g.setColour(line.withAlpha(alpha));
  g.strokePath(chevron, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

constexpr int kMaxNameLines = 3;
constexpr float kMinNameHeight = 9.0f;
// Names may be squeezed to this share of their width, so an area 85 wide takes lines that measure
// up to 100.
constexpr float kMinNameScale = 0.85f;

// `words` broken greedily into lines no wider than `width` at `font`; empty when a word alone is wider or more
// than kMaxNameLines lines are needed.
std::vector<juce::String> BreakIntoLines(const juce::Font& font, const juce::StringArray& words, float width) {
  std::vector<juce::String> lines;
  for (const juce::String& word : words) {
    // The word may still fit in a smaller font, so ArrangeSpeakerName() answers an empty result by
    // trying the next height.
    if (font.getStringWidthFloat(word) > width) return {};
    if (!lines.empty() && font.getStringWidthFloat(lines.back() + " " + word) <= width) {
      lines.back() += " " + word;
      continue;
    }
    if (static_cast<int>(lines.size()) == kMaxNameLines) return {};
    lines.push_back(word);
  }
  return lines;
}

// Whether some singer uses the voice: its file under `root` is one of the map's, ignoring case.
bool IsVoiceInUse(const VoiceInformation_V2& voice, const juce::File& root,
                  const std::map<juce::Uuid, juce::File>& voicesInUse) {
  const juce::File folder = voice.GetVoiceDir(root);
  // getChildFile() follows ".." and absolute paths, so a name that is not a single component could
  // lead outside the voice's folder.
  if (folder == juce::File() || !CommonUtilities::IsSinglePathComponent(voice.name)) return false;
  const juce::String path = folder.getChildFile(voice.name).getFullPathName();
  return std::any_of(voicesInUse.begin(), voicesInUse.end(),
                     [&path](const auto& entry) { return entry.second.getFullPathName().equalsIgnoreCase(path); });
}

}  // namespace

// Tries heights from the font's own down to kMinNameHeight in steps of 0.5 and takes the first at
// which the broken lines fit the area in both directions. A blank name or an empty area gives no
// glyphs.
juce::GlyphArrangement ArrangeSpeakerName(const juce::Font& font, const juce::String& name,
                                          juce::Rectangle<float> area) {
  juce::GlyphArrangement glyphs;
  const juce::StringArray words = juce::StringArray::fromTokens(name, " \t\r\n", "");
  if (words.isEmpty() || area.isEmpty()) return glyphs;
  for (float height = font.getHeight(); height >= kMinNameHeight; height -= 0.5f) {
    const juce::Font sized = font.withHeight(height);
    const std::vector<juce::String> lines = BreakIntoLines(sized, words, area.getWidth() / kMinNameScale);
    const float lineHeight = sized.getHeight();
    if (lines.empty() || lineHeight * static_cast<float>(lines.size()) > area.getHeight()) continue;
    // Stacks the lines against the bottom edge: two lines of 12 in an area 40 high start 16 below
    // its top.
    float y = area.getBottom() - lineHeight * static_cast<float>(lines.size());
    for (const juce::String& line : lines) {
      glyphs.addFittedText(sized, line, area.getX(), y, area.getWidth(), lineHeight, juce::Justification::bottomLeft,
                           1, kMinNameScale);
      y += lineHeight;
    }
    return glyphs;
  }
  // No height fitted, or the font was below kMinNameHeight from the start: the whole name goes on
  // one line, shortened if need be. A font of 20 gets height 12 in an area 12 high, but 9 in one
  // only 6 high.
  glyphs.addFittedText(font.withHeight(std::min(font.getHeight(), std::max(area.getHeight(), kMinNameHeight))),
                       words.joinIntoString(" "), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                       juce::Justification::bottomLeft, 1, kMinNameScale);
  return glyphs;
}

SpeakerSelectionBox::SpeakerSelectionBox(ISpeakerControl& speakerControl, int speakerType,
                                         const juce::File& voiceRoot, const juce::Font& font,
                                         const std::vector<SpeakerInformation_V2>& speakers,
                                         const std::optional<VoiceInformation_V2>& selectedVoice)
    : speaker_control_(speakerControl),
      speaker_type_(speakerType),
      voice_root_(voiceRoot),
      selected_voice_(selectedVoice),
      font_(font) {
  setTooltip(TRANS("Select Voice"));
  InitializeSpeakerList(speakers);
  // InitializeSpeakerList() does not choose a voice, so a picker created without one waits for the
  // timer to show the hint once it is visible.
  if (!selected_voice_) startTimer(kHintDelayMs);
}

SpeakerSelectionBox::~SpeakerSelectionBox() { stopTimer(); }

void SpeakerSelectionBox::CloseMenus() { juce::PopupMenu::dismissAllActiveMenus(); }

void SpeakerSelectionBox::InitializeSpeakerList(const std::vector<SpeakerInformation_V2>& speakers) {
  // Open menus go first, as their rows were built from the list about to be replaced.
  CloseMenus();
  if (&speakers != &speaker_list_) speaker_list_ = speakers;
  speaker_picture_.reset();
  for (const SpeakerInformation_V2& speaker : speaker_list_) {
    if (speaker.type != speaker_type_ || speaker.image.isEmpty()) continue;
    const juce::File picture = GetSpeakerPictureFile(voice_root_, speaker);
    if (picture == juce::File()) continue;
    // A folder at the picture's path counts as missing too. Each refresh asks again for pictures
    // that are not on disk yet.
    if (!picture.exists() || picture.isDirectory()) {
      speaker_control_.StartDownloadingImage(juce::URL(speaker.image), speaker);
    }
  }
  repaint();
}

// With nothing selected, tries the first voice in list order that the menu would enable as well.
// If the owner refuses it, the search ends there and later voices are not tried. An existing
// selection is kept even when the new list lacks it.
void SpeakerSelectionBox::UpdateSpeakerList(const std::vector<SpeakerInformation_V2>& speakers) {
  InitializeSpeakerList(speakers);
  if (selected_voice_) return;
  // Only this type's speakers: the owner refuses a voice of another kind.
  for (const SpeakerInformation_V2& speaker : speaker_list_) {
    if (speaker.type != speaker_type_) continue;
    for (const VoiceInformation_V2& voice : speaker.voices) {
      if (!voice.IsSelectable(speaker_type_) || !VoiceItemComponent::IsUsableByThisEditor(voice)) continue;
      // Set before ChangeVoice(), so that a call back into the picker finds the voice selected:
      // UpdateSelectedVoice() with the same voice then returns early.
      selected_voice_ = voice;
      // The owner may rebuild its pickers while it changes the voice.
      const juce::Component::SafePointer<SpeakerSelectionBox> self(this);
      const bool changed = speaker_control_.ChangeVoice(voice);
      if (self == nullptr) return;
      if (!changed) {
        speaker_picture_.reset();
        selected_voice_.reset();
      }
      repaint();
      return;
    }
  }
  if (isShowing()) ShowBubbleMessage();
}

// Returns whether the picker now holds a voice: passing none clears the selection and gives false.
// The voice already held gives true and keeps its loaded picture. The owner is not told of the
// change.
bool SpeakerSelectionBox::UpdateSelectedVoice(std::optional<VoiceInformation_V2> voice) {
  if (voice && selected_voice_ && selected_voice_->Equals(*voice)) return true;
  const bool given = voice.has_value();
  SetSelectedVoice(std::move(voice));
  return given;
}

void SpeakerSelectionBox::SetSelectedVoice(const std::optional<VoiceInformation_V2>& voice) {
  selected_voice_ = voice;
  speaker_picture_.reset();
  repaint();
}

juce::PopupMenu SpeakerSelectionBox::BuildSpeakerMenu() {
  const std::map<juce::Uuid, juce::File> voicesInUse = speaker_control_.GetAllSelectedVoicesMap();
  const juce::String displayLanguage = Config::GetInstance().GetDisplayLanguage();
  juce::PopupMenu menu;
  for (const SpeakerInformation_V2& speaker : speaker_list_) {
    if (speaker.type != speaker_type_) continue;
    juce::PopupMenu versions;
    bool holdsSelection = false;
    // Walks the voices from the back, so the last one in the list heads the sub-menu.
    for (auto voice = speaker.voices.rbegin(); voice != speaker.voices.rend(); ++voice) {
      juce::PopupMenu::Item item(voice->version);
      item.itemID = -1;  // no result: the action does the work
      item.isTicked = selected_voice_ && selected_voice_->Equals(*voice);
      holdsSelection = holdsSelection || item.isTicked;
      item.customComponent =
          new VoiceItemComponent(speaker_control_, speaker_control_.IsVoiceDownloading(*voice),
                                 IsVoiceInUse(*voice, voice_root_, voicesInUse), *voice, font_.getTypefaceStyle());
      item.isEnabled = voice->IsSelectable(speaker_type_) && VoiceItemComponent::IsUsableByThisEditor(*voice);
      // By the time the item is chosen the picker may be gone or its list replaced, hence the safe
      // pointer and the copy of the voice.
      item.action = [picker = juce::Component::SafePointer<SpeakerSelectionBox>(this), chosen = *voice] {
        if (picker != nullptr) picker->ChooseVoice(chosen);
      };
      versions.addItem(std::move(item));
    }
    juce::PopupMenu::Item item(speaker.name);
    item.customComponent = new SpeakerItemComponent(displayLanguage, speaker.language, speaker.locale_infos,
                                                    picture_width_, row_height_);
    item.subMenu = std::make_unique<juce::PopupMenu>(std::move(versions));
    // Read from disk at each opening; a null result makes the row paint the placeholder.
    item.image = LoadSpeakerPicture(GetSpeakerPictureFile(voice_root_, speaker));
    item.isTicked = holdsSelection;
    menu.addItem(std::move(item));
  }
  return menu;
}

void SpeakerSelectionBox::ShowSpeakerList() {
  CloseMenus();
  juce::PopupMenu menu = BuildSpeakerMenu();
  menu.showMenuAsync(GetMenuOptions());
}

juce::PopupMenu::Options SpeakerSelectionBox::GetMenuOptions() {
  return juce::PopupMenu::Options().withParentComponent(HostComponent()).withTargetComponent(this);
}

void SpeakerSelectionBox::ChooseVoice(const VoiceInformation_V2& voice) {
  CloseMenus();
  // The owner may rebuild its pickers while it changes the voice.
  const juce::Component::SafePointer<SpeakerSelectionBox> self(this);
  // The call has to come before the test of self, as the picker may die during it. On success this
  // method stores no selection itself; a refusal clears the old one.
  if (speaker_control_.ChangeVoice(voice) || self == nullptr) return;
  SetSelectedVoice(std::nullopt);
}

// Outside a plug-in editor this is the topmost parent, or the picker itself when it has none, so
// the result is not null.
juce::Component* SpeakerSelectionBox::HostComponent() {
  if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>()) return editor;
  return getTopLevelComponent();
}

void SpeakerSelectionBox::ShowBubbleMessage() {
  juce::Component* host = HostComponent();
  bubble_.reset();
  bubble_ = std::make_unique<juce::BubbleMessageComponent>(kBubbleFadeOutMs);
  host->addChildComponent(*bubble_);

  juce::AttributedString text;
  text.append(TRANS("Press the Download button in the list of voice libraries to download the voice library.") +
                  "\n" +
                  TRANS("If the downloaded voice library fails to load, press the Delete button to delete the voice "
                        "library and then try downloading it again."),
              getLookAndFeel().findColour(juce::TextButton::textColourOffId));
  text.setJustification(juce::Justification::centredLeft);
  text.setWordWrap(juce::AttributedString::byWord);
  // Beside the picker, never above or below it, where it would cover the rest of the track header.
  bubble_->setAllowedPlacement(juce::BubbleComponent::right | juce::BubbleComponent::left);
  // Zero milliseconds means no timeout: the bubble stays until a mouse click. The final false
  // leaves its deletion to bubble_.
  bubble_->showAt(this, text, 0, true, false);
}

void SpeakerSelectionBox::mouseDown(const juce::MouseEvent& event) {
  if (event.mods.isRightButtonDown() || event.mods.isCtrlDown()) return;
  if (!isEnabled() || event.eventComponent != this) return;
  ShowSpeakerList();
}

// The tooltip is stored as translated text, so it has to be fetched again.
void SpeakerSelectionBox::lookAndFeelChanged() { setTooltip(TRANS("Select Voice")); }

void SpeakerSelectionBox::timerCallback() {
  if (!isShowing()) return;
  stopTimer();
  if (!selected_voice_) ShowBubbleMessage();
}

void SpeakerSelectionBox::paint(juce::Graphics& g) {
  juce::LookAndFeel& lf = getLookAndFeel();
  g.setColour(lf.findColour(juce::ComboBox::backgroundColourId));
  g.drawRect(getLocalBounds(), 2);

  if (selected_voice_) {
    for (const SpeakerInformation_V2& speaker : speaker_list_) {
      for (const VoiceInformation_V2& voice : speaker.voices) {
        if (!voice.Equals(*selected_voice_)) continue;
        PaintSelected(g, speaker);
        return;
      }
    }
  }

  // Also reached when the selected voice is not in speaker_list_. The fill still uses the
  // background colour set at the top.
  const juce::Rectangle<int> area(4, 4, std::max(getWidth() - 8, 0), std::max(getHeight() - 8, 0));
  g.fillRect(area);
  DrawChevron(g, area.toFloat(), lf.findColour(juce::ComboBox::arrowColourId), juce::Colours::transparentBlack,
              isEnabled());
  g.setColour(lf.findColour(juce::ComboBox::textColourId));
  g.setFont(font_);
  g.drawFittedText(speaker_list_.empty() ? TRANS("(Not available)") : TRANS("Select Voice"), area,
                   juce::Justification::centred, 3);
}

void SpeakerSelectionBox::PaintSelected(juce::Graphics& g, const SpeakerInformation_V2& speaker) {
  const int w = getWidth();
  const int h = getHeight();
  if (h <= 0) return;
  // This side margin gives the panel the picker's own proportions: 200 by 80 makes s 10 and the
  // panel 180 by 72. The check above keeps h from dividing as zero.
  const int s = (4 * w) / h;
  const juce::Rectangle<int> panel(s, 4, std::max(w - 2 * s, 0), std::max(h - 8, 0));
  g.setColour(juce::Colours::white);
  g.fillRect(juce::Rectangle<float>(static_cast<float>(s) + 0.5f, 4.5f, std::max(panel.getWidth() - 1.0f, 0.0f),
                                    std::max(panel.getHeight() - 1.0f, 0.0f)));

  // With row_height_ 60 the picker must be taller than 38 to show a picture; a lower one has just
  // the name and chevron on white.
  if (h > row_height_ / 2 + 8) {
    // A failed load leaves the pointer null, so each paint tries the file again and a picture that
    // arrives later shows at the next repaint.
    if (speaker_picture_ == nullptr) speaker_picture_ = LoadSpeakerPicture(GetSpeakerPictureFile(voice_root_, speaker));
    if (speaker_picture_ != nullptr) {
      speaker_picture_->drawWithin(g, panel.toFloat(), kShrinkCentred, 1.0f);
    } else {
      g.drawImage(MakeSpeakerPlaceholderImage(), panel.toFloat(), kShrinkCentred);
    }
  }

  const int inset = std::min(panel.getWidth(), h > row_height_ ? 10 : 4);
  // In a panel 180 wide with an inset of 10, rest is 170 and the name gets 155, which leaves the
  // last 15 pixels to the chevron.
  const int rest = panel.getWidth() - inset;
  const juce::GlyphArrangement glyphs =
      ArrangeSpeakerName(font_, speaker.name,
                         juce::Rectangle<float>(static_cast<float>(s + inset), 4.0f,
                                                static_cast<float>(rest - std::min(rest, 15)),
                                                static_cast<float>(panel.getHeight())));
  juce::Path outline;
  glyphs.createPath(outline);
  // The stroke lies half outside the letters, as a white rim of 1.5 pixels that keeps them
  // readable on dark pictures. The black fill must follow, or the stroke's inner half would eat
  // into the letters.
  g.setColour(juce::Colours::white);
  g.strokePath(outline, juce::PathStrokeType(3.0f));
  g.setColour(juce::Colours::black);
  g.fillPath(outline);

  DrawChevron(g, panel.toFloat(), juce::Colours::black, juce::Colours::white, isEnabled());
}
