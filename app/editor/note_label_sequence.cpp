/*
 * Builds, places and paints the labels, phoneme texts and symbol icons of a singer's note lane and
 * runs its selection and phoneme editor. Initialize turns the score's note events into parallel
 * lists in which index i means event i, and UpdatePositionAndSizeOfNote places them for the
 * current view. A score change comes back through changeListenerCallback and repeats both steps. A
 * phoneme edit goes from DetachPhonemeEditor to the singer, with notes_to_reselect_ carrying the
 * selection over the rebuild. The selection holds plain pointers to the labels, so it is reset
 * before labels are destroyed.
 */
#include "app/editor/note_label_sequence.h"

#include <algorithm>
#include <cmath>

#include "app/document/singer_tags.h"
#include "app/editor_foundation/zelbrook_styles.h"
#include "app/services/config.h"
#include "app/wrapper/singer_utilities.h"

namespace {

constexpr int kIconSize = 22;

int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Cuts `line` to `area`; false when no part of it lies inside.
bool ClipLine(juce::Line<float>& line, const juce::Rectangle<float>& area) {
  const float x0 = line.getStartX(), y0 = line.getStartY();
  const float dx = line.getEndX() - x0, dy = line.getEndY() - y0;
  // t runs from 0 at the start of the line to 1 at its end, and each side of the area can narrow
  // the span from t0 to t1. For an area 20 wide and 10 high at the origin, a line from (-10, 5) to
  // (30, 5) enters at t = 10 / 40 = 0.25 and leaves at 30 / 40 = 0.75, so it is cut to x from 0 to
  // 20.
  float t0 = 0.0f, t1 = 1.0f;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {x0 - area.getX(), area.getRight() - x0, y0 - area.getY(), area.getBottom() - y0};
  for (int i = 0; i < 4; ++i) {
    // The line runs parallel to this side, so there is no crossing to divide for: it is either
    // wholly outside or not limited by this side.
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return false;
      continue;
    }
    const float t = q[i] / p[i];
    // A negative p means the line heads inwards across this side, which can only raise the start;
    // a positive one means it heads outwards, which can only lower the end.
    if (p[i] < 0.0f)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  line = juce::Line<float>(x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy);
  return true;
}

bool IsTrue(const juce::ValueTree& note, const juce::Identifier& attribute) {
  return note.hasProperty(attribute) && static_cast<bool>(note[attribute]);
}

}  // namespace

NoteLabelSequence::NoteLabelSequence(Singer& singer, const Score& score, bool editable, double playPositionSeconds,
                                     const ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus,
                                     juce::ApplicationCommandManager& commandManager,
                                     juce::MidiKeyboardState& keyboardState, bool keepTempo)
    : BasePanel(score, editable, playPositionSeconds, controlStatus, mainStatus),
      singer_(singer),
      command_manager_(commandManager),
      keyboard_state_(keyboardState),
      keep_tempo_(keepTempo) {
  keyboard_state_.allNotesOff(0);
  Initialize();
  command_manager_.addListener(this);
  ReadSettings();
  // Stored before lookAndFeelChanged runs below, so that its comparison finds no difference and
  // the icons Initialize has just built are not built again.
  display_language_ = Config::GetInstance().GetDisplayLanguage();
  colour_mode_ = Config::GetInstance().GetColorMode();
  phoneme_palette_.SetVoiceLanguageID(singer_.GetVoiceLanguageID());
  addChildComponent(phoneme_palette_);
  addChildComponent(phoneme_editor_);
  phoneme_palette_.addActionListener(this);
  phoneme_editor_.onReturnKey = [this] { DetachPhonemeEditor(true); };
  phoneme_editor_.onEscapeKey = [this] {
    HidePhonemeEditor();
    UpdatePositionAndSizeOfNote();
  };
  lookAndFeelChanged();
  singer_.GetScore().addChangeListener(this);
}

NoteLabelSequence::~NoteLabelSequence() {
  singer_.GetScore().removeChangeListener(this);
  keyboard_state_.allNotesOff(0);
  HidePhonemeEditor();
  UpdatePositionAndSizeOfNote();
  phoneme_palette_.removeActionListener(this);
  command_manager_.removeListener(this);
  // The destructor of the selection clears flags on the labels and calls the selection listeners,
  // so it has to run while both still exist.
  selected_notes_.reset();
  for (const auto& label : note_labels_) {
    label->removeMouseListener(this);
    label->removeListener(this);
    label->focus_listeners_.remove(this);
  }
  for (const auto& label : phoneme_labels_) label->removeMouseListener(this);
}

void NoteLabelSequence::ReadSettings() {
  const Config& config = Config::GetInstance();
  play_sound_when_editing_ = config.GetPlayingSoundWhenEditingNote();
  piano_key_sound_type_ = config.GetPianoKeySoundType();
  adjust_background_and_lyrics_ = config.GetAdjustingBackgroundAndLyrics();
  initial_lyric_ = config.GetInitialLyric();
  input_note_on_click_ = config.GetInputNoteOnClick();
}

std::optional<PianoRollRows> NoteLabelSequence::Rows() const {
  return PianoRollRows::Make(getHeight(), main_panel_status_);
}

