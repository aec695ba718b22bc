/*
 * Shows the editor's display settings and writes the user's choices to Config. The constructor
 * fills the controls from Config and only then registers as a listener of the boxes. Every write
 * is followed by a broadcast, and when this component sits in one of the windows reached, the
 * broadcast returns as lookAndFeelChanged, which refills four of the boxes in the current
 * language. The refills notify comboBoxChanged later, and that method ends the cycle by ignoring
 * an id that matches the stored value.
 */
#include "app/editor/editor_preference_content.h"

#include <functional>

#include "app/services/config.h"

namespace {

// The position in these lists is what gets stored: entry i becomes id i + 1, and the value written
// to Config is derived from that id. Reordering the texts would therefore change the meaning of
// settings already saved.
const char* const display_mode_list[] = {"Hide", "Current value only", "Current value + Difference",
                                         "Only difference"};
const char* const score_edit_screen_list[] = {"Rainbow", "Gray"};
const char* const adjust_screen_list[] = {"Default", "Gray"};
const char* const key_tone_list[] = {"sine wave", "selected voice library"};

// The middle-C box's ids stand for the octave offsets -1, 0 and 1.
constexpr int MIDDLE_C_ID_OFFSET = 100;

// Refills a box with the translated texts, ids from 1, and selects the item of the stored value.
template <size_t N>
void Refill(juce::ComboBox& box, const char* const (&texts)[N], int selectedId, juce::NotificationType selection) {
  // Asynchronous notification delays the callback until the new items and the selection are in
  // place. A synchronous one would call the listeners while the box is still empty and its id is
  // 0.
  box.clear(juce::sendNotificationAsync);
  for (size_t i = 0; i < N; ++i) box.addItem(juce::translate(texts[i]), static_cast<int>(i) + 1);
  box.setSelectedId(selectedId, selection);
}

}  // namespace

void SendLookAndFeelChangeToTopLevelWindows() {
  juce::Desktop& desktop = juce::Desktop::getInstance();
  // Counting down keeps the walk valid when a window closes itself in response. The null check
  // covers an index that has dropped out of range meanwhile.
  for (int i = desktop.getNumComponents(); --i >= 0;)
    if (juce::Component* window = desktop.getComponent(i)) window->sendLookAndFeelChange();
}

EditorViewedContent::EditorViewedContent() {
  Config& config = Config::GetInstance();
  FillNumeralDisplayBox();
  // JUCE reserves id 0 for "nothing selected", so the octave offset 0 can't serve as an id itself.
  // Shifted by 100, the offsets -1, 0 and 1 become 99, 100 and 101.
  middle_c_box.addItem("C5", MIDDLE_C_ID_OFFSET - 1);
  middle_c_box.addItem("C4", MIDDLE_C_ID_OFFSET);
  middle_c_box.addItem("C3", MIDDLE_C_ID_OFFSET + 1);
  middle_c_box.setSelectedId(config.GetDisplayMiddleC() + MIDDLE_C_ID_OFFSET, juce::dontSendNotification);
  FillKeyToneBox();

  // Each toggle writes its setting on every click.
  const auto wire = [this](juce::ToggleButton& toggle, bool value, std::function<void(bool)> write) {
    // The stored value is set without notification and before `onClick` exists, so building the
    // page writes nothing back.
    toggle.setToggleState(value, juce::dontSendNotification);
    // `toggle` is captured by reference because it names a member that lives as long as its
    // handler. `write` is copied, since the parameter is gone once `wire` returns.
    toggle.onClick = [this, &toggle, write] {
      write(toggle.getToggleState());
      BroadcastLookAndFeelChange();
    };
  };
  wire(play_sound_toggle, config.GetPlayingSoundWhenEditingNote(),
       [](bool on) { Config::GetInstance().SetPlayingSoundWhenEditingNote(on); });
  wire(click_entry_toggle, config.GetInputNoteOnClick(),
       [](bool on) { Config::GetInstance().SetInputNoteOnClick(on); });
  wire(key_signature_toggle, config.GetAdjustingBackgroundAndLyrics(),
       [](bool on) { Config::GetInstance().SetAdjustingBackgroundAndLyrics(on); });

  initial_lyric_editor.setMultiLine(false);
  initial_lyric_editor.setText(config.GetInitialLyric(), false);
  // The text is stored when the field loses keyboard focus, not on each keystroke, so the editors
  // aren't told about half-typed lyrics.
  initial_lyric_editor.onFocusLost = [this] {
    Config::GetInstance().SetInitialLyric(initial_lyric_editor.getText());
    BroadcastLookAndFeelChange();
  };

  wire(timing_line_toggle, config.GetToDisplayStateLine(),
       [](bool on) { Config::GetInstance().SetToDisplayStateLine(on); });
  wire(line_display_toggle, config.GetLineDisplayOnAdjustScreen(),
       [](bool on) { Config::GetInstance().SetLineDisplayOnAdjustScreen(on); });
  FillScoreScreenBox();
  FillAdjustScreenBox();

  juce::Component* const controls[] = {&numeral_display_box, &middle_c_box,          &key_tone_box,
                                       &play_sound_toggle,   &click_entry_toggle,    &key_signature_toggle,
                                       &initial_lyric_editor, &timing_line_toggle,   &line_display_toggle,
                                       &score_screen_box,    &adjust_screen_box};
  for (juce::Component* control : controls) {
    addAndMakeVisible(*control);
    juce::Label& label = LabelOf(*control);
    label.setJustificationType(juce::Justification::centredRight);
    label.setFont(juce::Font(14.0f));
    // An attached label keeps itself at the left of its control and follows its moves, which is
    // why resized positions the controls alone.
    label.attachToComponent(control, true);
  }
  SetLabelTexts();
  // Notifications queued by the Fill methods above arrive after this point, because they wait for
  // the message loop. comboBoxChanged then finds the stored value selected and does nothing.
  for (juce::ComboBox* box : {&numeral_display_box, &middle_c_box, &key_tone_box, &score_screen_box,
                              &adjust_screen_box})
    box->addListener(this);
  // Setting the size calls resized, so all controls must be ready by now. The lowest row ends at
  // 375 + 22 = 397, inside the height of 430.
  setSize(530, 430);
}

