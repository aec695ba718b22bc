/*
 * Runs the bar with undo, redo, transport, time display and news. Undo and redo go through the
 * command manager, while the transport buttons call the play control directly from their click
 * handlers and use their commands only for tooltips. The constructor makes every child before it
 * calls UpdateTime and UpdateLookAndFeels, which use them unchecked. UpdateLookAndFeels runs again
 * whenever the look and feel or the parent changes, and rebuilds icons, colours and tooltips from
 * scratch.
 */
#include "standalone/arrangement/control_panel.h"

#include <cmath>
#include <utility>

#include "app/editor_foundation/zelbrook_styles.h"
#include "app/services/application_version.h"
#include "app/services/config.h"
#include "app/services/news_component.h"

namespace arvelle {

namespace {

// Colour ids of the application look and feel.
constexpr int kPanelBackgroundColourId = 15;
constexpr int kIconColourId = 33;

constexpr int kTransportRadioGroup = 1;
constexpr int kTimeDisplayWidth = 100;
const juce::Colour kPlayOnColour{0xFF9ACD32};
const juce::Colour kStopOnColour{0xFF305BA6};

// The icons' artwork: white shapes on a 24 x 24 canvas; the white is recoloured to the theme's icon colour.
const char* const undo_svg =
    R"(<path d="M9 5 L3 10 L9 15 V11.5 H14 A4 4 0 0 1 14 19.5 H10 V21.5 H14 A6 6 0 0 0 14 8.5 H9 Z" )"
    R"(fill="#FFFFFF"/>)";
const char* const redo_svg =
    R"(<path d="M15 5 L21 10 L15 15 V11.5 H10 A4 4 0 0 0 10 19.5 H14 V21.5 H10 A6 6 0 0 1 10 8.5 H15 Z" )"
    R"(fill="#FFFFFF"/>)";
const char* const play_svg = R"(<path d="M7 4.5 L19 12 L7 19.5 Z" fill="#FFFFFF"/>)";
const char* const stop_svg = R"(<rect x="6" y="6" width="12" height="12" fill="#FFFFFF"/>)";
const char* const to_start_svg =
    R"(<rect x="5" y="5" width="2.5" height="14" fill="#FFFFFF"/><path d="M19 5 L8.5 12 L19 19 Z" )"
    R"(fill="#FFFFFF"/>)";
const char* const loop_svg =
    R"(<path d="M5 12 A5 5 0 0 1 10 7 H16 V4 L20.5 8 L16 12 V9 H10 A3 3 0 0 0 7 12 Z" fill="#FFFFFF"/>)"
    R"(<path d="M19 12 A5 5 0 0 1 14 17 H8 V20 L3.5 16 L8 12 V15 H14 A3 3 0 0 0 17 12 Z" fill="#FFFFFF"/>)";

// Wraps the bare shapes in an SVG root that supplies the 24 x 24 canvas. The result is null when
// the text does not parse, so callers test it before recolouring.
std::unique_ptr<juce::Drawable> ParseIcon(const char* artwork) {
  const std::unique_ptr<juce::XmlElement> svg = juce::XmlDocument::parse(
      juce::String(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)") + artwork +
      "</svg>");
  return svg != nullptr ? juce::Drawable::createFromSVG(*svg) : nullptr;
}

// The bar shows the button but does not own it: the caller must keep the returned pointer for as
// long as the button is to exist.
std::unique_ptr<juce::DrawableButton> MakeButton(juce::Component& bar, const char* name) {
  auto button = std::make_unique<juce::DrawableButton>(name, juce::DrawableButton::ImageOnButtonBackground);
  bar.addAndMakeVisible(*button);
  return button;
}

std::unique_ptr<juce::Label> MakeLabel(juce::Component& bar, const char* name, const juce::Font& font,
                                       juce::Justification justification) {
  auto label = std::make_unique<juce::Label>(name);
  label->setFont(font);
  label->setJustificationType(justification);
  label->setEditable(false);
  label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
  bar.addAndMakeVisible(*label);
  return label;
}

// The command's description, else its short name, translated, then " [key]" for each key mapped to it.
juce::String CommandTooltip(juce::ApplicationCommandManager& commandManager, juce::CommandID command) {
  // A command the manager does not know gives no text, only the keys mapped to it. One described
  // as "Undo" with two keys reads "Undo [first] [second]".
  juce::String text;
  if (const juce::ApplicationCommandInfo* info = commandManager.getCommandForID(command))
    text = info->description.isNotEmpty() ? info->description : info->shortName;
  text = juce::translate(text);
  if (const juce::KeyPressMappingSet* mappings = commandManager.getKeyMappings())
    for (const juce::KeyPress& key : mappings->getKeyPressesAssignedToCommand(command))
      text << " [" << key.getTextDescription() << "]";
  return text;
}

}  // namespace

ControlPanel::ControlPanel(IPlayControl& playControl, juce::ApplicationCommandManager& commandManager)
    : play_control_(playControl), command_manager_(commandManager) {
  constexpr int allEdges = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                           juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom;
  undo_button_ = MakeButton(*this, "undo button");
  redo_button_ = MakeButton(*this, "redo button");
  for (const auto& [button, command] :
       {std::pair{undo_button_.get(), kUndoCommand}, {redo_button_.get(), kRedoCommand}}) {
    // The last argument lets JUCE make the tooltip from the command, so UpdateLookAndFeels sets
    // tooltips for the transport buttons only.
    button->setCommandToTrigger(&command_manager_, command, true);
    button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    button->setWantsKeyboardFocus(false);
  }

  play_button_ = MakeButton(*this, "play button");
  stop_button_ = MakeButton(*this, "stop button");
  to_start_button_ = MakeButton(*this, "to start button");
  loop_button_ = MakeButton(*this, "loop button");
  for (juce::DrawableButton* button : {play_button_.get(), stop_button_.get()}) {
    button->setClickingTogglesState(true);
    // In one radio group, switching play on switches stop off and the other way round, so exactly
    // one of them is lit.
    button->setRadioGroupId(kTransportRadioGroup);
  }
  // Stop starts lit to match a transport at rest; without a notification no click handler runs.
  stop_button_->setToggleState(true, juce::dontSendNotification);
  play_button_->setColour(juce::TextButton::buttonOnColourId, kPlayOnColour);
  stop_button_->setColour(juce::TextButton::buttonOnColourId, kStopOnColour);
  loop_button_->setClickingTogglesState(true);
  loop_button_->setToggleState(false, juce::dontSendNotification);
  loop_button_->setColour(juce::TextButton::buttonOnColourId, kStopOnColour);
  for (juce::DrawableButton* button :
       {play_button_.get(), stop_button_.get(), to_start_button_.get(), loop_button_.get()})
    button->setConnectedEdges(allEdges);

  play_button_->onClick = [this] {
    // JUCE also calls the click handler of the radio button being switched off. The toggle test
    // ignores that call, so pressing stop does not start playback again.
    if (play_button_->getToggleState()) play_control_.TransportPlay(true, juce::dontSendNotification);
  };
  stop_button_->onClick = [this] {
    // The same test keeps a press on play from running the stop action. A press on stop while it
    // is already lit does pass, and that is how the return to the beginning is reached.
    if (!stop_button_->getToggleState()) return;
    // Stop while stopped returns the play position to the beginning.
    if (play_control_.IsPlaying())
      play_control_.TransportPlay(false, juce::dontSendNotification);
    else
      play_control_.MoveToStartPosition();
  };
  to_start_button_->onClick = [this] { play_control_.MoveToStartPosition(); };
  loop_button_->onClick = [this] {
    // An empty loop range cannot loop.
    const juce::Range<double> range = play_control_.GetLoopRange();
    // The button has already toggled when this handler runs, so it is put back by hand. For a
    // range from 4 to 4 it goes dark again and the next line passes false; for 4 to 8 the new
    // state stands.
    if (range.getStart() == range.getEnd()) loop_button_->setToggleState(false, juce::dontSendNotification);
    play_control_.TransportLoop(loop_button_->getToggleState(), juce::dontSendNotification);
  };

  time_label_ = MakeLabel(*this, "time label", juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 10.0f, juce::Font::plain),
                          juce::Justification::centredTop);
  time_label_->setText("SECONDS", juce::dontSendNotification);
  ZelbrookStyles::FitCaptionToItsBox(*time_label_);
  time_text_ =
      MakeLabel(*this, "time text", juce::Font("Arial", 18.0f, juce::Font::plain), juce::Justification::centred);