std::optional<PianoRollTimeAxis> NoteLabelSequence::TimeAxis() const {
  return PianoRollTimeAxis::Make(getWidth(), main_panel_status_);
}

NoteLabel* NoteLabelSequence::LabelAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < note_labels_.size() ? note_labels_[static_cast<size_t>(index)].get()
                                                                         : nullptr;
}

// Finds the index of a note label or of a phoneme label, so a caller that needs one kind must
// check the type itself. Null gives -1 once Initialize has filled the lists, which
// DetachPhonemeEditor uses when nothing is attached.
int NoteLabelSequence::IndexOf(const juce::Component* label) const {
  for (size_t i = 0; i < note_labels_.size(); ++i)
    if (note_labels_[i].get() == label || phoneme_labels_[i].get() == label) return static_cast<int>(i);
  return -1;
}

// Reuses labels by position and creates only those that are lacking. With five labels and three
// events, labels 3 and 4 are removed and labels 0 to 2 take the new notes; a label is thus tied to
// an index, not to a particular note. The selection goes first because it points to labels that
// may be destroyed here.
void NoteLabelSequence::Initialize() {
  selected_notes_.reset();
  const NoteTrack& track = score_.note_track_;
  const size_t count = static_cast<size_t>(track.events_.getNumChildren());
  const SingerConstants::VoiceLanguageID language = singer_.GetVoiceLanguageID();
  for (size_t i = count; i < note_labels_.size(); ++i) {
    NoteLabel& label = *note_labels_[i];
    removeChildComponent(&label);
    label.removeMouseListener(this);
    label.removeListener(this);
    label.focus_listeners_.remove(this);
    removeChildComponent(phoneme_labels_[i].get());
    phoneme_labels_[i]->removeMouseListener(this);
  }
  note_labels_.resize(count);
  phoneme_labels_.resize(count);
  symbol_icons_.resize(count);

  const bool plainBackground = Config::GetInstance().GetAdjustScreenBackgroundType() != 0;
  const bool enabled = isEnabled();
  for (size_t i = 0; i < count; ++i) {
    const juce::ValueTree note = track.CreateCopyOfEvent(static_cast<int>(i));
    const juce::String lyric = SingerUtilities::ExtractLyric(note[ATTRIBUTE_LYRIC].toString());
    std::unique_ptr<NoteLabel>& label = note_labels_[i];
    if (label != nullptr) {
      label->SetNote(note, language);
      // Shown exactly, so that an undone change of letter case shows too.
      if (label->getText() != lyric) label->setText(lyric, juce::dontSendNotification);
      label->setFont(juce::Font(16.0f));
    } else {
      label = std::make_unique<NoteLabel>(note, language, control_panel_status_, plainBackground);
      label->setFont(juce::Font(16.0f));
      label->setText(lyric, juce::dontSendNotification);
      label->setColour(juce::Label::textColourId, juce::Colours::black);
      label->setColour(juce::Label::textWhenEditingColourId, juce::Colours::black);
      label->setColour(juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
      label->setColour(juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
      label->setEditable(false, editable_, false);
      label->setWantsKeyboardFocus(editable_);
      // Lets the lane receive the mouse events of its labels too. They come in label coordinates,
      // which is why mouseMove and mouseEnter convert them with getEventRelativeTo.
      label->addMouseListener(this, false);
      label->addListener(this);
      label->focus_listeners_.add(this);
      addAndMakeVisible(label.get());
    }
    label->setEnabled(enabled);
    // The order starts at 1 because 0 means no explicit order in JUCE. Tab then walks the notes in
    // track order.
    label->setExplicitFocusOrder(static_cast<int>(i) + 1);

    std::unique_ptr<PhonemeLabel>& phonemes = phoneme_labels_[i];
    if (phonemes != nullptr) {
      phonemes->SetNote(label->note_);
    } else {
      phonemes = std::make_unique<PhonemeLabel>(label->note_);
      phonemes->setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 16.0f, juce::Font::plain));
      phonemes->setJustificationType(juce::Justification::bottomLeft);
      phonemes->setEditable(false, false, false);
      phonemes->setMouseCursor(juce::MouseCursor::ParentCursor);
      phonemes->setColour(juce::Label::textWhenEditingColourId, juce::Colours::white);
      phonemes->setColour(juce::Label::backgroundWhenEditingColourId, juce::Colour(0xff5d5d5d));
      phonemes->setColour(juce::Label::outlineWhenEditingColourId, juce::Colours::black);
      phonemes->addMouseListener(this, false);
      addAndMakeVisible(phonemes.get());
    }
    phonemes->Initialize(language);
  }

  UpdateSpecialSymbolObject();

  if (!command_at_press_ && control_panel_status_.edit_tool_ == kBulkSelectionTool) {
    UpdateSelectedNoteFrom({main_panel_status_.collective_selected_range_});
  } else if (!notes_to_reselect_.empty()) {
    std::stable_sort(notes_to_reselect_.begin(), notes_to_reselect_.end(),
                     [](const juce::ValueTree& a, const juce::ValueTree& b) {
                       return static_cast<int>(a[ATTRIBUTE_CLOCK]) < static_cast<int>(b[ATTRIBUTE_CLOCK]);
                     });
    // Walks labels and remembered notes side by side and selects where the clocks agree, which
    // needs both in ascending clock order. Labels at 0, 480 and 960 with remembered notes at 480
    // and 700 select the middle label; the note at 700 finds no partner and is dropped.
    size_t label = 0;
    size_t stored = 0;
    while (label < note_labels_.size() && stored < notes_to_reselect_.size()) {
      const int labelClock = note_labels_[label]->note_[ATTRIBUTE_CLOCK];
      const int storedClock = notes_to_reselect_[stored][ATTRIBUTE_CLOCK];
      if (labelClock == storedClock) {
        SetNoteSelected(static_cast<int>(label), true, juce::Time::getCurrentTime());
        ++label;
        ++stored;
      } else if (labelClock < storedClock) {
        ++label;
      } else {
        ++stored;
      }
    }
    notes_to_reselect_.clear();
  }
  // This focus change is not caused by Tab, so NoteLabel::focusGained does not open the lyric
  // editor.
  if (selected_notes_ != nullptr && !selected_notes_->empty()) selected_notes_->labels_.front()->grabKeyboardFocus();
  UpdatePositionAndSizeOfNote();
}

