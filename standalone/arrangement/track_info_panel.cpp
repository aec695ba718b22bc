/*
 * Shows one track's header and passes its edits to the track control, addressed by index_. Values
 * travel in two directions: user input goes to the engine through the listener methods, and
 * UpdateTrackInfo copies the engine's state back into the controls without notification. The
 * freeze button and the voice picker exist for singer tracks alone, so code using them tests for
 * null. Calls that select a track or load a voice can destroy this header before they return,
 * which is why SafePointers guard what follows them. A freeze runs in the engine while a timer
 * polls its progress.
 */
#include "standalone/arrangement/track_info_panel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/document/host_tags.h"
#include "app/editor_foundation/status_bar_container.h"
#include "app/editor_foundation/zelbrook_styles.h"
#include "app/lanes/svg_data.h"
#include "app/services/application_version.h"
#include "app/document/common_utilities.h"
#include "app/services/config.h"
#include "app/services/voice_folder_removal.h"

namespace {

// A snowflake: six white spokes from the centre.
const char* const kFreezeSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path fill="none" stroke="#FFFFFF" stroke-width="1.5" stroke-linecap="round"
 d="M8 1.5v13M2.4 4.75l11.2 6.5M2.4 11.25l11.2-6.5M6 2.5l2 2 2-2M6 13.5l2-2 2 2"/>
</svg>)";

// A black eighth note, recoloured when drawn.
const char* const kMusicNoteSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<path fill="#000000" d="M10 3h2v13.5a3.5 3.5 0 1 1-2-3.16V3zM12 3c0 3 5 4 5 8.5c0 1.2-0.4 2.3-1 3.2c0.2-4-4-5-4-7.2z"/>
</svg>)";

// The voice code here passes over speakers of another type in the shared list.
constexpr int kSongSpeakerType = 1;
constexpr int kSliderRowHeight = 17;

// The parent shows the label but doesn't own it; the caller has to keep the returned pointer for
// as long as the label is in use.
std::unique_ptr<juce::Label> MakeLabel(juce::Component& parent, const juce::String& name, const juce::String& text) {
  auto label = std::make_unique<juce::Label>(name, text);
  parent.addAndMakeVisible(*label);
  label->setFont(juce::Font(13.0f, juce::Font::plain).withTypefaceStyle("Regular"));
  label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
  label->setJustificationType(juce::Justification::centredLeft);
  return label;
}

// The bar slider of a header without a text box; its value is set without notification.
void SetUpSlider(juce::Slider& slider, const juce::String& name, juce::Component& parent,
                 juce::Slider::Listener& listener, const juce::NormalisableRange<float>& range) {
  slider.setSliderStyle(juce::Slider::LinearBar);
  slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
  slider.setName(name);
  parent.addAndMakeVisible(slider);
  slider.addListener(&listener);
  // The shared ranges are float; their decimal interval keeps the slider's steps on whole tenths or hundredths.
  slider.setRange(range.start, range.end, juce::String(range.interval).getDoubleValue());
  // The wheel scrolls the track list under the pointer; it never turns a header's volume or pan.
  slider.setScrollWheelEnabled(false);
}

}  // namespace

TrackInfoPanel::FreezeButton::FreezeButton()
    : juce::DrawableButton("FreezeButton", juce::DrawableButton::ImageOnButtonBackground) {}

// Paints the background alone. The toggle state picks the base colour, then keyboard focus,
// enabled state and mouse state adjust it. The image is a child component and so appears on top of
// this.
void TrackInfoPanel::FreezeButton::paint(juce::Graphics& g) {
  juce::Colour colour = findColour(getToggleState() ? juce::DrawableButton::backgroundOnColourId
                                                    : juce::DrawableButton::backgroundColourId);
  colour = colour.withMultipliedSaturation(hasKeyboardFocus(true) ? 1.3f : 0.9f)
               .withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f);
  // Pressed is tested before hovered because a pressed button is usually under the mouse as well.
  if (isDown())
    colour = colour.contrasting(0.2f);
  else if (isOver())
    colour = colour.contrasting(0.05f);
  g.setColour(colour);
  g.fillRoundedRectangle(getLocalBounds().toFloat().reduced(0.5f), 4.0f);
}