  news_button_ = std::make_unique<NewsInfoButton>();
  addAndMakeVisible(*news_button_);
  Config& config = Config::GetInstance();
  FetchNewsList(news_list_, config, APPLICATION_VERSION);
  // The unread mark is worked out from news_list_, so the list has to be fetched first.
  UpdateUnreadMark(*news_button_, news_list_, config);
  news_button_->onClick = [this] { ShowNews(); };

  UpdateTime(0.0);
  UpdateLookAndFeels();
}

ControlPanel::~ControlPanel() {
  // In JUCE a button with a command listens to its command manager, so both links are cut before
  // the buttons are destroyed.
  undo_button_->setCommandToTrigger(nullptr, 0, false);
  redo_button_->setCommandToTrigger(nullptr, 0, false);
}

void ControlPanel::ShowNews() {
  juce::Component* parent = getParentComponent();
  // The news panel is launched on the parent, so a bar that has not been added to one shows
  // nothing.
  if (parent == nullptr) return;
  Config& config = Config::GetInstance();
  // The saver is given the list, the button and the configuration, which ties marking news as read
  // to the button's unread mark.
  NewsPanel panel =
      BuildNewsPanel(*this, news_list_, config, MakeReadMarksSaver(*this, news_list_, *news_button_, config));
  LaunchNewsPanel(std::move(panel), *parent);
}