EditorViewedContent::~EditorViewedContent() {
  for (juce::ComboBox* box : {&numeral_display_box, &middle_c_box, &key_tone_box, &score_screen_box,
                              &adjust_screen_box})
    box->removeListener(this);
}

juce::Label& EditorViewedContent::LabelOf(juce::Component& control) {
  const std::pair<juce::Component*, juce::Label*> pairs[] = {
      {&numeral_display_box, &numeral_display_label_}, {&middle_c_box, &middle_c_label_},
      {&key_tone_box, &key_tone_label_},               {&play_sound_toggle, &play_sound_label_},
      {&click_entry_toggle, &click_entry_label_},      {&key_signature_toggle, &key_signature_label_},
      {&initial_lyric_editor, &initial_lyric_label_},  {&timing_line_toggle, &timing_line_label_},
      {&line_display_toggle, &line_display_label_},    {&score_screen_box, &score_screen_label_},
      {&adjust_screen_box, &adjust_screen_label_}};
  for (const auto& [owner, label] : pairs)
    if (owner == &control) return *label;
  // Reached when a control is missing from the table above. A new control needs an entry there, or
  // it would share the first label and take it away from its own control.
  jassertfalse;
  return numeral_display_label_;
}

void EditorViewedContent::SetLabelTexts() {
  const std::pair<juce::Label*, const char*> texts[] = {
      {&numeral_display_label_, "Numeral display on Adjustment Screen"},
      {&middle_c_label_, "Display Middle C As"},
      {&key_tone_label_, "Tone on Keyboard Presses"},
      {&play_sound_label_, "Play Sound When Editing Note"},
      {&click_entry_label_, "Click to Enter Note"},
      {&key_signature_label_, "Adjust Background and Lyrics to Key Signature"},
      {&initial_lyric_label_, "Initial Lyrics"},
      {&timing_line_label_, "Timing Status Line"},
      {&line_display_label_, "Line Display on Adjustment Screen"},
      {&score_screen_label_, "Score Edit Screen"},
      {&adjust_screen_label_, "Adjust Screen"}};
  for (const auto& [label, text] : texts) label->setText(juce::translate(text), juce::dontSendNotification);
}

void EditorViewedContent::FillNumeralDisplayBox() {
  // Config counts the modes from 0 and the box ids from 1, so mode 2 selects id 3.
  Refill(numeral_display_box, display_mode_list, Config::GetInstance().GetDisplayModeOfNumericalValues() + 1,
         juce::sendNotificationAsync);
}

void EditorViewedContent::FillKeyToneBox() {
  // Unlike the other lists, this setting is stored as the id itself, 1 or 2, so nothing is added
  // here or subtracted in comboBoxChanged.
  Refill(key_tone_box, key_tone_list, Config::GetInstance().GetPianoKeySoundType(), juce::dontSendNotification);
}