// Discards the old icons and makes new ones without bounds, so a call to
// UpdatePositionAndSizeOfNote has to follow. An event without symbols keeps an empty list, so that
// the indices still match the labels.
void NoteLabelSequence::UpdateSpecialSymbolObject() {
  for (auto& icons : symbol_icons_)
    for (auto& icon : icons) removeChildComponent(icon.get());
  symbol_icons_.clear();
  const size_t count = static_cast<size_t>(score_.note_track_.events_.getNumChildren());
  symbol_icons_.resize(count);
  const juce::Colour text = findColour(juce::Label::textColourId);
  // Only the first two letters are compared, so a display language "en-US" accepts a description
  // marked "en-GB". If several match, the last one stays.
  const juce::String language = Config::GetInstance().GetDisplayLanguage().substring(0, 2);
  for (size_t i = 0; i < count; ++i) {
    const juce::ValueTree note = score_.note_track_.CreateCopyOfEvent(static_cast<int>(i));
    for (const auto& [attribute, svg] : SpecialSymbolIcons()) {
      if (!IsTrue(note, attribute)) continue;
      const std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(juce::String(svg));
      std::unique_ptr<juce::Drawable> drawable = xml != nullptr ? juce::Drawable::createFromSVG(*xml) : nullptr;
      if (drawable == nullptr) continue;
      drawable->replaceColour(juce::Colours::white, text);
      auto icon = std::make_unique<CustomDrawableComponent>(std::move(drawable));
      const juce::String name = SpecialSymbolInformation::LabelOf(attribute);
      icon->SetValid(false);
      icon->setTooltip(TRANS(name) + ":\n" +
                       TRANS("This singing expression is invalid for the currently selected voice library."));
      for (const SpecialSymbolInformation& symbol : voice_symbols_) {
        if (symbol.name != name) continue;
        // Without a description in the display language the name alone is shown.
        icon->SetValid(true);
        icon->setTooltip(TRANS(name));
        for (const SpecialSymbolInformation::LocaleInfo& locale : symbol.locale_infos)
          if (locale.language.substring(0, 2) == language) icon->setTooltip(TRANS(name) + ":\n" + locale.description);
      }
      addAndMakeVisible(icon.get());
      symbol_icons_[i].push_back(std::move(icon));
    }
  }
}

void NoteLabelSequence::UpdatePositionAndSizeOfNote() {
  // The loop below indexes the other two lists by label number, so nothing is placed unless they
  // are at least as long.
  if (phoneme_labels_.size() >= note_labels_.size() && symbol_icons_.size() >= note_labels_.size()) {
    const std::optional<PianoRollRows> rows = Rows();
    const std::optional<PianoRollTimeAxis> axis = TimeAxis();
    for (size_t i = 0; rows && axis && i < note_labels_.size(); ++i) {
      NoteLabel& label = *note_labels_[i];
      if (!label.note_.isValid()) continue;
      const int clock = label.note_[ATTRIBUTE_CLOCK];
      const int duration = label.note_[ATTRIBUTE_DURATION];
      const double x0 = axis->X(clock);
      const double x1 = axis->X(static_cast<double>(clock) + duration);
      const double top = rows->RowTop(NoteNumberOf(label.note_));
      const double bottom = top + rows->RowHeight();
      const int left = RoundEven(std::min(x0, x1));
      const int width = RoundEven(std::abs(x1 - x0));
      const int height = RoundEven(rows->RowHeight());
      label.setBounds(left, RoundEven(std::min(top, bottom)), width, height);
      PhonemeLabel& phonemes = *phoneme_labels_[i];
      phonemes.setBounds(left, RoundEven(top - rows->RowHeight()), width, height);

      auto& icons = symbol_icons_[i];
      const int k = static_cast<int>(icons.size());
      // k icons of 22 pixels with gaps of 2 need 24k - 2 pixels, so three need 70. On a label 50
      // wide the row is cut to 50: the first icon leaves 26, the second leaves 2, and the third no
      // longer fits and is hidden.
      const int rowWidth = std::min(label.getWidth(), 24 * k - 2);
      int x = label.getX() + (label.getWidth() - rowWidth) / 2;
      const int y = label.getY() - static_cast<int>(phonemes.getFont().getHeight()) - kIconSize;
      int remaining = rowWidth;
      for (auto& icon : icons) {
        // Set for hidden icons too, because paint draws its "..." in the bounds of the first
        // hidden one.
        icon->setBounds(x, y, kIconSize, kIconSize);
        if (remaining >= kIconSize) {
          icon->setVisible(true);
          const int step = kIconSize + std::min(remaining - kIconSize, 2);
          x += step;
          remaining -= step;
        } else {
          icon->setVisible(false);
        }
      }
    }
  }

  juce::Component* attached = attached_phoneme_label_.get();
  if (attached != nullptr) {
    phoneme_editor_.setBounds(attached->getBounds());
    phoneme_editor_.toFront(false);
    const int buttons = static_cast<int>(phoneme_palette_.buttons_.size());
    // One 40-pixel row for each started group of six buttons plus one more: 13 buttons give 24 / 6
    // = 4 rows, or 160 pixels, limited by the height of the lane.
    const int height = std::min(getHeight(), 40 * ((buttons + 11) / 6));
    phoneme_palette_.setBounds(0, getHeight() - height, getWidth(), height);
    phoneme_palette_.toFront(false);
  } else {
    phoneme_editor_.setBounds({});
    phoneme_editor_.toBack();
    phoneme_palette_.setBounds({});
    phoneme_palette_.toBack();
  }
}