TrackInfoPanel::TrackInfoPanel(int index, ITrackControl& control, const std::vector<SpeakerInformation_V2>& speakers,
                               SpeakerDataDownloadManager& manager, MessageBoxes& boxes)
    : index_(index), track_control_(control), download_manager_(manager), message_boxes_(boxes),
      speakers_(speakers) {
  // One snapshot fills the controls below. They are set without notification, so building a header
  // writes nothing back to the engine.
  const ITrackControl::TrackInfo info = ReadTrackInfo();

  name_label_ = MakeLabel(*this, "name label", info.name);
  // Presses on the label go to the label, so without this listener a click on the name would not
  // select the track.
  name_label_->addMouseListener(this, true);
  // Editing starts on a double click and not on a single one, and losing the focus keeps the typed
  // text.
  name_label_->setEditable(false, true, false);
  name_label_->addListener(this);
  volume_label_ = MakeLabel(*this, "volume label", "VOL");
  // Clicks fall through to the header, so pressing "VOL" selects the track like pressing bare
  // background.
  volume_label_->setInterceptsMouseClicks(false, false);
  pan_label_ = MakeLabel(*this, "pan label", "PAN");
  pan_label_->setInterceptsMouseClicks(false, false);

  solo_button_ = std::make_unique<SoloMuteButton>(true);
  addAndMakeVisible(*solo_button_);
  solo_button_->addListener(this);
  // The button flips its own state before buttonClicked runs, which can therefore read the new
  // state from it.
  solo_button_->setClickingTogglesState(true);
  solo_button_->setToggleState(info.state == ITrackControl::SOLO, juce::dontSendNotification);
  solo_button_->setConnectedEdges(juce::Button::ConnectedOnLeft);
  mute_button_ = std::make_unique<SoloMuteButton>(false);
  addAndMakeVisible(*mute_button_);
  mute_button_->addListener(this);
  mute_button_->setClickingTogglesState(true);
  // The button also lights up for a track silenced by another one's solo, so a lit button need not
  // mean that this track was muted itself.
  mute_button_->setToggleState(info.state == ITrackControl::MUTE || info.state == ITrackControl::SILENCED_BY_SOLO,
                               juce::dontSendNotification);
  mute_button_->setConnectedEdges(juce::Button::ConnectedOnRight);

  // For other track types both pointers stay null, and paint and resized take that as the sign to
  // leave these controls out.
  if (info.type == ITrackControl::SINGER) {
    freeze_button_ = std::make_unique<FreezeButton>();
    freeze_button_->setColour(juce::DrawableButton::backgroundColourId, juce::Colour(0xFF505050));
    addAndMakeVisible(*freeze_button_);
    freeze_button_->addListener(this);
    freeze_button_->setClickingTogglesState(true);
    freeze_button_->setToggleState(track_control_.IsFreezed(index_), juce::dontSendNotification);

    // Empty when the track's voice cannot be matched to the speaker list; the picker then starts
    // without a selection.
    const std::optional<VoiceInformation_V2> voice =
        VoiceInformation_V2::ConvertVoiceInfo(track_control_.GetVoiceInformation(index_), speakers_);
    speaker_selection_box_ = std::make_unique<SpeakerSelectionBox>(
        *this, kSongSpeakerType, DEFAULT_SONG_VOICE_DIR(),
        juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 16.0f, juce::Font::plain), speakers_, voice);
    speaker_selection_box_->setTooltip(TRANS("Select Voice"));
    speaker_selection_box_->InitializeSpeakerList(speakers_);
    // The picker's timer shows its download hint once it is on screen.
    if (!voice) speaker_selection_box_->startTimer(3);
    addAndMakeVisible(*speaker_selection_box_);
    // A press on the picker reaches mouseDown here too, which selects the track first and has the
    // list opened afterwards.
    speaker_selection_box_->addMouseListener(this, true);
  }

  volume_slider_ = std::make_unique<VolumeSlider>();
  SetUpSlider(*volume_slider_, "volume slider", *this, *this, VOLUME_NORMALIZER);
  volume_slider_->setTextValueSuffix(" dB");
  // -6 dB at the middle of the bar.
  volume_slider_->setSkewFactor(std::log(0.5) / std::log((-6.0 + 100.0) / 110.0));
  volume_slider_->setValue(info.volume, juce::dontSendNotification);
  // The value before the drag is read from the engine, because sliderValueChanged overwrites it
  // while the drag goes on.
  volume_slider_->onDragStart = [this] { volume_at_drag_start_ = ReadTrackInfo().volume; };
  volume_slider_->onDragEnd = [this] {
    const double value = volume_slider_->getValue();
    // One before-and-after pair is recorded for the whole drag, and none if the value ended where
    // it began.
    if (value != volume_at_drag_start_) track_control_.SetVolumeToUndoManager(index_, volume_at_drag_start_, value);
  };

  pan_slider_ = std::make_unique<PanSlider>();
  SetUpSlider(*pan_slider_, "pan slider", *this, *this, PAN_NORMALIZER);
  pan_slider_->setValue(info.pan, juce::dontSendNotification);
  pan_slider_->onDragStart = [this] { pan_at_drag_start_ = ReadTrackInfo().pan; };
  pan_slider_->onDragEnd = [this] {
    const double value = pan_slider_->getValue();
    // Works as for the volume: the live changes are already applied, and the pair is what gets
    // recorded.
    if (value != pan_at_drag_start_) track_control_.SetPanToUndoManager(index_, pan_at_drag_start_, value);
  };

  is_selected_ = info.selected;
  // Needs the freeze button to exist, so it follows the creation of the controls.
  UpdateLookAndFeel();
}

