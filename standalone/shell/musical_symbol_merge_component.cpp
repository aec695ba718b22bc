/*
 * Lets the user choose the track whose tempo, time signature and key marks are to be loaded, and
 * draws a preview of the marks. Radio buttons and scores belong together by position. Ticking a
 * button points the preview at that score and makes it rebuild its drawing. The dialog owns the
 * scores and the preview only borrows a pointer to one. The dialog's result is the button's
 * position counted from 1, or 0 for none.
 */
#include "standalone/shell/musical_symbol_merge_component.h"

#include <algorithm>

#include "app/document/score.h"
#include "app/editor/dialog_content.h"
#include "app/editor_foundation/zelbrook_styles.h"
#include "standalone/shell/musical_symbol_preview.h"

namespace {

constexpr int DIALOG_BACKGROUND_COLOUR = 15;
constexpr int CONTENT_BACKGROUND_COLOUR = 16;
constexpr int MARK_BOX_COLOUR = 18;
constexpr int MEASURE_LINE_COLOUR = 20;
constexpr int TICK_COLOUR = 21;
// JUCE unticks the sibling buttons that share this non-zero group id.
constexpr int TRACK_RADIO_GROUP = 12288;
constexpr int WIDTH = 500;
constexpr int ROW_HEIGHT = 30;
constexpr int CAPTION_WIDTH = 60;

juce::Font LabelFont() { return juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 15.0f, juce::Font::plain); }

}  // namespace

// Compares content and not identity, so two scores loaded separately are the same when their marks
// agree in values and order. Notes play no part.
bool HaveSameMusicalSymbols(const Score& a, const Score& b) {
  return a.tempo_track_->events_.isEquivalentTo(b.tempo_track_->events_) &&
         a.time_signature_track_->events_.isEquivalentTo(b.time_signature_track_->events_) &&
         a.key_track_->events_.isEquivalentTo(b.key_track_->events_);
}

void MusicalSymbolViewportContent::paint(juce::Graphics& g) {
  using Kind = MusicalSymbolPreviewShape::Kind;
  g.fillAll(findColour(CONTENT_BACKGROUND_COLOUR));
  const juce::Font font = LabelFont();
  g.setFont(font);
  const juce::Colour text = findColour(juce::Label::textColourId);
  // The shapes are painted in the order LayOut returns them, so a later one covers an earlier one.
  for (const MusicalSymbolPreviewShape& shape : MusicalSymbolPreview::LayOut(
           score_, static_cast<float>(getWidth()), static_cast<float>(getHeight()), font)) {
    // Texts are drawn inside the switch and move on with `continue`; the other kinds only pick a
    // colour there and share the fillRect below it.
    switch (shape.kind) {
      case Kind::MEASURE_NUMBER:
        g.setColour(text);
        g.drawText(shape.text, shape.area, juce::Justification::centredLeft, false);
        continue;
      case Kind::MARK_TEXT:
        g.setColour(text);
        g.drawFittedText(shape.text, shape.area.toNearestInt(), juce::Justification::centredLeft, 1);
        continue;
      case Kind::MEASURE_LINE: g.setColour(findColour(MEASURE_LINE_COLOUR)); break;
      case Kind::MARK_BOX: g.setColour(findColour(MARK_BOX_COLOUR)); break;
      case Kind::BEAT_TICK:
      case Kind::SEPARATOR: g.setColour(findColour(TICK_COLOUR)); break;
    }
    g.fillRect(shape.area);
  }
}

MusicalSymbolMergeComponent::MusicalSymbolContent::MusicalSymbolContent() {
  // Only the horizontal bar may appear: the drawing has a fixed height, while its width depends on
  // the score.
  viewport.setScrollBarsShown(false, true, false, false);
  addAndMakeVisible(viewport);
}

void MusicalSymbolMergeComponent::MusicalSymbolContent::paint(juce::Graphics& g) {
  g.fillAll(findColour(DIALOG_BACKGROUND_COLOUR));
  g.setFont(LabelFont());
  const char* const captions[] = {"Tempo", "Beat", "Key"};
  for (int row = 0; row < 3; ++row) {
    // Uses the preview's row measures and not the dialog's own ROW_HEIGHT, so that the captions
    // line up with the rows drawn in the viewport beside them.
    const int y = MusicalSymbolPreview::ROW_TOP + row * MusicalSymbolPreview::ROW_HEIGHT;
    g.setColour(findColour(TICK_COLOUR));
    g.drawRect(0, y, CAPTION_WIDTH, MusicalSymbolPreview::ROW_HEIGHT, 1);
    g.setColour(findColour(juce::Label::textColourId));
    g.drawText(captions[row], 6, y, 48, MusicalSymbolPreview::ROW_HEIGHT, juce::Justification::centredRight, false);
  }
}