// Replaces the selection by the notes that lie wholly inside one of the ranges. For the range 480
// to 960, a note at 480 lasting 480 is taken, while one at 900 lasting 120 ends at 1020 and is
// not. An empty range such as {-1, -1} selects nothing.
void NoteLabelSequence::UpdateSelectedNoteFrom(const std::vector<juce::Range<int>>& ranges) {
  selected_notes_.reset();
  for (size_t i = 0; i < note_labels_.size(); ++i) {
    const juce::ValueTree& note = note_labels_[i]->note_;
    if (!note.isValid()) continue;
    const std::int64_t clock = static_cast<int>(note[ATTRIBUTE_CLOCK]);
    const std::int64_t end = std::max(clock, clock + static_cast<int>(note[ATTRIBUTE_DURATION]));
    const bool inside = std::any_of(ranges.begin(), ranges.end(), [&](const juce::Range<int>& range) {
      return range.getStart() != range.getEnd() && range.getStart() <= clock && end <= range.getEnd();
    });
    if (inside) SetNoteSelected(static_cast<int>(i), true, juce::Time::getCurrentTime());
  }
  repaint();
}

// Creates the selection with the first selected note. Removing the last one leaves it in place but
// empty, which is why Initialize tests for null and for empty. Listeners are told once for each
// note added, so selecting ten notes notifies them ten times.
void NoteLabelSequence::SetNoteSelected(int index, bool selected, const juce::Time& time) {
  NoteLabel* label = LabelAt(index);
  if (label == nullptr) return;
  if (selected) {
    if (selected_notes_ == nullptr)
      selected_notes_ = std::make_unique<SelectedNoteLabel>(&score_, &selected_note_listeners_);
    selected_notes_->Add(index, label, time, true);
    return;
  }
  if (selected_notes_ == nullptr) return;
  auto& labels = selected_notes_->labels_;
  const auto found = std::find(labels.begin(), labels.end(), label);
  if (found != labels.end()) {
    // The same position has to go from both lists to keep them in step. It is worked out before
    // labels is altered, since erasing there invalidates the iterator.
    selected_notes_->indices_.erase(selected_notes_->indices_.begin() + (found - labels.begin()));
    labels.erase(found);
  }
  label->selected_ = false;
  label->repaint();
  selected_notes_->anchor_ = -1;
  selected_notes_->SendChanges();
}

void NoteLabelSequence::ClearSelectedState() {
  selected_notes_.reset();
  repaint();
}

bool NoteLabelSequence::ShouldBeQuantize(const juce::MouseEvent&) const { return false; }

// Replaces the y of the base result by a row number with a fraction, counted upwards from
// LowestRow. With height 200, row height 20 and lowest row 60, y = 50 gives 60 + 150 / 20 = 67.5,
// which paintOverChildren truncates to row 67. A pointer above or below the lane is held at its
// edge.
juce::Point<double> NoteLabelSequence::GetScoreBasedPosition(juce::Point<float> p, bool quantize) const {
  const std::optional<PianoRollRows> rows = Rows();
  const juce::Point<double> tick = BasePanel::GetScoreBasedPosition(p, quantize);
  if (!rows) return tick;
  const double height = getHeight();
  const double y = std::clamp(static_cast<double>(p.y), 0.0, height);
  return {tick.x, rows->LowestRow() + (height - y) / rows->RowHeight()};
}

double NoteLabelSequence::GetIntervalY() const {
  const std::optional<PianoRollRows> rows = Rows();
  return rows ? rows->RowHeight() : 0.0;
}