TrackInfoPanel::~TrackInfoPanel() {
  // Stopped first, so that no poll runs while the header is being taken down.
  stopTimer();
  // Closing reports -1, which the window's handler ignores.
  freeze_alert_.reset();
  name_label_->removeMouseListener(this);
  name_label_->removeListener(this);
  if (speaker_selection_box_ != nullptr) speaker_selection_box_->removeMouseListener(this);
  solo_button_->removeListener(this);
  mute_button_->removeListener(this);
  if (freeze_button_ != nullptr) freeze_button_->removeListener(this);
  volume_slider_->removeListener(this);
  pan_slider_->removeListener(this);
}

ITrackControl::TrackInfo TrackInfoPanel::ReadTrackInfo() const {
  ITrackControl::TrackInfo info;
  // Whatever a failed lookup wrote is discarded, so callers get default values and need no error
  // path of their own.
  if (!track_control_.GetTrackInfo(index_, info)) info = ITrackControl::TrackInfo{};
  return info;
}

void TrackInfoPanel::UpdateTrackInfo() {
  ShowTrackInfo(ReadTrackInfo());
  if (speaker_selection_box_ != nullptr && show_list_on_update_) {
    // Cleared before the list opens, so one press opens it once even if showing it leads to
    // another update.
    show_list_on_update_ = false;
    speaker_selection_box_->ShowSpeakerList();
  }
  repaint();
}

// Notifications stay off throughout: with them, each refresh would count as user input and be
// written back to the engine, and the freeze switch would even start a freeze or ask to unlock.
void TrackInfoPanel::ShowTrackInfo(const ITrackControl::TrackInfo& info) {
  name_label_->setText(info.name, juce::dontSendNotification);
  solo_button_->setToggleState(info.state == ITrackControl::SOLO, juce::dontSendNotification);
  mute_button_->setToggleState(info.state == ITrackControl::MUTE || info.state == ITrackControl::SILENCED_BY_SOLO,
                               juce::dontSendNotification);
  volume_slider_->setValue(info.volume, juce::dontSendNotification);
  pan_slider_->setValue(info.pan, juce::dontSendNotification);
  if (freeze_button_ != nullptr)
    freeze_button_->setToggleState(track_control_.IsFreezed(index_), juce::dontSendNotification);
  is_selected_ = info.selected;
}

// The freeze button alone holds colours and an image that must be set again when the look changes,
// so a header without one has nothing to do.
void TrackInfoPanel::UpdateLookAndFeel() {
  if (freeze_button_ == nullptr) return;
  freeze_button_->setTooltip(TRANS("Freeze track") + "\n" + TRANS("By fixing the process, CPU usage can be reduced."));
  freeze_button_->setColour(juce::DrawableButton::backgroundOnColourId, getLookAndFeel().findColour(0));
  // setImages makes its own copies, so the drawable may be destroyed at the end of this statement.
  // If none could be created, the button keeps its current image.
  if (const std::unique_ptr<juce::Drawable> image = SvgData::CreateDrawable(kFreezeSvg))
    freeze_button_->setImages(image.get());
}