void EditorViewedContent::FillScoreScreenBox() {
  Refill(score_screen_box, score_edit_screen_list, Config::GetInstance().GetScoreEditScreenBackgroundType() + 1,
         juce::sendNotificationAsync);
}

void EditorViewedContent::FillAdjustScreenBox() {
  Refill(adjust_screen_box, adjust_screen_list, Config::GetInstance().GetAdjustScreenBackgroundType() + 1,
         juce::sendNotificationAsync);
}

// Refills only the boxes whose texts are translated. The middle-C box has fixed note names and,
// like the toggles and the lyric field, keeps what it shows.
void EditorViewedContent::lookAndFeelChanged() {
  FillNumeralDisplayBox();
  FillScoreScreenBox();
  FillAdjustScreenBox();
  FillKeyToneBox();
  SetLabelTexts();
}

void EditorViewedContent::comboBoxChanged(juce::ComboBox* box) {
  Config& config = Config::GetInstance();
  const int id = box->getSelectedId();
  // Writes a choice only if it lies in the box's range and differs from the stored one. Id 0,
  // which an empty box reports, is below every range. Example: mode 1 is stored (id 2) and the
  // user picks id 4, so 3 is written and broadcast. The refill selects 3 + 1 = 4 again, and its
  // late callback stops at `id == current`.
  const auto accept = [&](int first, int last, int current, const std::function<void()>& write) {
    if (id < first || id > last || id == current) return;
    write();
    BroadcastLookAndFeelChange();
  };
  if (box == &numeral_display_box) {
    accept(1, 4, config.GetDisplayModeOfNumericalValues() + 1, [&] { config.SetDisplayModeOfNumericalValues(id - 1); });
  } else if (box == &middle_c_box) {
    accept(MIDDLE_C_ID_OFFSET - 1, MIDDLE_C_ID_OFFSET + 1, config.GetDisplayMiddleC() + MIDDLE_C_ID_OFFSET,
           [&] { config.SetDisplayMiddleC(id - MIDDLE_C_ID_OFFSET); });
  } else if (box == &key_tone_box) {
    accept(1, 2, config.GetPianoKeySoundType(), [&] { config.SetPianoKeySoundType(id); });
  } else if (box == &score_screen_box) {
    accept(1, 2, config.GetScoreEditScreenBackgroundType() + 1,
           [&] { config.SetScoreEditScreenBackgroundType(id - 1); });
  } else if (box == &adjust_screen_box) {
    accept(1, 2, config.GetAdjustScreenBackgroundType() + 1, [&] { config.SetAdjustScreenBackgroundType(id - 1); });
  }
}

void EditorViewedContent::BroadcastLookAndFeelChange() { SendLookAndFeelChangeToTopLevelWindows(); }

void EditorViewedContent::resized() {
  // Controls start at 40 percent of the width and take 55 percent: at 500 pixels they span 200 to
  // 475, with the labels to their left.
  const int x = juce::roundToInt(0.4 * getWidth());
  const int width = juce::roundToInt(0.55 * getWidth());
  // Rows are 30 pixels apart. The free rows at 225 and 315 hold the headings that paint draws, so
  // moving a row means adjusting the offsets there too.
  const std::pair<juce::Component*, int> rows[] = {
      {&numeral_display_box, 15},  {&middle_c_box, 45},         {&key_tone_box, 75},
      {&play_sound_toggle, 105},   {&click_entry_toggle, 135},  {&key_signature_toggle, 165},
      {&initial_lyric_editor, 195}, {&line_display_toggle, 255}, {&timing_line_toggle, 285},
      {&score_screen_box, 345},    {&adjust_screen_box, 375}};
  for (const auto& [control, y] : rows) control->setBounds(x, y, width, 22);
}

void EditorViewedContent::paint(juce::Graphics& g) {
  g.setFont(juce::Font(15.0f, juce::Font::bold));
  g.setColour(getLookAndFeel().findColour(juce::Label::textColourId));
  juce::Rectangle<int> area = getLocalBounds();
  area.removeFromTop(225);
  g.drawText(juce::translate("Line View"), area.removeFromTop(22).withTrimmedLeft(20),
             juce::Justification::centredLeft, false);
  // The first heading ends at 225 + 22 = 247, and 68 more lead to 315, the free row above the two
  // background boxes.
  area.removeFromTop(68);
  g.drawText(juce::translate("Piano Roll Background"), area.removeFromTop(22).withTrimmedLeft(20),
             juce::Justification::centredLeft, false);
}

EditorPreferenceContent::EditorPreferenceContent() : juce::Viewport("") {
  // Passing true hands the content over to the viewport, which deletes it.
  setViewedComponent(new EditorViewedContent(), true);
}