void NoteLabelSequence::CollectiveSelectedRangeChanged(const juce::Range<int>& range) {
  UpdateSelectedNoteFrom({range});
}

void NoteLabelSequence::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source != &score_) return;
  // Detaches the editor before Initialize, which may destroy the label it is attached to.
  HidePhonemeEditor();
  UpdatePositionAndSizeOfNote();
  Initialize();
  UpdatePositionAndSizeOfNote();
  repaint();
}

// Reached from NoteLabel::focusGained, so it runs for focus by Tab. IndexOf also accepts phoneme
// labels, hence the cast.
void NoteLabelSequence::globalFocusChanged(juce::Component* focused) {
  if (IndexOf(focused) >= 0 && dynamic_cast<NoteLabel*>(focused) != nullptr) ScrollToLabel(*focused);
}

// Moves the view by as much as the label sticks out; if it sticks out on both sides, the left end
// wins. With 2 ticks per pixel, a label at x = -30 asks for -60 ticks. A horizontal move of less
// than one tick is cut to 0.
void NoteLabelSequence::ScrollToLabel(const juce::Component& label) {
  const std::optional<PianoRollTimeAxis> axis = TimeAxis();
  if (!axis || getHeight() <= 0 || !move_display_area_) return;
  const juce::Rectangle<int> b = label.getBounds();
  const double ticksPerPixel = axis->TicksPerPixel();
  double ticks = 0.0;
  if (b.getX() < 0)
    ticks = b.getX() * ticksPerPixel;
  else if (b.getRight() > getWidth())
    ticks = (b.getRight() - getWidth()) * ticksPerPixel;
  const double range = main_panel_status_.vertical_view_hi_ - main_panel_status_.vertical_view_lo_;
  const double height = getHeight();
  double vertical = 0.0;
  // The label's own height is kept free above it, where its phoneme text stands. A label 20 high
  // at y = 5 in a lane of 300 pixels that shows a range of 30 gives 30 * -15 / 300 = -1.5.
  if (b.getY() < b.getHeight())
    vertical = range * (b.getY() - b.getHeight()) / height;
  else if (b.getBottom() > height)
    vertical = range * (b.getBottom() - height) / height;
  if (static_cast<int>(ticks) != 0 || vertical != 0.0) move_display_area_(static_cast<int>(ticks), vertical);
}

void NoteLabelSequence::mouseMove(const juce::MouseEvent& e) {
  mouse_position_ = e.getEventRelativeTo(this).position;
  repaint();
}

void NoteLabelSequence::mouseEnter(const juce::MouseEvent& e) {
  command_held_ = e.mods.isCommandDown();
  mouse_position_ = e.getEventRelativeTo(this).position;
}

void NoteLabelSequence::mouseExit(const juce::MouseEvent&) {
  mouse_position_.reset();
  repaint();
}

void NoteLabelSequence::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
  command_held_ = modifiers.isCommandDown();
}

void NoteLabelSequence::mouseDoubleClick(const juce::MouseEvent& e) {
  if (!editable_) return;
  if (auto* label = dynamic_cast<PhonemeLabel*>(e.eventComponent); label != nullptr && IndexOf(label) >= 0)
    AttachPhonemeEditor(label);
}

void NoteLabelSequence::focusLost(FocusChangeType) { DetachPhonemeEditor(true); }

void NoteLabelSequence::focusOfChildComponentChanged(FocusChangeType) {
  juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
  const auto inside = [focused](juce::Component& c) {
    return focused != nullptr && (focused == &c || c.isParentOf(focused));
  };
  // Moving between the editor and the palette leaves the edit open; focus anywhere else, or
  // nowhere, ends it.
  if (!inside(phoneme_palette_) && !inside(phoneme_editor_)) DetachPhonemeEditor(true);
}

void NoteLabelSequence::resized() { UpdatePositionAndSizeOfNote(); }

void NoteLabelSequence::lookAndFeelChanged() {
  const bool plainBackground = Config::GetInstance().GetAdjustScreenBackgroundType() != 0;
  for (const auto& label : note_labels_) {
    label->plain_disabled_background_ = plainBackground;
    label->repaint();
  }
  ReadSettings();
  phoneme_editor_.setColour(juce::TextEditor::backgroundColourId, findColour(26));
  phoneme_editor_.setColour(juce::TextEditor::outlineColourId, findColour(26));
  phoneme_editor_.setColour(juce::TextEditor::focusedOutlineColourId, findColour(25));
  phoneme_editor_.setColour(juce::TextEditor::textColourId, juce::Colours::black);
  phoneme_editor_.setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::black);
  const juce::String language = Config::GetInstance().GetDisplayLanguage();
  const int colourMode = Config::GetInstance().GetColorMode();
  // Tooltips are translated and drawings recoloured only when the icons are made, so a change of
  // language or colour mode needs new icons; other look changes do without.
  if (language != display_language_ || colourMode != colour_mode_) {
    display_language_ = language;
    colour_mode_ = colourMode;
    UpdateSpecialSymbolObject();
    UpdatePositionAndSizeOfNote();
  }
}