void TrackInfoPanel::lookAndFeelChanged() { UpdateLookAndFeel(); }

// The ids given here are the ones PerformTrackMenuItem switches on, so a new item needs a case
// there.
juce::PopupMenu TrackInfoPanel::BuildTrackMenu() {
  juce::PopupMenu menu;
  menu.addItem(kAddSongTrack, TRANS("Add Song Track"));
  menu.addItem(kAddAudioTrack, TRANS("Add Audio Track"));
  menu.addSeparator();
  menu.addItem(kDuplicateTrack, TRANS("Duplicate Track"));
  menu.addItem(kRemoveTrack, TRANS("Remove Track"));
  return menu;
}

// Works from its arguments alone, so it can run after the header that opened the menu is gone.
void TrackInfoPanel::PerformTrackMenuItem(ITrackControl& control, int index, int id) {
  switch (id) {
    case kAddSongTrack:
      control.AddTrack(ITrackControl::SINGER, index, {});
      break;
    case kAddAudioTrack:
      control.AddTrack(ITrackControl::AUDIO, index, {});
      break;
    case kDuplicateTrack:
      // Duplicate and Remove ignore `index` and act on the selected tracks. This relies on
      // mouseDown having selected the pressed track before the menu opened.
      control.CopySelectedTracks();
      break;
    case kRemoveTrack:
      control.DeleteSelectedTracks();
      break;
    // Catches ids that match no item, such as 0 for a dismissed menu.
    default:
      break;
  }
}

void TrackInfoPanel::mouseDown(const juce::MouseEvent& event) {
  // A menu press on a selected track leaves the selection as it stands, so Duplicate and Remove
  // apply to it unchanged.
  if (event.mods.isPopupMenu() && is_selected_) return;
  const juce::TextEditor* editor = name_label_->getCurrentTextEditor();
  // While the name is being edited, presses inside the text field belong to the editor and do not
  // select the track.
  if (editor != nullptr && event.originalComponent == editor) return;
  // Worked out before SetSelected, because the picker it compares with may no longer exist
  // afterwards.
  const bool onPicker = speaker_selection_box_ != nullptr && event.originalComponent == speaker_selection_box_.get() &&
                        !event.mods.isPopupMenu();
  // Selecting may make the list rebuild its headers, this one included.
  const juce::Component::SafePointer<TrackInfoPanel> self(this);
  track_control_.SetSelected(index_, true);
  // Only sets a flag: the list opens in the next UpdateTrackInfo, once the header shows its new
  // state.
  if (self != nullptr && onPicker) show_list_on_update_ = true;
}

void TrackInfoPanel::mouseUp(const juce::MouseEvent& event) {
  if (!event.mods.isPopupMenu()) {
    // originalComponent limits this to the label itself, so a double click elsewhere in the header
    // opens no editor.
    if (event.getNumberOfClicks() >= 2 && event.originalComponent == name_label_.get() && name_label_->isEnabled() &&
        name_label_->isEditableOnDoubleClick())
      name_label_->showEditor();
    return;
  }
  // The choice may come after the list rebuilt its headers, so it holds the engine and the index, not the header.
  message_boxes_.ShowMenu(BuildTrackMenu(), [&control = track_control_, index = index_](int id) {
    PerformTrackMenuItem(control, index, id);
  });
}

// Solo and mute pass on the state the click has already set. For the freeze button that state is
// provisional: cancelling the freeze or refusing the unlock sets it back.
void TrackInfoPanel::buttonClicked(juce::Button* button) {
  if (button == solo_button_.get())
    track_control_.SetSolo(index_, solo_button_->getToggleState());
  else if (button == mute_button_.get())
    track_control_.SetMute(index_, mute_button_->getToggleState());
  else if (button == freeze_button_.get() && freeze_button_ != nullptr)
    OnFreezeClicked();
}

void TrackInfoPanel::OnFreezeClicked() {
  if (freeze_button_->getToggleState())
    StartFreezing();
  else
    Unlock();
}

