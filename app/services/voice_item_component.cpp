/*
 * Draws one voice version's row in a popup menu and keeps one of three buttons at its right end in
 * step with the row's state. Each paint takes the flags of the menu item that holds the row, turns
 * them into a ButtonRule and applies it, so a button changes with the next repaint rather than at
 * the event itself. While a download runs, a timer repaints the row, which turns the spinner and
 * asks the speaker control for the percentage again. Clicks on download and delete go to that
 * speaker control, which the row holds by reference and which must therefore outlive it.
 */
#include "app/services/voice_item_component.h"

#include <algorithm>

#include "app/services/application_version.h"
#include "app/document/common_utilities.h"
#include "app/services/config.h"
#include "app/services/web_page.h"

namespace {

constexpr int kRowBackgroundColourId = 16;
constexpr int kSpinnerColourId = 0;
constexpr int kRepaintIntervalMs = 100;
constexpr int kStandardItemHeight = 35;
constexpr int kButtonWidth = 25;

const char* const kDownloadSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M12 3V15M6 10L12 16L18 10M4 20H20" )"
    R"(fill="none" stroke="#8C8C96" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/></svg>)";
const char* const kDeleteSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M4 6H20M9 6V4H15V6M6 6L7 21H17L18 6)"
    R"(M10 10V17M14 10V17" fill="none" stroke="#8C8C96" stroke-width="2" stroke-linecap="round" )"
    R"(stroke-linejoin="round"/></svg>)";
const char* const kWebSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="#8C8C96" )"
    R"(stroke-width="1.8"><circle cx="12" cy="12" r="9"/><ellipse cx="12" cy="12" rx="4" ry="9"/>)"
    R"(<path d="M3 12H21M5 7H19M5 17H19"/></g></svg>)";

// Text that does not parse as XML gives null.
std::unique_ptr<juce::Drawable> DrawableFromSvg(const char* svg) {
  const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(svg);
  return xml != nullptr ? juce::Drawable::createFromSVG(*xml) : nullptr;
}

}  // namespace

VoiceItemComponent::VoiceItemComponent(ISpeakerControl& speakerControl, bool isDownloading, bool isInUse,
                                       const VoiceInformation_V2& voice, const juce::String& typefaceStyle)
    : is_downloading_(isDownloading),
      is_usable_(IsUsableByThisEditor(voice)),
      speaker_control_(speakerControl),
      voice_(voice),
      font_name_(typefaceStyle),
      is_in_use_(isInUse) {
  // setImages copies the drawable it is given, so the temporary may die at the end of the
  // statement.
  download_button_.setImages(DrawableFromSvg(kDownloadSvg).get());
  delete_button_.setImages(DrawableFromSvg(kDeleteSvg).get());
  web_button_.setImages(DrawableFromSvg(kWebSvg).get());
  download_button_.setTooltip(TRANS("Download Voice"));
  download_button_.onClick = [this] { DownloadClicked(); };
  delete_button_.onClick = [this] { speaker_control_.DeleteVoiceFile(voice_); };
  web_button_.onClick = [] {
    if (DEFAULT_DOWNLOAD_PAGE_URL().isNotEmpty()) {
      OpenWebPage(juce::URL(DEFAULT_DOWNLOAD_PAGE_URL()));
    }
  };
  // Added without being made visible: no button shows until the first paint has applied a rule.
  for (juce::DrawableButton* button : {&download_button_, &delete_button_, &web_button_}) addChildComponent(button);
  if (is_downloading_) startTimer(kRepaintIntervalMs);
}

VoiceItemComponent::~VoiceItemComponent() { stopTimer(); }

bool VoiceItemComponent::IsUsableByThisEditor(const VoiceInformation_V2& voice) {
  // An equal version is enough: a voice that asks for the editor's own version gives 0 and is
  // usable.
  return voice.active_after_this_version.isEmpty() ||
         CommonUtilities::CompareVersionNumber(APPLICATION_VERSION, voice.active_after_this_version) >= 0;
}

// Depends on nothing but its arguments. The branches exclude each other, so at most one button is
// visible: web for an unusable voice whatever its other flags, delete for an enabled item,
// download for a disabled one. A usable, enabled and ticked item, for example, shows the delete
// button greyed out, with the tooltip that says why.
VoiceItemComponent::ButtonRule VoiceItemComponent::GetButtonRule(bool hasItem, bool isUsable, bool isEnabled,
                                                                 bool isTicked, bool isInUse, bool isDownloading,
                                                                 const juce::String& minimumVersion) {
  ButtonRule rule;
  if (!hasItem) return rule;
  if (!isUsable) {
    rule.web_visible = true;
  } else if (isEnabled) {
    rule.delete_visible = true;
    rule.delete_enabled = !isTicked && !isInUse;
  } else {
    // During a download the button gives way to the spinner, which paints in the same corner.
    rule.download_visible = !isDownloading;
  }
  rule.delete_tooltip = isTicked || isInUse ? TRANS("Selected voice cannot be deleted") : TRANS("Delete Voice");
  if (!isUsable) {
    // The version is put in after translation, so every translated text has to keep the
    // placeholder XXX.
    rule.web_tooltip = TRANS("To use this voice, click on the button to go to the download page and update your "
                             "editor to version XXX or higher.")
                           .replace("XXX", minimumVersion);
  }
  return rule;
}