void NoteLabelSequence::enablementChanged() {
  selected_notes_.reset();
  HidePhonemeEditor();
  UpdatePositionAndSizeOfNote();
  const bool enabled = isEnabled();
  for (const auto& label : note_labels_) label->setEnabled(enabled);
  if (enabled) {
    main_panel_status_.lane_selected_range_ = {-1, -1};
    UpdateSelectedNoteFrom({main_panel_status_.collective_selected_range_});
  }
}

juce::MouseCursor NoteLabelSequence::getMouseCursor() {
  // During a press on the lane the key state at the press counts, so letting go of the command key
  // in mid-drag does not change the cursor.
  const bool command = press_position_ && press_on_lane_ ? command_at_press_ : command_held_;
  switch (control_panel_status_.edit_tool_) {
    case kDrawTool:
    case kLineTool: return command ? erasor_cursor_ : pen_cursor_;
    case kEraserTool: return command ? juce::MouseCursor() : erasor_cursor_;
    default: return command ? pen_cursor_ : juce::MouseCursor();
  }
}

// Pairs slur starts and stops in event order. A start opens a slur and the next stop closes it; a
// second start before that, a stop with nothing open, or a start left over at the end yields a
// half line in broken, which paint draws in red.
NoteLabelSequence::SlurLines NoteLabelSequence::CollectSlurs() const {
  SlurLines lines;
  const std::optional<PianoRollRows> rows = Rows();
  const std::optional<PianoRollTimeAxis> axis = TimeAxis();
  if (!rows || !axis) return lines;
  const juce::Rectangle<float> area = getLocalBounds().toFloat();
  const auto keep = [&](juce::Line<float> line, std::vector<juce::Line<float>>& into) {
    if (ClipLine(line, area)) into.push_back(line);
  };
  std::optional<juce::Line<float>> openHalf;
  juce::Point<float> openStart;
  for (const juce::ValueTree& note : score_.note_track_.events_) {
    const int clock = note[ATTRIBUTE_CLOCK];
    const float x0 = static_cast<float>(axis->X(clock));
    const float x1 = static_cast<float>(axis->X(static_cast<double>(clock) + static_cast<int>(note[ATTRIBUTE_DURATION])));
    const float b = static_cast<float>(rows->RowBottom(NoteNumberOf(note)));
    if (IsTrue(note, ATTRIBUTE_SLUR_START)) {
      if (openHalf) lines.broken.push_back(*openHalf);
      openStart = {x0, b};
      // The half line falls from the note's lower left corner to its middle, as deep as the note
      // is wide: a note from x = 100 to 140 with its bottom at 200 gives (100, 200) to (120, 240).
      openHalf = juce::Line<float>(x0, b, (x0 + x1) / 2.0f, b + (x1 - x0));
    }
    if (IsTrue(note, ATTRIBUTE_SLUR_STOP)) {
      if (openHalf) {
        keep(juce::Line<float>(openStart, {x1, b}), lines.slurs);
        openHalf.reset();
      } else {
        keep(juce::Line<float>((x0 + x1) / 2.0f, b + (x1 - x0), x1, b), lines.broken);
      }
    }
  }
  if (openHalf) lines.broken.push_back(*openHalf);
  return lines;
}

void NoteLabelSequence::paint(juce::Graphics& g) {
  const std::optional<PianoRollRows> rows = Rows();
  const std::optional<PianoRollTimeAxis> axis = TimeAxis();
  if (!rows || !axis) return;
  const bool enabled = isEnabled();
  const juce::Colour text = findColour(juce::Label::textColourId);

  const SlurLines slurs = CollectSlurs();
  const float maxDrop = static_cast<float>(10.0 * rows->RowHeight());
  const auto stroke = [&](const std::vector<juce::Line<float>>& lines, juce::Colour colour) {
    g.setColour(colour.withAlpha(enabled ? 1.0f : 0.3f));
    for (const juce::Line<float>& line : lines) {
      const juce::Point<float> a = line.getStart(), b = line.getEnd();
      const float midX = (a.x + b.x) / 2.0f, midY = (a.y + b.y) / 2.0f;
      // The control point lies at right angles to the line, half its length from the middle. From
      // (0, 100) to (80, 100) it is (40, 140), so the arc bottoms out halfway, at y = 120.
      // Limiting x to the two ends and y to ten rows below the lower end keeps steep or long slurs
      // from bulging far out.
      const float cx = std::clamp(midX - (b.y - a.y) / 2.0f, std::min(a.x, b.x), std::max(a.x, b.x));
      const float cy = std::min(midY + (b.x - a.x) / 2.0f, std::max(a.y, b.y) + maxDrop);
      juce::Path path;
      path.startNewSubPath(a);
      path.quadraticTo(cx, cy, b.x, b.y);
      g.strokePath(path, juce::PathStrokeType(1.5f));
    }
  };
  stroke(slurs.slurs, text);
  stroke(slurs.broken, juce::Colours::red);

  g.setColour(enabled ? text : text.withAlpha(static_cast<juce::uint8>(0x4c)));
  const juce::Rectangle<int> lane = getLocalBounds();
  for (const auto& label : note_labels_) {
    if (!label->isVisible() || !label->getBounds().intersects(lane) || !label->note_.isValid()) continue;
    const float x = static_cast<float>(label->getX()), y = static_cast<float>(label->getY());
    const float w = static_cast<float>(label->getWidth()), h = static_cast<float>(label->getHeight());
    if (IsTrue(label->note_, ATTRIBUTE_BREATH)) {
      g.drawLine(x + w - 5.0f, y - 12.0f, x + w, y, 1.5f);
      g.drawLine(x + w, y, x + w + 5.0f, y - 12.0f, 1.5f);
    }
    // Marks stack downwards: with y = 40 and h = 20 a staccato dot sits at 62 and pushes an accent
    // down to 69; alone, the accent starts at 62.
    float below = y + h + 2.0f;
    if (IsTrue(label->note_, ATTRIBUTE_STACCATO)) {
      g.fillEllipse((w - 5.0f) / 2.0f + x, below, 5.0f, 5.0f);
      below += 7.0f;
    }
    if (IsTrue(label->note_, ATTRIBUTE_ACCENT)) {
      const float left = (w - 12.0f) / 2.0f + x;
      g.drawLine(left, below, left + 12.0f, below + 5.0f, 1.5f);
      g.drawLine(left + 12.0f, below + 5.0f, left, below + 10.0f, 1.5f);
    }
  }

  g.setColour(text);
  g.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 15.0f, juce::Font::plain));
  for (const auto& icons : symbol_icons_) {
    const auto hidden = std::find_if(icons.begin(), icons.end(), [](const auto& icon) { return !icon->isVisible(); });
    if (hidden != icons.end())
      g.drawFittedText("...", (*hidden)->getBounds(), juce::Justification::centredLeft, 1);
  }

  if (mouse_position_ && enabled) {
    const juce::Point<double> at = GetScoreBasedPosition(*mouse_position_, true);
    const double x = axis->X(at.x);
    if (x > 0.0 && x < getWidth()) {
      g.setColour(findColour(26));
      g.fillRect(static_cast<float>(x) - 0.5f, 0.0f, 1.0f, static_cast<float>(getHeight()));
    }
  }
}

