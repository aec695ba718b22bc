/*
 * Checks the drawing that previews a song's tempo, time signature and key marks, and the dialog
 * that lets the user pick the song whose marks are used. The preview tests build a score by hand,
 * have it laid out as a flat list of shapes and compare positions, with no painting involved. The
 * dialog tests give the component two candidate scores, which it then owns, and check its layout,
 * the shown score, the value returned to the modal caller and some painted pixels. Horizontally, a
 * quarter note of 960 clocks takes 24 pixels throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/document/score.h"
#include "app/document/singer_tags.h"
#include "app/editor/look_and_feel_dw.h"
#include "standalone/shell/musical_symbol_merge_component.h"
#include "standalone/shell/musical_symbol_preview.h"
#include "tests/app/editor/painted_image.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_modal_dialog.h"
#include "tests/support/dw_snapshot.h"

namespace dwtest {
namespace {

using Kind = MusicalSymbolPreviewShape::Kind;
using Shapes = std::vector<MusicalSymbolPreviewShape>;

// One time signature mark: {3840, 3, 4} is 3/4 from clock 3840 on. The values may be nonsense on
// purpose.
struct Beat {
  int clock;
  int beats;
  int beatType;
};

// A song whose own marks are `beats` and a tempo of `bpm` at 0, lasting to `lastClock` (a tempo mark there).
// Time signatures go straight into the list, as a file may bring them.
std::unique_ptr<Score> Song(std::vector<Beat> beats, int lastClock = 0, double bpm = 120.0) {
  auto score = std::make_unique<Score>();
  score->tempo_track_->Clear(nullptr);
  // Clearing the tempo track leaves a mark at index 0, and the song's tempo is written into that
  // one instead of adding another.
  score->tempo_track_->events_.getChild(0).setProperty(ATTRIBUTE_TEMPO, bpm, nullptr);
  // Repeats the same tempo, so the mark lengthens the song without changing how it plays. With
  // lastClock at 0 the song ends at its start.
  if (lastClock > 0) score->tempo_track_->AddEvent(TempoTrack::CreateTempoMark(lastClock, bpm), nullptr);
  score->key_track_->Clear(nullptr);
  juce::ValueTree& list = score->time_signature_track_->events_;
  // Edits the list directly and not through the track, so marks with zero or negative beats get in
  // as well. They keep the order of the argument, so callers pass them by rising clock.
  list.removeAllChildren(nullptr);
  for (const Beat& b : beats) {
    juce::ValueTree mark(TAG_TIME);
    mark.setProperty(ATTRIBUTE_CLOCK, b.clock, nullptr);
    mark.setProperty(ATTRIBUTE_BEATS, b.beats, nullptr);
    mark.setProperty(ATTRIBUTE_BEAT_TYPE, b.beatType, nullptr);
    list.appendChild(mark, nullptr);
  }
  return score;
}

// Lays out at the song's own full width, so positions are the same as in the unscrolled drawing.
Shapes LayOut(const Score& score) {
  return MusicalSymbolPreview::LayOut(score, static_cast<float>(MusicalSymbolPreview::WidthOf(score)),
                                      static_cast<float>(MusicalSymbolPreview::HEIGHT), juce::Font(15.0f));
}

// The centres of the shapes of `kind`, each x once, in order.
std::vector<float> Xs(const Shapes& shapes, Kind kind) {
  // The set sorts and also merges shapes that share a centre. The four pieces of a beat tick count
  // as one x, and so do the four full-width separators.
  std::set<float> xs;
  for (const auto& shape : shapes)
    if (shape.kind == kind) xs.insert(shape.area.getCentreX());
  return {xs.begin(), xs.end()};
}

// The measure numbers by the x of their line.
std::map<float, juce::String> Numbers(const Shapes& shapes) {
  // A number is drawn 5 pixels to the right of its measure line; taking that off gives the x of
  // the line as the key.
  std::map<float, juce::String> numbers;
  for (const auto& shape : shapes)
    if (shape.kind == Kind::MEASURE_NUMBER) numbers[shape.area.getX() - 5.0f] = shape.text;
  return numbers;
}

TEST(MusicalSymbolPreview, WidthCoversTheSongAndTwoMeasuresMore) {
  // 7680 clocks are 8 quarters, 8 * 24 = 192 pixels, and 48 more are added. The song without
  // length gets just those 48.
  EXPECT_EQ(MusicalSymbolPreview::WidthOf(*Song({{0, 4, 4}}, 7680)), 240);
  // The 20 clocks beyond the eighth quarter are dropped and do not widen the drawing.
  EXPECT_EQ(MusicalSymbolPreview::WidthOf(*Song({{0, 4, 4}}, 7700)), 240) << "whole quarter notes";
  EXPECT_EQ(MusicalSymbolPreview::WidthOf(*Song({{0, 4, 4}})), 48);
}

TEST(MusicalSymbolPreview, MeasureLinesAndBeatTicksFollowTheTimeSignature) {
  struct Case {
    const char* name;
    Beat beat;
    float measure;  // pixels between measure lines
    int ticks;      // beat ticks inside one measure
    float tick;     // pixels between beat ticks
  };
  // A measure is beats * 96 / beat type pixels wide, so 6/8 gives 6 * 12 = 72. There is one tick
  // fewer than beats, because the first beat falls on the measure line.
  const Case cases[] = {
      {"4/4", {0, 4, 4}, 96.0f, 3, 24.0f},
      {"3/4", {0, 3, 4}, 72.0f, 2, 24.0f},
      {"6/8", {0, 6, 8}, 72.0f, 5, 12.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shapes shapes = LayOut(*Song({c.beat}, 7680));
    const std::vector<float> lines = Xs(shapes, Kind::MEASURE_LINE);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], 0.0f);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_FLOAT_EQ(lines[i] - lines[i - 1], c.measure);
    std::vector<float> inside;
    for (const float x : Xs(shapes, Kind::BEAT_TICK))
      if (x > lines[0] && x < lines[1]) inside.push_back(x);
    ASSERT_EQ(static_cast<int>(inside.size()), c.ticks);
    for (size_t i = 0; i < inside.size(); ++i) EXPECT_FLOAT_EQ(inside[i], c.tick * static_cast<float>(i + 1));
  }
  // A tick is four pieces, one in each row band.
  const Shapes shapes = LayOut(*Song({{0, 4, 4}}));
  std::vector<juce::Rectangle<float>> pieces;
  for (const auto& shape : shapes)
    if (shape.kind == Kind::BEAT_TICK && shape.area.getCentreX() == 24.0f) pieces.push_back(shape.area);
  // Each piece fills the lowest 30 percent of its band: 5.4 of the 18 pixels at the top, 7.2 of
  // the 24 in the rows below. The pieces end at 18, 42, 66 and 90, where the separators are.
  EXPECT_EQ(pieces, (std::vector<juce::Rectangle<float>>{
                        {23.5f, 12.6f, 1.0f, 5.4f}, {23.5f, 34.8f, 1.0f, 7.2f}, {23.5f, 58.8f, 1.0f, 7.2f},
                        {23.5f, 82.8f, 1.0f, 7.2f}}));
  const auto line = std::find_if(shapes.begin(), shapes.end(), [](const auto& s) { return s.kind == Kind::MEASURE_LINE; });
  // The line is one pixel wide and centred on its clock, so at clock 0 half of it lies left of the
  // drawing.
  EXPECT_EQ(line->area, juce::Rectangle<float>(-0.5f, 0.0f, 1.0f, 90.0f));
}

TEST(MusicalSymbolPreview, MeasureNumbersContinueAcrossATimeSignatureChange) {
  const Shapes shapes = LayOut(*Song({{0, 4, 4}, {3840, 3, 4}}, 8000));
  // The 4/4 measure ends at 3840 / 960 * 24 = 96, and 3/4 measures of 72 pixels follow. The song
  // is 8 * 24 + 48 = 240 pixels wide, so the line right at the edge still gets its number.
  const std::map<float, juce::String> expected{{0.0f, "1"}, {96.0f, "2"}, {168.0f, "3"}, {240.0f, "4"}};
  EXPECT_EQ(Numbers(shapes), expected);
  const auto number =
      std::find_if(shapes.begin(), shapes.end(), [](const auto& s) { return s.kind == Kind::MEASURE_NUMBER; });
  EXPECT_EQ(number->area, juce::Rectangle<float>(5.0f, 0.0f, juce::Font(15.0f).getStringWidthFloat("1"), 18.0f));
}

TEST(MusicalSymbolPreview, SeparatorsAndMarkBoxesSitInTheirRows) {
  // The tempo has a fraction on purpose: it is shown as 96.5, while the later 140.0 is shown
  // without decimals.
  std::unique_ptr<Score> song = Song({{0, 3, 4}}, 0, 96.5);
  ASSERT_TRUE(song->tempo_track_->AddEvent(TempoTrack::CreateTempoMark(1920, 140.0), nullptr));
  ASSERT_TRUE(song->key_track_->AddEvent(KeyTrack::CreateKeyMark(3840, 1, 2), nullptr));
  const Shapes shapes = LayOut(*song);
  const float width = static_cast<float>(MusicalSymbolPreview::WidthOf(*song));

  std::vector<juce::Rectangle<float>> separators;
  std::vector<std::pair<juce::Rectangle<float>, juce::String>> boxes;
  std::vector<std::pair<juce::Rectangle<float>, juce::String>> texts;
  for (const auto& shape : shapes) {
    if (shape.kind == Kind::SEPARATOR) separators.push_back(shape.area);
    if (shape.kind == Kind::MARK_BOX) boxes.emplace_back(shape.area, shape.text);
    if (shape.kind == Kind::MARK_TEXT) texts.emplace_back(shape.area, shape.text);
  }
  EXPECT_EQ(separators, (std::vector<juce::Rectangle<float>>{
                            {0, 18, width, 1}, {0, 42, width, 1}, {0, 66, width, 1}, {0, 90, width, 1}}));
  // Row 0 tempo, row 1 time signature, row 2 key; x = clock * 24 / 960.
  using Box = std::pair<juce::Rectangle<float>, juce::String>;
  // The marks at 1920 and 3840 are at x 48 and 96. A box starts 1 pixel to the right of its mark
  // and 3 below the top of its row, so the rows at 18, 42 and 66 give 21, 45 and 69.
  EXPECT_EQ(boxes, (std::vector<Box>{{{1, 21, 38, 18}, ""}, {{49, 21, 38, 18}, ""}, {{1, 45, 38, 18}, ""},
                                     {{1, 69, 38, 18}, ""}, {{97, 69, 38, 18}, ""}}));
  // The text area is inset by 2 pixels on each side of its box. The "C" comes from the cleared key
  // track, as the test adds no key at clock 0.
  EXPECT_EQ(texts, (std::vector<Box>{{{3, 21, 36, 18}, "96.5"}, {{51, 21, 36, 18}, "140"}, {{3, 45, 36, 18}, "3/4"},
                                     {{3, 69, 36, 18}, "C"}, {{99, 69, 36, 18}, "Bm"}}));
  // Boxes come after the grid and the separators, so they cover them.
  const auto firstBox = std::find_if(shapes.begin(), shapes.end(), [](const auto& s) { return s.kind == Kind::MARK_BOX; });
  EXPECT_TRUE(std::none_of(firstBox, shapes.end(), [](const auto& s) { return s.kind == Kind::SEPARATOR; }));
}

TEST(MusicalSymbolPreview, ATimeSignatureWithoutABeatLengthIsLeftOutWithItsStretch) {
  struct Case {
    const char* name;
    int beats;
    int beatType;
  };
  // Each row leaves a measure without a usable length. For beat type 7680 the whole note of 3840
  // clocks divides to 0 in integers, and a measure of length 0 could never lead on to the next
  // one.
  const Case cases[] = {
      {"no beats", 0, 4}, {"negative beats", -3, 4}, {"beat type 0", 4, 0}, {"beat type past a tick", 4, 7680},
      {"negative beat type", 4, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 4/4 for one measure, the bad mark for one, then 3/4.
    const Shapes shapes = LayOut(*Song({{0, 4, 4}, {3840, c.beats, c.beatType}, {7680, 3, 4}}, 9000));
    // The bad mark's stretch from 96 to 192 gets no line and no number. Counting goes on where it
    // stopped, so the 3/4 measure at 192 is number 2 and not 3.
    const std::map<float, juce::String> expected{{0.0f, "1"}, {192.0f, "2"}, {264.0f, "3"}};
    EXPECT_EQ(Numbers(shapes), expected);
    for (const float x : Xs(shapes, Kind::BEAT_TICK)) EXPECT_TRUE(x < 96.0f || x > 192.0f) << x;

    // Here the bad mark is the only one, so there is no valid measure anywhere in the song.
    const Shapes alone = LayOut(*Song({{0, c.beats, c.beatType}}, 3840));
    EXPECT_TRUE(Xs(alone, Kind::MEASURE_LINE).empty());
    // The separators all share one centre, which makes them a single x. The check is that they are
    // still drawn when the grid is not.
    EXPECT_EQ(Xs(alone, Kind::SEPARATOR).size(), 1u) << "the rows stay";
  }
}

// The default look and feel, installed for the dialog tests.
class MergeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel(&look_and_feel_); }
  // Runs even after a failed assertion, so a translation table installed by a test does not leak
  // into the next one. The default look and feel is reset before look_and_feel_ is destroyed,
  // because JUCE would otherwise keep pointing at it.
  void TearDown() override {
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
  }

  // Candidates "Lead" at 120 bpm in 4/4 and "Harmony" at 150 bpm in 3/4, lasting 7680 and 3840 ticks.
  std::unique_ptr<MusicalSymbolMergeComponent> TwoTracks() {
    std::vector<std::unique_ptr<Score>> scores;
    scores.push_back(Song({{0, 4, 4}}, 7680, 120.0));
    scores.push_back(Song({{0, 3, 4}}, 3840, 150.0));
    // The addresses are taken before the scores are moved into the dialog. Moving a unique_ptr
    // leaves the score where it is, so they stay valid as long as the dialog lives.
    lead_ = scores[0].get();
    harmony_ = scores[1].get();
    return std::make_unique<MusicalSymbolMergeComponent>(std::vector<juce::String>{"Lead", "Harmony"},
                                                         std::move(scores));
  }

  // Null means that the viewport holds no drawing at all, as with an empty candidate list.
  // Otherwise the drawing's type is checked too, but a wrong type does not end the test.
  const Score* Shown(const MusicalSymbolMergeComponent& dialog) const {
    const juce::Component* drawing = dialog.preview.viewport.getViewedComponent();
    if (drawing == nullptr) return nullptr;
    EXPECT_NE(dynamic_cast<const MusicalSymbolViewportContent*>(drawing), nullptr);
    return dialog.preview.selected_score;
  }

  LookAndFeel_DW look_and_feel_;
  // These two point into the dialog made last by TwoTracks and own nothing.
  const Score* lead_ = nullptr;
  const Score* harmony_ = nullptr;
};


TEST_F(MergeDialogTest, OpensOnTheFirstTrackAndLaysOutItsParts) {
  const std::unique_ptr<MusicalSymbolMergeComponent> dialog = TwoTracks();
  // The thickness comes from the look and feel, so the expected sizes are computed from it and not
  // fixed.
  const int thickness = dialog->preview.viewport.getScrollBarThickness();
  ASSERT_GT(thickness, 0);
  const int w = 500;
  // 105 is 45 pixels above the content and 60 below it: a gap of 15, the 30 pixel buttons and a
  // margin of 15. The content is as high as the preview or the two 30 pixel radio rows, whichever
  // is more.
  const int h = 105 + std::max(thickness + 90, 60);
  EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(0, 0, w, h));

  EXPECT_TRUE(dialog->radio_buttons[0]->getToggleState());
  EXPECT_FALSE(dialog->radio_buttons[1]->getToggleState());
  EXPECT_EQ(Shown(*dialog), lead_);
  EXPECT_EQ(dialog->preview.viewport.getViewedComponent()->getBounds(), juce::Rectangle<int>(0, 0, 240, 90));

  for (int i = 0; i < 2; ++i) {
    const juce::ToggleButton& radio = *dialog->radio_buttons[static_cast<size_t>(i)];
    EXPECT_EQ(radio.getBounds(), juce::Rectangle<int>(30, 45 + 30 * i, w / 2 - 30, 30));
    // The shared group id is what makes JUCE switch off one radio button when another is clicked.
    EXPECT_EQ(radio.getRadioGroupId(), 12288);
  }
  EXPECT_EQ(dialog->radio_buttons[1]->getButtonText(), "Harmony");
  EXPECT_EQ(dialog->preview.getBounds(), juce::Rectangle<int>(w / 2, 45, w / 2 - 15, thickness + 90));
  // The preview keeps its left 60 pixels for the row captions, so these stay put while the
  // viewport scrolls.
  EXPECT_EQ(dialog->preview.viewport.getBounds(), juce::Rectangle<int>(60, 0, w / 2 - 75, thickness + 90));
  EXPECT_FALSE(dialog->preview.viewport.isVerticalScrollBarShown());
  EXPECT_EQ(dialog->ok_button.getBounds(), juce::Rectangle<int>(w - 190, h - 45, 80, 30));
  EXPECT_EQ(dialog->cancel_button.getBounds(), juce::Rectangle<int>(w - 95, h - 45, 80, 30));

  // Many candidates make the list, not the preview, set the height.
  std::vector<std::unique_ptr<Score>> scores;
  std::vector<juce::String> names;
  for (int i = 0; i < 6; ++i) {
    scores.push_back(Song({{0, 4, 4}}));
    names.push_back("Track " + juce::String(i));
  }
  // Six rows of 30 make 180, more than the preview needs, so the height no longer depends on the
  // scroll bar.
  EXPECT_EQ(MusicalSymbolMergeComponent(names, std::move(scores)).getHeight(), 105 + 180);
}

TEST_F(MergeDialogTest, TheChosenTrackIsShownAndReturnedByOk) {
  const std::unique_ptr<MusicalSymbolMergeComponent> dialog = TwoTracks();
  ModalDialog modal(*dialog);
  dialog->radio_buttons[1]->triggerClick();
  // triggerClick only posts the click; the selection changes when the message is delivered.
  DispatchPendingMessages();
  EXPECT_FALSE(dialog->radio_buttons[0]->getToggleState());
  EXPECT_EQ(Shown(*dialog), harmony_);
  // 3840 clocks are 4 quarters, so the drawing shrinks to 4 * 24 + 48 = 144 pixels with the
  // shorter song.
  EXPECT_EQ(dialog->preview.viewport.getViewedComponent()->getWidth(), 144);
  // The result is the index of the chosen track plus one, which leaves 0 free for "nothing
  // chosen".
  EXPECT_EQ(modal.Press(dialog->ok_button), 2);
}

TEST_F(MergeDialogTest, CancelOrNoChoiceReturnsZero) {
  {
    const std::unique_ptr<MusicalSymbolMergeComponent> dialog = TwoTracks();
    ModalDialog modal(*dialog);
    EXPECT_EQ(modal.Press(dialog->cancel_button), 0);
  }
  {
    const std::unique_ptr<MusicalSymbolMergeComponent> dialog = TwoTracks();
    // Switching a button off directly does not select another one of its group, so OK is pressed
    // with no choice made.
    dialog->radio_buttons[0]->setToggleState(false, juce::dontSendNotification);
    ModalDialog modal(*dialog);
    EXPECT_EQ(modal.Press(dialog->ok_button), 0);
  }
  MusicalSymbolMergeComponent empty({}, {});
  // Without candidates the list needs no height, and the preview alone sets it.
  EXPECT_EQ(empty.getHeight(), 105 + empty.preview.viewport.getScrollBarThickness() + 90);
  EXPECT_EQ(Shown(empty), nullptr);
  ModalDialog modal(empty);
  EXPECT_EQ(modal.Press(empty.ok_button), 0);
}

TEST_F(MergeDialogTest, LaunchOptionsOwnTheContentAndFixTheWindow) {
  juce::DialogWindow::LaunchOptions options;
  // The component gives up its owner here. The options take it over and delete it, which the check
  // on willDeleteObject confirms.
  auto* content = TwoTracks().release();
  juce::Component centre;
  MusicalSymbolMergeComponent::InitializeLaunchOptions(options, "Merge", content, &centre);
  EXPECT_EQ(options.content.get(), content);
  EXPECT_TRUE(options.content.willDeleteObject());
  EXPECT_EQ(options.dialogTitle, "Merge");
  EXPECT_EQ(options.dialogBackgroundColour, look_and_feel_.findColour(15));
  EXPECT_EQ(options.componentToCentreAround, &centre);
  EXPECT_FALSE(options.escapeKeyTriggersCloseButton);
  EXPECT_FALSE(options.useNativeTitleBar);
  EXPECT_FALSE(options.resizable);
}

TEST_F(MergeDialogTest, OkAndTheRowCaptionsStayUntranslated) {
  // The replacement for "Tempo" is far wider than the word, so a translated caption would change
  // many pixels. JUCE takes ownership of the table.
  juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(
      "\"OK\" = \"Okay\"\n\"Cancel\" = \"Abbrechen\"\n\"Tempo\" = \"WWWWWWWW\"\n", false));
  const std::unique_ptr<MusicalSymbolMergeComponent> translated = TwoTracks();
  EXPECT_EQ(translated->ok_button.getButtonText(), "OK");
  // Shows that the table is in effect, without which the untranslated OK would mean nothing.
  EXPECT_EQ(translated->cancel_button.getButtonText(), "Abbrechen");
  const juce::Image withTable = PaintedImage(translated->preview);
  juce::LocalisedStrings::setCurrentMappings(nullptr);
  const std::unique_ptr<MusicalSymbolMergeComponent> plain = TwoTracks();
  const juce::Image without = PaintedImage(plain->preview);
  // Compares just the 60 pixel caption strip. Each image was painted with its own table still
  // installed, so a translation made while painting would show up as well.
  for (int y = 0; y < without.getHeight(); ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(withTable.getPixelAt(x, y), without.getPixelAt(x, y)) << x << "," << y;
}

TEST_F(MergeDialogTest, PaintsCaptionsGridAndMarksInTheThemeColours) {
  const std::unique_ptr<MusicalSymbolMergeComponent> dialog = TwoTracks();
  const juce::Image captions = PaintedImage(dialog->preview);
  const juce::Colour frame = look_and_feel_.findColour(21);
  // The tops of the three captioned rows. The probes are the middle of the left edge and a point
  // on the upper edge of each caption cell.
  for (const int y : {18, 42, 66}) {
    EXPECT_EQ(captions.getPixelAt(0, y + 12), frame) << y;
    EXPECT_EQ(captions.getPixelAt(30, y), frame) << y;
    int text = 0;
    // Counts pixels that differ from the background, staying clear of the frame lines. Any text is
    // enough, since its exact shape depends on the font.
    for (int x = 6; x < 54; ++x)
      for (int row = y + 1; row < y + 23; ++row) text += captions.getPixelAt(x, row) != look_and_feel_.findColour(15);
    EXPECT_GT(text, 0) << "caption at " << y;
  }

  MusicalSymbolViewportContent drawing(*lead_);
  // No viewport holds this drawing, so it gets the size of the first track's song by hand.
  drawing.setSize(240, 90);
  const juce::Image marks = PaintedImage(drawing);
  EXPECT_EQ(marks.getPixelAt(150, 18), frame) << "a row separator";
  // The point is inside the tempo box, which covers x 1 to 39 and y 21 to 39, near its right end.
  EXPECT_EQ(marks.getPixelAt(35, 26), look_and_feel_.findColour(18)) << "the tempo box";
  // x 150 lies between the beat ticks at 144 and 168 and past the only tempo box, so nothing is
  // drawn over the background there.
  EXPECT_EQ(marks.getPixelAt(150, 30), look_and_feel_.findColour(16)) << "the background";

  dialog->setBounds(dialog->getBounds());
  const juce::Image whole = PaintedImage(*dialog, look_and_feel_.findColour(15));
  // The picture is written for viewing; the test only checks that the file could be saved and
  // compares it with nothing.
  EXPECT_TRUE(WriteSnapshot(whole, juce::File(DW_SNAPSHOT_DIR), "musical_symbol_merge_component.png").isValid());
}

}  // namespace
}  // namespace dwtest