void ControlPanel::UpdateTime(double seconds) {
  // Each part is rounded down and taken off before the next. For 75.5 seconds that gives 1 minute,
  // a rest of 15.5, 15 whole seconds and 500 milliseconds, shown as 01:15.500. Fractions of a
  // millisecond are cut, so 59.9996 shows 00:59.999 and does not jump to the next minute. Two
  // digits are a minimum: 6030 seconds shows 100:30.000.
  const int minutes = static_cast<int>(std::floor(seconds * (1.0 / 60.0)));
  const double rest = seconds - 60.0 * minutes;
  const int whole = static_cast<int>(std::floor(rest));
  const int milliseconds = static_cast<int>((rest - whole) * 1000.0);
  time_text_->setText(juce::String::formatted("%02d:%02d.%03d", minutes, whole, milliseconds),
                      juce::dontSendNotification);
}

void ControlPanel::UpdateLookAndFeels() {
  const juce::LookAndFeel& lf = getLookAndFeel();
  const juce::Colour background = lf.findColour(kPanelBackgroundColourId);
  const juce::Colour icon = lf.findColour(kIconColourId);

  struct Transport {
    juce::DrawableButton* button;
    juce::CommandID command;
    const char* svg;
  };
  const Transport transport[] = {{play_button_.get(), kPlayCommand, play_svg},
                                 {stop_button_.get(), kStopCommand, stop_svg},
                                 {to_start_button_.get(), kReturnToZeroCommand, to_start_svg},
                                 {loop_button_.get(), kLoopCommand, loop_svg}};
  for (const Transport& t : transport) {
    // Tooltips are built here and not on hover, so changed key mappings or translations appear
    // only after the next run of this method.
    t.button->setTooltip(CommandTooltip(command_manager_, t.command));
    t.button->setColour(juce::TextButton::buttonColourId, background);
    std::unique_ptr<juce::Drawable> normal = ParseIcon(t.svg);
    // The artwork is parsed twice because recolouring alters the drawable: the normal image takes
    // the theme's icon colour, the pressed one stays white.
    const std::unique_ptr<juce::Drawable> pressed = ParseIcon(t.svg);
    if (normal != nullptr) normal->replaceColour(juce::Colours::white, icon);
    // setImages copies the drawables, so these local ones may go at the end of the loop. Without a
    // hover image the button falls back to the normal one.
    t.button->setImages(normal.get(), nullptr, pressed.get());
  }
  for (const auto& [button, svg] : {std::pair{undo_button_.get(), undo_svg}, {redo_button_.get(), redo_svg}}) {
    std::unique_ptr<juce::Drawable> normal = ParseIcon(svg);
    if (normal != nullptr) normal->replaceColour(juce::Colours::white, icon);
    button->setImages(normal.get());
    button->setColour(juce::TextButton::buttonColourId, background);
  }
}

void ControlPanel::paint(juce::Graphics& g) { g.fillAll(getLookAndFeel().findColour(kPanelBackgroundColourId)); }

void ControlPanel::resized() {
  const int w = getWidth();
  const int h = getHeight();
  const int side = juce::jmin(w, h);
  // Centres four square buttons and the time display as one group. At 1000 x 40 the group is 260
  // wide and starts at 370: to start at 370, stop at 410, play at 450, loop at 490 and the time
  // from 530 to 630.
  const int start = (w - 4 * h - kTimeDisplayWidth) / 2;
  undo_button_->setBounds(0, 0, side, h);
  // Redo takes what undo leaves, up to a square: at 60 x 40 undo is 40 wide and redo 20, and a bar
  // narrower than its height leaves redo no width.
  redo_button_->setBounds(side, 0, juce::jmin(w - side, h), h);
  to_start_button_->setBounds(start, 0, h, h);
  stop_button_->setBounds(start + h, 0, h, h);
  play_button_->setBounds(start + 2 * h, 0, h, h);
  loop_button_->setBounds(start + 3 * h, 0, h, h);
  // The caption has the top quarter and the time the rest, 10 and 30 pixels at a height of 40.
  time_label_->setBounds(start + 4 * h, 0, kTimeDisplayWidth, h / 4);
  time_text_->setBounds(start + 4 * h, h / 4, kTimeDisplayWidth, 3 * h / 4);
  news_button_->setBounds(w - side, 0, side, h);
}

void ControlPanel::lookAndFeelChanged() { UpdateLookAndFeels(); }

// A JUCE component without a look and feel of its own inherits its parent's, so joining another
// parent can change the colours and the icons must be remade.
void ControlPanel::parentHierarchyChanged() { UpdateLookAndFeels(); }

}  // namespace arvelle