void NoteLabelSequence::paintOverChildren(juce::Graphics& g) {
  if (attached_phoneme_label_ != nullptr) return;
  const std::optional<PianoRollRows> rows = Rows();
  const std::optional<PianoRollTimeAxis> axis = TimeAxis();
  if (!rows || !axis) return;
  const double scale = getWidth() / (static_cast<double>(axis->End()) - axis->Start());
  g.setColour(findColour(26));
  if (selected_notes_ != nullptr) {
    const juce::Point<int> delta = selected_notes_->delta_;
    const float dx = static_cast<float>(scale * delta.x);
    const float dy = static_cast<float>(-delta.y * rows->RowHeight());
    for (const NoteLabel* label : selected_notes_->labels_) {
      if (!label->isVisible()) continue;
      juce::Rectangle<float> r = label->getBounds().toFloat();
      if (selected_notes_->drag_kind_ == 0) {
        r.translate(dx, dy);
      } else {
        // In a resize, delta_.x is a change of length. Kind 1 drags the left end: at x = 100 and
        // width 50, a dx of 10 gives width 60 and x = 90, so the right end stays at 150. Other
        // kinds keep the left end in place.
        r.setWidth(std::max(0.0f, r.getWidth() + dx));
        if (selected_notes_->drag_kind_ == 1) r.setX(r.getX() - dx);
      }
      g.drawRect(r, 1.0f);
    }
  }
  if (pending_note_.isValid()) {
    const int clock = pending_note_[ATTRIBUTE_CLOCK];
    const double top = rows->RowTop(NoteNumberOf(pending_note_));
    const juce::Rectangle<float> r(static_cast<float>(std::floor(scale * (clock - axis->Start()))),
                                   static_cast<float>(top),
                                   static_cast<float>(std::floor(scale * static_cast<int>(pending_note_[ATTRIBUTE_DURATION]))),
                                   static_cast<float>(rows->RowHeight()));
    g.drawRect(r.getIntersection(getLocalBounds().toFloat()), 1.0f);
  }

  const int tool = control_panel_status_.edit_tool_;
  const bool band = press_position_ &&
                    ((tool == kSelectionTool && !command_at_press_) || (tool == kEraserTool && command_at_press_) ||
                     (tool == kSplitAndJoinTool && !command_at_press_ && press_on_lane_)) &&
                    (selected_notes_ == nullptr || selected_notes_->delta_ == juce::Point<int>());
  if (band && mouse_position_) {
    const double pressRow = std::trunc(GetScoreBasedPosition(*press_position_, false).y);
    const double mouseRow = std::trunc(GetScoreBasedPosition(*mouse_position_, false).y);
    const float y1 = static_cast<float>(rows->RowTop(static_cast<int>(pressRow)));
    const float y2 = static_cast<float>(rows->RowTop(static_cast<int>(mouseRow)));
    const float x1 = press_position_->x, x2 = mouse_position_->x;
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x80)));
    g.fillRect(juce::Rectangle<float>(juce::Point<float>(x1, y1), juce::Point<float>(x2, y2)));
  }
  if (isEnabled()) PaintSelectedRange(g, getHeight(), 0);
}