void VoiceItemComponent::ApplyButtonRule(const ButtonRule& rule) {
  download_button_.setVisible(rule.download_visible);
  delete_button_.setVisible(rule.delete_visible);
  delete_button_.setEnabled(rule.delete_enabled);
  web_button_.setVisible(rule.web_visible);
  delete_button_.setTooltip(rule.delete_tooltip);
  web_button_.setTooltip(rule.web_tooltip);
}

void VoiceItemComponent::DownloadClicked() {
  // The button shows only while a menu item holds the row.
  speaker_control_.StartDownloadingVoice(voice_);
  // The flag makes the next paint hide the button and draw the spinner; the timer brings that
  // paint about.
  is_downloading_ = true;
  startTimer(kRepaintIntervalMs);
}

void VoiceItemComponent::paint(juce::Graphics& g) { PaintRow(g, getItem(), isItemHighlighted()); }

void VoiceItemComponent::PaintRow(juce::Graphics& g, const juce::PopupMenu::Item* item, bool isHighlighted) {
  juce::LookAndFeel& lf = getLookAndFeel();
  const int w = getWidth();
  const int h = getHeight();
  if (item != nullptr) {
    g.fillAll(lf.findColour(kRowBackgroundColourId));
    // A default-constructed colour counts as "none set"; the null pointer then leaves the choice
    // to the look-and-feel.
    const juce::Colour* textColour = item->colour != juce::Colour() ? &item->colour : nullptr;
    lf.drawPopupMenuItem(g, {0, 0, w, h}, item->isSeparator, item->isEnabled, isHighlighted, item->isTicked, false,
                         item->text, item->shortcutKeyDescription, item->image.get(), textColour);
    ApplyButtonRule(GetButtonRule(true, is_usable_, item->isEnabled, item->isTicked, is_in_use_, is_downloading_,
                                  voice_.active_after_this_version));
  } else {
    // Without an item the rule is empty, which hides all buttons and clears their tooltips.
    ApplyButtonRule(GetButtonRule(false, is_usable_, false, false, is_in_use_, is_downloading_, {}));
  }

  if (!is_downloading_) return;
  // The spinner gets the last 35 pixels less a margin of 3 on each side: a row of 200 by 35 gives
  // x 168, y 3 and 29 by 29. The max calls keep a tiny row from producing negative sizes.
  const int s = std::min(w, 35);
  const juce::Rectangle<float> area(static_cast<float>(w - s + 3), 3.0f, static_cast<float>(std::max(s - 6, 0)),
                                    static_cast<float>(std::max(h - 6, 0)));
  // A tenth of a turn every 100 ms.
  const int step = static_cast<int>(juce::Time::currentTimeMillis() % 1000) / 100;
  // The angle comes from the clock, not from a counter, so extra or late repaints do not change
  // the speed. At 730 ms into a second the step is 7, which starts the arc at 252 degrees; it
  // spans 45.
  const float start = static_cast<float>(step) * juce::MathConstants<float>::twoPi / 10.0f;
  juce::Path arc;
  arc.addCentredArc(area.getCentreX(), area.getCentreY(), area.getWidth() / 2.0f, area.getHeight() / 2.0f, 0.0f,
                    start, start + juce::MathConstants<float>::pi / 4.0f, true);
  g.setColour(lf.findColour(kSpinnerColourId));
  g.strokePath(arc, juce::PathStrokeType(3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

  juce::Font font = lf.getPopupMenuFont();
  if (font_name_.isNotEmpty()) font.setTypefaceStyle(font_name_);
  font = font.withHeight(font.getHeight() - 3.0f).boldened();
  g.setFont(font);
  g.drawText(juce::String(speaker_control_.GetVoiceDownloadProgress(voice_)) + "%", area,
             juce::Justification::centred, false);
}

void VoiceItemComponent::resized() {
  // A row of 200 by 35 gives inner 190 and m 25, so the buttons lie at x 170, y 5, 25 by 25. All
  // three share these bounds because no two show together.
  const int inner = std::max(getWidth() - 10, 0);
  const int m = std::min(inner, kButtonWidth);
  const juce::Rectangle<int> bounds(inner - m + 5, 5, m, std::max(getHeight() - 10, 0));
  for (juce::DrawableButton* button : {&download_button_, &delete_button_, &web_button_}) button->setBounds(bounds);
}

void VoiceItemComponent::getIdealSize(int& idealWidth, int& idealHeight) {
  if (const juce::PopupMenu::Item* item = getItem()) {
    getLookAndFeel().getIdealPopupMenuItemSize(item->text, item->isSeparator, kStandardItemHeight, idealWidth,
                                               idealHeight);
  }
  // Room for the button beside the text: an ideal width of 120 becomes 145.
  idealWidth += kButtonWidth;
}

void VoiceItemComponent::timerCallback() { repaint(); }