void TrackInfoPanel::StartFreezing() {
  // Closes a progress window that is still open before a new freeze begins; its report of -1
  // changes nothing.
  freeze_alert_.reset();
  track_control_.StartFreezing(index_);
  // Reset before the window opens, so it does not start at the last freeze's progress.
  freeze_progress_ = 0.0;
  const juce::Component::SafePointer<TrackInfoPanel> self(this);
  freeze_alert_ = message_boxes_.ShowProgress(HOST_APPLICATION_NAME, TRANS("Freezing now..."), freeze_progress_,
                                              [self](int result) {
    // Only the user's Cancel stops the freeze; closing by the header reports -1.
    if (result != 0 || self == nullptr) return;
    // The timer is left running here: once the engine no longer reports a freeze, the next
    // timerCallback stops it and closes the window.
    self->track_control_.Stop(self->index_);
    self->track_control_.Unlock(self->index_);
    if (self->freeze_button_ != nullptr) self->freeze_button_->setToggleState(false, juce::dontSendNotification);
  });
  startTimer(kFreezePollMs);
}

// The click has already switched the button off when the question appears.
void TrackInfoPanel::Unlock() {
  const juce::Component::SafePointer<TrackInfoPanel> self(this);
  message_boxes_.AskYesNo(HOST_APPLICATION_NAME, TRANS("Unlock the track?"), getTopLevelComponent(), [self](int answer) {
    if (self == nullptr) return;
    // Any answer but 1 leaves the track frozen, so the switch is turned on again to match.
    if (answer == 1)
      self->track_control_.Unlock(self->index_);
    else if (self->freeze_button_ != nullptr)
      self->freeze_button_->setToggleState(true, juce::dontSendNotification);
  });
}

void TrackInfoPanel::timerCallback() {
  // While the freeze runs, a tick updates the progress and nothing else.
  if (track_control_.IsFreezing(index_)) {
    const std::uint64_t total = track_control_.GetFreezeTotalSize(index_);
    // A total of 0 gives no ratio yet, so the progress stays as it is. Otherwise 250 of 1000 gives
    // 0.25; the casts keep this from being a whole-number division.
    if (total != 0)
      freeze_progress_ = static_cast<double>(track_control_.GetFreezeProgress(index_)) / static_cast<double>(total);
    return;
  }
  // The engine ended the freeze, finished or failed: the switch shows whether a freeze file exists.
  stopTimer();
  freeze_alert_.reset();
  if (freeze_button_ != nullptr)
    freeze_button_->setToggleState(track_control_.IsFreezed(index_), juce::dontSendNotification);
}

void TrackInfoPanel::labelTextChanged(juce::Label* label) {
  if (label == name_label_.get()) track_control_.SetTrackName(index_, name_label_->getText());
}

// Runs for every value step, so the engine follows the slider during a drag. The before-and-after
// pair is left to onDragEnd.
void TrackInfoPanel::sliderValueChanged(juce::Slider* slider) {
  if (slider == volume_slider_.get())
    track_control_.SetVolume(index_, volume_slider_->getValue());
  else if (slider == pan_slider_.get())
    track_control_.SetPan(index_, pan_slider_->getValue());
}

