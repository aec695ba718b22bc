/*
 * Shows the general settings and writes each change to Config at once. The constructor sets the
 * toggles and connects all handlers, then UpdateItems supplies the translated texts and fills the
 * boxes. lookAndFeelChanged runs UpdateItems again, so a change of language reaches labels and
 * items alike. Filling a box notifies comboBoxChanged later through the message loop, and its
 * comparison with the stored value keeps such a refill from being written and announced again.
 */
#include "app/editor/general_settings_content.h"

#include "app/services/config.h"

namespace {

// Codes of the language box's items, ids from 1; the item texts are the languages' own names.
struct LanguageItem {
  // Compared with the language kept in Config and written back to it, so it must stay stable,
  // whereas `name` is only shown.
  const char* code;
  const char* name;
};
// Entry i has id i + 1, and comboBoxChanged turns the id back into a code. A further language also
// needs the loop bound in CreateInterfaceLangComboBoxItem and the range check in comboBoxChanged
// raised from 3.
const LanguageItem kLanguages[] = {{"ja", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
                                   {"en", "English"},
                                   {"zh", "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87"}};
// Has to match the position of "en" in the table above: index 1, so id 2.
constexpr int ENGLISH_ID = 2;

// In the order of `wheel_toggles`, which is also the argument order of Config's wheel direction
// calls.
const char* const kWheelTexts[] = {"Reverse horizontal scroll direction", "Reverse horizontal zoom direction",
                                   "Reverse vertical zoom direction"};

constexpr float LABEL_FONT_HEIGHT = 14.0f;
constexpr float NOTE_FONT_HEIGHT = 13.0f;
constexpr float HEADING_FONT_HEIGHT = 15.0f;
constexpr int HEADING_X = 20;

}  // namespace

GeneralSettingsContent::GeneralSettingsContent() {
  const Config& config = Config::GetInstance();
  // Makes a control visible and ties its label to its left side. The label follows the control
  // from then on, so resized doesn't place it. The text comes later from UpdateItems.
  const auto attach = [this](juce::Component& control) {
    addAndMakeVisible(control);
    juce::Label& label = LabelOf(control);
    label.setJustificationType(juce::Justification::centredRight);
    label.setFont(juce::Font(LABEL_FONT_HEIGHT));
    label.attachToComponent(&control, true);
  };

  for (juce::ComboBox* box : {&language_box, &theme_box}) {
    attach(*box);
    box->addListener(this);
  }

  crash_report_toggle.setToggleState(config.GetSendingReport(), juce::dontSendNotification);
  // Takes effect at the next start, when the crash reporter is started or not.
  crash_report_toggle.onClick = [this] {
    Config::GetInstance().SetSendingReport(crash_report_toggle.getToggleState());
  };
  attach(crash_report_toggle);

  restart_note.setFont(juce::Font(NOTE_FONT_HEIGHT));
  restart_note.setJustificationType(juce::Justification::topLeft);
  addAndMakeVisible(restart_note);

  auto_scroll_toggle.setToggleState(config.GetNeedingAutoScroll(), juce::dontSendNotification);
  auto_scroll_toggle.onClick = [this] {
    const bool on = auto_scroll_toggle.getToggleState();
    Config::GetInstance().SetNeedingAutoScroll(on);
    // The scroll mode matters only while auto scroll is on, so its box is greyed out together with
    // the toggle. The constructor sets the same state from the stored value.
    scroll_mode_box.setEnabled(on);
    SendLookAndFeelChange(false);
  };
  attach(auto_scroll_toggle);

  CreateAutoScrollModeComboBoxItem();
  scroll_mode_box.setEnabled(auto_scroll_toggle.getToggleState());
  attach(scroll_mode_box);
  scroll_mode_box.addListener(this);

  bool reversed[3] = {};
  // Fills the three flags through reference parameters. They start as false, so the toggles have
  // defined values in any case.
  config.GetMouseWheelDirection(reversed[0], reversed[1], reversed[2]);
  for (int i = 0; i < 3; ++i) {
    wheel_toggles[i].setToggleState(reversed[i], juce::dontSendNotification);
    wheel_toggles[i].onClick = [this] { WriteWheelDirections(); };
    attach(wheel_toggles[i]);
  }

  // Comes last because it writes to every label and fills the boxes that were connected above.
  // Their notifications are asynchronous and arrive after the constructor has returned.
  UpdateItems();
}

GeneralSettingsContent::~GeneralSettingsContent() {
  for (juce::ComboBox* box : {&language_box, &theme_box, &scroll_mode_box}) box->removeListener(this);
}

juce::Label& GeneralSettingsContent::LabelOf(juce::Component& control) {
  const std::pair<juce::Component*, juce::Label*> pairs[] = {{&language_box, &language_label_},
                                                             {&theme_box, &theme_label_},
                                                             {&crash_report_toggle, &crash_report_label_},
                                                             {&auto_scroll_toggle, &auto_scroll_label_},
                                                             {&scroll_mode_box, &scroll_mode_label_},
                                                             {&wheel_toggles[0], &wheel_labels_[0]},
                                                             {&wheel_toggles[1], &wheel_labels_[1]},
                                                             {&wheel_toggles[2], &wheel_labels_[2]}};
  for (const auto& [owner, label] : pairs)
    if (owner == &control) return *label;
  // A control that isn't in the table stops a debug build here. Otherwise the language label is
  // returned, merely to give the caller a valid reference.
  jassertfalse;
  return language_label_;
}

// Can be run any number of times: labels are overwritten without notification, and each box is
// emptied before it is filled again from Config.
void GeneralSettingsContent::UpdateItems() {
  const std::pair<juce::Label*, const char*> texts[] = {
      {&language_label_, "Display Language"},       {&theme_label_, "Color Theme"},
      {&crash_report_label_, "Send Crash Reports"}, {&auto_scroll_label_, "Auto Scroll"},
      {&scroll_mode_label_, "Scroll Mode"},         {&restart_note, "*This setting is reflected on reboot"},
      {&wheel_labels_[0], kWheelTexts[0]},          {&wheel_labels_[1], kWheelTexts[1]},
      {&wheel_labels_[2], kWheelTexts[2]}};
  for (const auto& [label, text] : texts) label->setText(juce::translate(text), juce::dontSendNotification);

  CreateInterfaceLangComboBoxItem();
  CreateColorModeComboBoxItem();
  CreateAutoScrollModeComboBoxItem();
}

void GeneralSettingsContent::CreateInterfaceLangComboBoxItem() {
  const juce::String language = Config::GetInstance().GetDisplayLanguage();
  // Cleared silently, so that emptying the box isn't reported. Only the selection made at the end
  // is announced.
  language_box.clear(juce::dontSendNotification);
  int languageId = ENGLISH_ID;
  for (int i = 0; i < 3; ++i) {
    // The names contain bytes outside ASCII, which a JUCE string accepts from a plain char pointer
    // only when told that they are UTF-8.
    language_box.addItem(juce::CharPointer_UTF8(kLanguages[i].name), i + 1);
    if (language == kLanguages[i].code) languageId = i + 1;
  }
  // A stored code that isn't in the table selects English. The callback that follows finds "en"
  // different from the stored code and writes it, so the unknown code is replaced.
  language_box.setSelectedId(languageId, juce::sendNotificationAsync);
}

void GeneralSettingsContent::CreateColorModeComboBoxItem() {
  theme_box.clear(juce::dontSendNotification);
  theme_box.addItem(juce::translate("Dark Mode"), 1);
  theme_box.addItem(juce::translate("Light Mode"), 2);
  const int colourMode = Config::GetInstance().GetColorMode();
  // Modes 0 and 1 map to ids 1 and 2. Any other stored value leaves the box without a selection
  // and stays in Config until the user picks a theme.
  if (colourMode == 0 || colourMode == 1) theme_box.setSelectedId(colourMode + 1, juce::sendNotificationAsync);
}

void GeneralSettingsContent::CreateAutoScrollModeComboBoxItem() {
  scroll_mode_box.clear(juce::dontSendNotification);
  scroll_mode_box.addItem(juce::translate("Page Scroll"), 1);
  scroll_mode_box.addItem(juce::translate("Stationary Cursor"), 2);
  scroll_mode_box.setSelectedId(Config::GetInstance().GetAutoScrollMode() + 1, juce::sendNotificationAsync);
}

// Turns the selected id back into the stored form and leaves early if nothing changed. Example:
// with mode 0 stored, picking "Light Mode" gives id 2, so 1 is written. The refill selects id 2
// again, and its callback ends because 1 is now stored.
void GeneralSettingsContent::comboBoxChanged(juce::ComboBox* box) {
  Config& config = Config::GetInstance();
  const int id = box->getSelectedId();
  if (box == &language_box) {
    // Must come before the table access: an empty box reports id 0, which would read index -1.
    if (id < 1 || id > 3) return;
    const juce::String code = kLanguages[id - 1].code;
    if (config.GetDisplayLanguage() == code) return;
    config.SetDisplayLanguage(code);
    SendLookAndFeelChange(true);
  } else if (box == &theme_box) {
    if (id < 1 || id > 2 || config.GetColorMode() == id - 1) return;
    config.SetColorMode(id - 1);
    SendLookAndFeelChange(true);
  } else if (box == &scroll_mode_box) {
    if (id < 1 || id > 2 || config.GetAutoScrollMode() == id - 1) return;
    config.SetAutoScrollMode(id - 1);
    SendLookAndFeelChange(false);
  }
}

void GeneralSettingsContent::WriteWheelDirections() {
  // Config takes the three directions in one call, so a click on any of the toggles writes the
  // current state of all of them.
  Config::GetInstance().SetMouseWheelDirection(wheel_toggles[0].getToggleState(), wheel_toggles[1].getToggleState(),
                                               wheel_toggles[2].getToggleState());
  SendLookAndFeelChange(true);
}

void GeneralSettingsContent::paint(juce::Graphics& g) {
  g.setColour(getLookAndFeel().findColour(juce::Label::textColourId));
  g.setFont(juce::Font(HEADING_FONT_HEIGHT, juce::Font::bold));
  // Clipped to the component's bounds, so a component no wider than HEADING_X gives an empty
  // rectangle instead of one with negative width.
  const juce::Rectangle<int> heading =
      juce::Rectangle<int>(HEADING_X, WHEEL_HEADING_Y, getWidth() - HEADING_X, ROW_HEIGHT)
          .getIntersection(getLocalBounds());
  g.drawText(juce::translate("Mouse Wheel"), heading, juce::Justification::centredLeft, false);
}

void GeneralSettingsContent::resized() {
  const int x = juce::roundToInt(0.4 * getWidth());
  const int width = juce::roundToInt(0.55 * getWidth());
  // The restart note is placed like a control, since it has no owner to follow. The wheel toggles
  // are evenly spaced, with toggle i lying i times WHEEL_STEP below the first.
  const std::pair<juce::Component*, int> rows[] = {{&language_box, LANGUAGE_Y},
                                                   {&theme_box, THEME_Y},
                                                   {&crash_report_toggle, CRASH_REPORT_Y},
                                                   {&restart_note, RESTART_NOTE_Y},
                                                   {&auto_scroll_toggle, AUTO_SCROLL_Y},
                                                   {&scroll_mode_box, SCROLL_MODE_Y},
                                                   {&wheel_toggles[0], FIRST_WHEEL_Y},
                                                   {&wheel_toggles[1], FIRST_WHEEL_Y + WHEEL_STEP},
                                                   {&wheel_toggles[2], FIRST_WHEEL_Y + 2 * WHEEL_STEP}};
  for (const auto& [control, y] : rows) control->setBounds(x, y, width, ROW_HEIGHT);
}

void GeneralSettingsContent::lookAndFeelChanged() { UpdateItems(); }