// Leaves the bounds as they are; UpdatePositionAndSizeOfNote has to follow to move both panels out
// of the way.
void NoteLabelSequence::HidePhonemeEditor() {
  phoneme_editor_.setVisible(false);
  phoneme_palette_.setVisible(false);
  attached_phoneme_label_ = nullptr;
}

void NoteLabelSequence::AttachPhonemeEditor(PhonemeLabel* label) {
  if (label == nullptr) return;
  phoneme_palette_.SetVoiceLanguageID(singer_.GetVoiceLanguageID());
  phoneme_palette_.setVisible(true);
  phoneme_editor_.setVisible(true);
  phoneme_editor_.setText(label->getText(), true);
  attached_phoneme_label_ = label;
  UpdatePositionAndSizeOfNote();
  const juce::Rectangle<int> l = label->getBounds();
  const juce::Rectangle<int> p = phoneme_palette_.getBounds();
  const bool overlaps = l.getX() < p.getRight() && p.getX() < l.getRight() && l.getY() < p.getBottom() &&
                        p.getY() < l.getBottom();
  if (overlaps && getHeight() > 0 && move_display_area_) {
    const int top = std::max(l.getY(), p.getY());
    const int bottom = std::min(l.getBottom(), p.getBottom());
    // Scrolls the covered part to the middle of the space above the palette. In a lane 400 high
    // with a 120-pixel palette, a label from 300 to 320 gives 300 + 10 - 140 = 170 pixels, and
    // with a range of 40 the view moves by 40 * 170 / 400 = 17.
    const int centre = top + (bottom - top) / 2 - std::max(0, getHeight() - p.getHeight()) / 2;
    const double range = main_panel_status_.vertical_view_hi_ - main_panel_status_.vertical_view_lo_;
    move_display_area_(0, range * centre / getHeight());
  }
  phoneme_editor_.grabKeyboardFocus();
}

// Ends the edit and writes the phoneme when it is new and valid for the singer's language; empty,
// unchanged or rejected text leaves the score as it was. Without an attached label it only hides
// the panels and updates the layout.
void NoteLabelSequence::DetachPhonemeEditor(bool) {
  const int index = IndexOf(attached_phoneme_label_.get());
  if (index >= 0 && index < score_.note_track_.events_.getNumChildren() &&
      attached_phoneme_label_.get() == phoneme_labels_[static_cast<size_t>(index)].get()) {
    const juce::ValueTree note = score_.note_track_.events_.getChild(index);
    const juce::String text = phoneme_editor_.getText();
    const juce::String lyric = note[ATTRIBUTE_LYRIC].toString();
    // For the lyric "la[l a]" the brackets stand at 2 and 6, so the current phoneme is "l a".
    // Without a closed pair the note's phoneme attribute is compared instead.
    const int open = lyric.indexOfChar('[');
    const int close = open >= 0 ? lyric.indexOfChar(open + 1, ']') : -1;
    const juce::String current =
        open >= 0 && open < close ? lyric.substring(open + 1, close) : note[ATTRIBUTE_PHONEME].toString();
    if (text.isNotEmpty() && text != current && SingerUtilities::IsValidPhoneme(text, singer_.GetVoiceLanguageID())) {
      juce::ValueTree copy = score_.note_track_.CreateCopyOfEvent(index);
      copy.setProperty(ATTRIBUTE_LYRIC, SingerUtilities::ExtractLyric(lyric) + "[" + text + "]", nullptr);
      copy.removeProperty(ATTRIBUTE_DOREMI, nullptr);
      // Must be set before ChangeNotes, so that the rebuild that follows the score change selects
      // the note again by its clock.
      notes_to_reselect_ = {copy};
      // Detaching first makes a further call of this method during the change, for example from a
      // focus change, find no label and write nothing.
      HidePhonemeEditor();
      singer_.ChangeNotes({index}, {copy});
    }
  }
  HidePhonemeEditor();
  UpdatePositionAndSizeOfNote();
}

// Adds the symbol of a palette button to the text in the editor; the score changes only in
// DetachPhonemeEditor. Phonemes are separated by commas, so "i" turns both "a" and "a," into
// "a,i". A modifier is joined to the last phoneme without a comma and is ignored if there is none.
void NoteLabelSequence::actionListenerCallback(const juce::String& message) {
  if (message.isEmpty() || attached_phoneme_label_ == nullptr) return;
  juce::String text = phoneme_editor_.getText();
  const SingerConstants::VoiceLanguageID language = singer_.GetVoiceLanguageID();
  const juce::StringArray modifiers = PhonemePanel::ModifierSymbols(language);
  if (modifiers.contains(message)) {
    if (text.isEmpty() || text.endsWith(",")) return;
    // Chinese does not pile up modifiers here: a new one takes the place of the last character if
    // that is a modifier itself.
    if (language == SingerConstants::CHINESE && modifiers.contains(text.getLastCharacters(1)))
      text = text.dropLastCharacters(1) + message;
    else
      text += message;
  } else if (text.isEmpty()) {
    text = message;
  } else if (text.endsWith(",")) {
    text += message;
  } else {
    text += "," + message;
  }
  phoneme_editor_.setText(text, true);
}