void TrackInfoPanel::paint(juce::Graphics& g) {
  juce::LookAndFeel& lf = getLookAndFeel();
  const int w = getWidth();
  const int h = getHeight();
  g.setColour(lf.findColour(16));
  g.fillRect(0, 1, w, h - 2);
  // A selected header gets its frame in paintOverChildren instead.
  if (!is_selected_) {
    g.setColour(lf.findColour(21));
    g.drawRect(0, 0, w, h, 1);
  }
  g.setColour(findColour(juce::Label::textColourId));
  g.setFont(juce::Font(12.0f, juce::Font::plain).withTypefaceStyle("Regular"));
  g.drawText(juce::String(index_), juce::Rectangle<int>(0, 0, 20, 20), juce::Justification::centred, false);

  // The picker covers this area on a singer track, so there is nothing left to draw.
  if (speaker_selection_box_ != nullptr) return;
  // An audio track: a note where a singer track shows its voice.
  const int p = w <= 20 ? 0 : std::min(w - 20, h * 100 / 58);
  // The frame has the place and size that resized gives a picker, so both kinds of header line up:
  // 58 high gives 100 wide, less if the header is narrow.
  g.setColour(lf.findColour(juce::ComboBox::backgroundColourId));
  g.drawRect(juce::Rectangle<int>(20, 0, p, h), 2);
  g.setColour(juce::Colours::white);
  g.fillRect(juce::Rectangle<int>(24, 4, p - 8, h - 8));
  if (const std::unique_ptr<juce::Drawable> note = SvgData::CreateDrawable(kMusicNoteSvg)) {
    // The drawing is black in its source, so its colour has to be swapped before it is drawn.
    note->replaceColour(juce::Colours::black, lf.findColour(0));
    // The note sits 5 pixels inside the white field. With a frame 100 by 58 its area is 82 by 40,
    // and the inner limits keep both sizes from going below 0.
    const juce::Rectangle<float> area(29.0f, 9.0f, static_cast<float>(std::max(p - 8, 10) - 10),
                                      static_cast<float>(std::max(h - 8, 10) - 10));
    note->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
  }
}

// Drawn after the child components, so the picker and sliders at the edges cannot hide the frame.
void TrackInfoPanel::paintOverChildren(juce::Graphics& g) {
  if (!is_selected_) return;
  g.setColour(getLookAndFeel().findColour(0));
  g.drawRect(juce::Rectangle<int>(0, 1, getWidth(), getHeight() - 2), 2);
}