// The scroll bar's thickness is added to the height so that the bar does not cover the bottom of
// the drawing.
void MusicalSymbolMergeComponent::MusicalSymbolContent::resized() {
  viewport.setBounds(CAPTION_WIDTH, 0, getWidth() - CAPTION_WIDTH,
                     viewport.getScrollBarThickness() + MusicalSymbolPreview::HEIGHT);
}

// Has to be called after each change of selected_score, as nothing watches that pointer.
void MusicalSymbolMergeComponent::MusicalSymbolContent::Update() {
  if (selected_score == nullptr) {
    viewport.setViewedComponent(nullptr);
    return;
  }
  auto* drawing = new MusicalSymbolViewportContent(*selected_score);
  drawing->setSize(MusicalSymbolPreview::WidthOf(*selected_score), MusicalSymbolPreview::HEIGHT);
  // With `true` the viewport owns the drawing and deletes it when the next Update replaces it or
  // sets none.
  viewport.setViewedComponent(drawing, true);
}

MusicalSymbolMergeComponent::MusicalSymbolMergeComponent(const std::vector<juce::String>& names,
                                                         std::vector<std::unique_ptr<Score>> scores)
    : scores_(std::move(scores)) {
  for (size_t i = 0; i < names.size(); ++i) {
    auto button = std::make_unique<juce::ToggleButton>(names[i]);
    button->setRadioGroupId(TRACK_RADIO_GROUP);
    button->setClickingTogglesState(true);
    juce::ToggleButton* raw = button.get();
    button->onClick = [this, raw, i] {
      // A radio button that is being switched off can report a click too; only the one now on may
      // choose the score.
      if (!raw->getToggleState()) return;
      // With three names but two scores, the third button selects null and Update empties the
      // viewport.
      preview.selected_score = i < scores_.size() ? scores_[i].get() : nullptr;
      preview.Update();
    };
    addAndMakeVisible(*button);
    radio_buttons.push_back(std::move(button));
  }
  addAndMakeVisible(preview);
  if (!radio_buttons.empty() && !scores_.empty()) {
    // Without a notification onClick does not run, so the score and the preview are set by hand.
    radio_buttons.front()->setToggleState(true, juce::dontSendNotification);
    preview.selected_score = scores_.front().get();
    preview.Update();
  }

  ok_button.setButtonText("OK");
  ok_button.onClick = [this] { DialogContent::EndEnclosingDialog(*this, GetChosenPosition()); };
  addAndMakeVisible(ok_button);
  DialogContent::AddEndButton(*this, cancel_button, "Cancel", [] { return 0; });

  // Comes last because it triggers resized, which places the children made above. The taller of
  // preview and button column decides: ten buttons take 300 pixels, which makes 405 when the
  // preview is lower.
  setSize(WIDTH, 105 + std::max(PreviewHeight(), ROW_HEIGHT * static_cast<int>(radio_buttons.size())));
}

void MusicalSymbolMergeComponent::InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options,
                                                          const juce::String& title, juce::Component* content,
                                                          juce::Component* centreAround) {
  DialogContent::InitializeLaunchOptions(options, title, content, centreAround);
  // The dialog window deletes `content`, so it must come from `new` and have no other owner.
  options.content.setOwned(content);
}

// The third button gives 3. Counting from 1 keeps 0 free for no choice, which is also what Cancel
// returns.
int MusicalSymbolMergeComponent::GetChosenPosition() const {
  for (size_t i = 0; i < radio_buttons.size(); ++i) {
    if (radio_buttons[i]->getToggleState()) return static_cast<int>(i) + 1;
  }
  return 0;
}

void MusicalSymbolMergeComponent::paint(juce::Graphics& g) {
  DialogContent::DrawHeading(g, *this, TRANS("Track to load tempo, time signature, and key signature"),
                             {15, 15, getWidth() - 30, 30});
}

void MusicalSymbolMergeComponent::resized() {
  const int w = getWidth();
  const int h = getHeight();
  // Buttons fill the left half and the preview the right, both starting below the heading. At a
  // width of 500 the buttons span 30 to 250 and the preview 250 to 485.
  for (size_t i = 0; i < radio_buttons.size(); ++i) {
    radio_buttons[i]->setBounds(30, 45 + ROW_HEIGHT * static_cast<int>(i), w / 2 - 30, ROW_HEIGHT);
  }
  preview.setBounds(w / 2, 45, w / 2 - 15, PreviewHeight());
  DialogContent::PlaceImportAndCancel(ok_button, cancel_button, w, h);
}

// Must stay the same sum as the viewport's height in MusicalSymbolContent::resized, or the preview
// would cut the viewport off or leave a gap.
int MusicalSymbolMergeComponent::PreviewHeight() const {
  return preview.viewport.getScrollBarThickness() + MusicalSymbolPreview::HEIGHT;
}