// Lays out number column, picture and controls from left to right. A header 300 by 58 gets a
// 20-pixel number column, a 100-pixel picture and controls from x 122 with width 176: the name on
// top, mute, solo and volume below it at y 22, freeze and pan at y 39.
void TrackInfoPanel::resized() {
  const int w = getWidth();
  const int h = getHeight();
  const int n = std::min(w, 20);
  const int rest = w - n;
  // Keeps the picture at 100 to 58, so its width follows from the height.
  const int pictureWidth = h * 100 / 58;
  const int p = std::min(rest, pictureWidth);
  if (speaker_selection_box_ != nullptr) speaker_selection_box_->setBounds(n, 0, p, h);

  // The height left after a 2-pixel margin at top and bottom.
  const int e = std::max(h - 4, 0);
  const int x0 = n + p + 2;
  const int r1 = std::min(e, 20);
  int cw = std::max(rest - p - 4, 0);
  // A header more than three pictures wide leaves up to 20 pixels free at the right.
  if (3 * pictureWidth < w) cw -= std::min(cw, 20);
  // Low headers put the buttons and the name on one row; from 58 pixels up, the name has a row to
  // itself.
  const bool compact = h <= 57;

  // Width of the next 20-pixel slot out of what is left.
  int left = cw;
  // Hands out widths until nothing is left: from 50 pixels the calls give 20, 20, 10 and then 0.
  // Controls in a narrow header thus shrink to nothing instead of overlapping.
  const auto slot = [&left] {
    const int width = std::min(left, 20);
    left -= width;
    return width;
  };

  int muteWidth = 0;
  int soloWidth = 0;
  if (compact) {
    const int y = 3;
    const int height = std::max(r1 - 2, 0);
    int x = x0;
    muteWidth = slot();
    mute_button_->setBounds(x, y, muteWidth, height);
    x += muteWidth;
    soloWidth = slot();
    solo_button_->setBounds(x, y, soloWidth, height);
    x += soloWidth;
    // The slot is taken even without a freeze button, so names start at the same x on singer and
    // audio tracks.
    const int freezeWidth = slot();
    if (freeze_button_ != nullptr) freeze_button_->setBounds(x, y, freezeWidth, height);
    x += freezeWidth;
    name_label_->setBounds(x, 2, left, r1);
  } else {
    name_label_->setBounds(x0, 2, cw, r1);
  }

  const int e2 = e - r1;
  // The sliders need a full row below the name: a header 41 high leaves 17 pixels and shows them,
  // one 40 high leaves 16 and hides them.
  const bool slidersShown = e2 >= kSliderRowHeight;
  for (juce::Component* c : {static_cast<juce::Component*>(volume_label_.get()), static_cast<juce::Component*>(pan_label_.get()),
                             static_cast<juce::Component*>(volume_slider_.get()), static_cast<juce::Component*>(pan_slider_.get())})
    c->setVisible(slidersShown);
  // At a height of 58 the picture is 100 wide, so headers narrower than 250 get the one-letter
  // labels.
  const bool shortLabels = pictureWidth * 2.5 > w;
  const int labelWidth = shortLabels ? 15 : 30;
  volume_label_->setText(shortLabels ? "V" : "VOL", juce::dontSendNotification);
  pan_label_->setText(shortLabels ? "P" : "PAN", juce::dontSendNotification);

  const int y2 = r1 + 2;
  const int r2 = std::min(e2, kSliderRowHeight);
  const int y3 = r1 + r2 + 2;
  int rowX = x0;
  int rowWidth = cw;
  if (!compact) {
    // Counting starts again, since in this layout the buttons stand in the volume row and take
    // nothing from the name.
    left = cw;
    muteWidth = slot();
    mute_button_->setBounds(x0, y2, muteWidth, r2);
    soloWidth = slot();
    solo_button_->setBounds(x0 + muteWidth, y2, soloWidth, r2);
    rowX = x0 + muteWidth + soloWidth;
    rowWidth = left;
  }

  // A label of at most the label width at the left of `row`, the slider in the rest.
  const auto placePair = [labelWidth](juce::Label& label, juce::Slider& slider, juce::Rectangle<int> row) {
    // `row` is a copy that removeFromLeft shortens, so the slider below gets exactly what the
    // label left over.
    label.setBounds(row.removeFromLeft(std::min(labelWidth, row.getWidth())));
    slider.setBounds(row);
  };

  // Two slider rows from 34 pixels below the name row.
  if (e2 > 33) {
    placePair(*volume_label_, *volume_slider_, {rowX, y2, rowWidth, r2});
    const int r3 = std::min(e2 - r2, kSliderRowHeight);
    if (compact) {
      placePair(*pan_label_, *pan_slider_, {x0, y3, cw, r3});
    } else {
      // Leaving out the width of the mute button puts freeze under solo, and the pan row then
      // starts at the same x as the volume row.
      left = cw - muteWidth;
      const int freezeWidth = slot();
      if (freeze_button_ != nullptr) freeze_button_->setBounds(x0 + muteWidth, y3, freezeWidth, r3);
      placePair(*pan_label_, *pan_slider_, {x0 + muteWidth + freezeWidth, y3, left, r3});
    }
  } else {
    // Pan gets the odd pixel: a row of 101 splits into 50 and 51.
    const int half = rowWidth / 2;
    placePair(*volume_label_, *volume_slider_, {rowX, y2, half, r2});
    placePair(*pan_label_, *pan_slider_, {rowX + half, y2, rowWidth - half, r2});
    if (!compact && freeze_button_ != nullptr) {
      left = cw - muteWidth;
      freeze_button_->setBounds(x0 + muteWidth, y3, slot(), std::clamp(e2 - r2, 0, kSliderRowHeight));
    }
  }
}

void TrackInfoPanel::SendStatus(StatusBar::MessageType type, const juce::String& text) {
  StatusBarContainer::Send(*this, type, text);
}

void TrackInfoPanel::StartDownloadingVoice(const VoiceInformation_V2& voice) {
  // Adds the header's speaker list to the picker's request; the download itself and its progress
  // belong to the manager.
  download_manager_.StartDownloadingVoice(voice, speakers_);
}

bool TrackInfoPanel::IsVoiceDownloading(const VoiceInformation_V2& voice) const {
  return download_manager_.IsVoiceDownloading(voice);
}

int TrackInfoPanel::GetVoiceDownloadProgress(const VoiceInformation_V2& voice) const {
  return download_manager_.GetVoiceDownloadProgress(voice);
}

void TrackInfoPanel::StartDownloadingImage(const juce::URL& url, const SpeakerInformation_V2& speaker) {
  download_manager_.StartDownloadingImage(url, speaker);
}

std::map<juce::Uuid, juce::File> TrackInfoPanel::GetAllSelectedVoicesMap() const {
  return track_control_.GetAllSelectedVoicesMap(index_);
}

// Looks the voice up in the speaker list and loads the entry found there, not the argument. A
// voice that is not listed gives false without a message.
bool TrackInfoPanel::ChangeVoice(const VoiceInformation_V2& voice) {
  for (const SpeakerInformation_V2& speaker : speakers_) {
    if (speaker.type != kSongSpeakerType) continue;
    for (const VoiceInformation_V2& candidate : speaker.voices) {
      if (!candidate.Equals(voice)) continue;
      if (!candidate.IsSelectable(kSongSpeakerType)) {
        SendStatus(StatusBar::MESSAGE_ERROR, TRANS("Not Selectable: ") + speaker.name);
        return false;
      }
      const juce::ValueTree tree = candidate.ConvertToValueTree(speaker.name, speaker.language);
      // Copied before LoadVoice, so the error message does not depend on the speaker entry after
      // that call.
      const juce::String characterName = speaker.name;
      const juce::Component::SafePointer<TrackInfoPanel> self(this);
      // Success returns at once without touching a member, since the header may already have been
      // destroyed.
      if (tree.isValid() && track_control_.LoadVoice(index_, tree)) return true;
      if (self == nullptr) return false;
      if (speaker_selection_box_ != nullptr) {
        // Clears the picker, so that it does not show a voice that failed to load.
        speaker_selection_box_->SetSelectedVoice(std::nullopt);
        speaker_selection_box_->repaint();
      }
      SendStatus(StatusBar::MESSAGE_ERROR, TRANS("Failed to load voice: ") + characterName);
      return false;
    }
  }
  return false;
}

void TrackInfoPanel::DeleteVoiceFile(const VoiceInformation_V2& voice) {
  const std::optional<VoiceInformation_V2> current =
      VoiceInformation_V2::ConvertVoiceInfo(track_control_.GetVoiceInformation(index_), speakers_);
  // The voice this track is using is never deleted; the request ends without a message.
  if (current && current->Equals(voice)) return;

  if (VoiceFolderRemoval::DeleteVoiceFolder(voice, DEFAULT_SONG_VOICE_DIR(), DEFAULT_SONG_VOCODER_DIR()))
    SendStatus(StatusBar::MESSAGE_INFORMATION, TRANS("Voice files have been deleted."));
  else
    SendStatus(StatusBar::MESSAGE_ERROR, "Error in deleting voice files.");

  if (speaker_selection_box_ == nullptr) return;
  // Refreshed whether or not the deletion succeeded, so the list reflects what is on disk now.
  speaker_selection_box_->InitializeSpeakerList(speakers_);
  // Loading a voice may make the list rebuild its headers, this one included.
  const juce::Component::SafePointer<TrackInfoPanel> self(this);
  // The refresh can leave the picker without a selection, and another voice is then chosen in its
  // place.
  if (!speaker_selection_box_->GetSelectedVoice()) SelectFirstUsableVoice();
  if (self != nullptr) speaker_selection_box_->repaint();
}

// Takes the first voice in list order that passes the tests, and tries only that one: if it fails
// to load, the picker ends up empty. The picker must exist, which DeleteVoiceFile checks before
// calling.
void TrackInfoPanel::SelectFirstUsableVoice() {
  for (const SpeakerInformation_V2& speaker : speakers_) {
    if (speaker.type != kSongSpeakerType) continue;
    for (const VoiceInformation_V2& voice : speaker.voices) {
      if (!voice.IsSelectable(kSongSpeakerType)) continue;
      // A voice that names a version newer than this application is passed over; one that names
      // none is not held back.
      if (voice.active_after_this_version.isNotEmpty() &&
          CommonUtilities::CompareVersionNumber(voice.active_after_this_version, APPLICATION_VERSION) > 0)
        continue;
      speaker_selection_box_->SetSelectedVoice(voice);
      // ChangeVoice may destroy the header during the load, so it gets a copy that does not live
      // in the header's list.
      const VoiceInformation_V2 chosen = voice;
      const juce::Component::SafePointer<TrackInfoPanel> self(this);
      if (!ChangeVoice(chosen) && self != nullptr) speaker_selection_box_->SetSelectedVoice(std::nullopt);
      return;
    }
  }
  // Reached when no voice in the list passed the tests; the hint needs a picker that is on screen.
  if (speaker_selection_box_->isShowing()) speaker_selection_box_->ShowBubbleMessage();
}
