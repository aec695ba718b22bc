/*
 * Paints editor components into images, writes them as PNGs and compares what is read back with
 * what was painted. The round trip proves only the file handling, so the tests also check single
 * pixels whose places follow from the tick and pitch scale of the view. The paint helpers build a
 * scene on the stack and return images, which outlive the components they came from. Components
 * are detached from a look-and-feel before it goes away, and global state such as the default
 * look-and-feel is set back for the tests that follow. The last three tests get their lane,
 * look-and-feel and singer from the shared note lane fixture.
 */
#include <gtest/gtest.h>

#include <utility>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor_foundation/collective_selection_panel.h"
#include "app/editor/editor_appearance.h"
#include "app/editor/editor_preference_content.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/editor/lyric_editor_component.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/editor/other_track_notes_panel.h"
#include "app/editor/piano_keys.h"
#include "app/editor/piano_roll_background.h"
#include "app/editor/qpx_import_setting_component.h"
#include "app/editor/scale_bar.h"
#include "app/editor/solo_mute_button.h"
#include "app/editor/track_sliders.h"
#include "app/editor_foundation/tri_state_toggle_button.h"
#include "app/services/config.h"
#include "app/editor/version_info_content.h"
#include "tests/app/editor/note_lane_rig.h"
#include "tests/app/editor/painted_image.h"
#include "tests/support/dw_snapshot.h"

namespace {

// Writes `image` as a PNG into the snapshot folder, where it stays for review, and reads it back; an invalid
// image when either step fails.
juce::Image WriteSnapshot(const juce::String& name, const juce::Image& image) {
  return dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), name);
}

// True when the read-back image has the size and pixels of the painted one.
bool SameImage(const juce::Image& read, const juce::Image& painted) {
  // Checking validity and size first turns a failed write or read into false and keeps the pixel
  // loop within both images.
  if (!read.isValid() || read.getBounds() != painted.getBounds()) return false;
  for (int y = 0; y < painted.getHeight(); ++y)
    for (int x = 0; x < painted.getWidth(); ++x)
      if (read.getPixelAt(x, y).getARGB() != painted.getPixelAt(x, y).getARGB()) return false;
  return true;
}

// A toggle, a combo box and a bulk band over a two-note song, painted in one theme.
juce::Image PaintEditorStrip(bool dark) {
  // Declared before the components, so it is destroyed after them; they hold a pointer to it while
  // they live.
  LookAndFeel_DW lf;
  lf.ChangeColourTheme(dark);
  Score score;
  score.note_track_.AddEvent(NoteTrack::CreateNote(960, 960, "a", 60, 0, 0, false, false, false, false), nullptr);
  score.note_track_.AddEvent(NoteTrack::CreateNote(2400, 480, "i", 62, 0, 0, false, false, false, false), nullptr);
  ControlPanelStatus control;
  control.edit_tool_ = 1;
  MainPanelStatus status;
  // 3840 ticks across the 240 pixel strip make 16 ticks per pixel, so the selected range of 960 to
  // 2880 falls on x 60 to 180.
  status.display_end_ = 3840;
  status.SetCollectiveSelectedRangeX({960, 2880});

  juce::Component strip;
  strip.setLookAndFeel(&lf);
  strip.setSize(240, 80);
  juce::ToggleButton toggle("Bulk");
  toggle.setRadioGroupId(1);
  toggle.setToggleState(true, juce::dontSendNotification);
  toggle.setBounds(0, 0, 120, 16);
  juce::ComboBox combo;
  combo.addItem("1/16", 1);
  combo.setSelectedId(1, juce::dontSendNotification);
  combo.setBounds(130, 0, 100, 21);
  // Holds no reporter. A unique_ptr cannot be copied, so the wrapper takes this variable by
  // reference, and it is declared first to outlive the wrapper.
  std::unique_ptr<SentryWrapper> reporter;
  DWSingerWrapper wrapper(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG);
  CollectiveSelectionPanel band(wrapper, score, control, status, true);
  // The band covers y 30 to 80, which puts the rows 40 and 50 sampled by the test inside it.
  band.setBounds(0, 30, 240, 50);
  for (juce::Component* child : std::initializer_list<juce::Component*>{&toggle, &combo, &band})
    strip.addAndMakeVisible(child);

  juce::Image image(juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
  {
    juce::Graphics g(image);
    // The strip is a plain component that paints nothing itself, so without this fill the gaps
    // between the children would stay transparent.
    g.fillAll(lf.findColour(19));
    strip.paintEntireComponent(g, true);
  }
  // Detaches the strip while both objects still exist. The returned image shares its
  // reference-counted pixels, so it stays valid after the scene is gone.
  strip.setLookAndFeel(nullptr);
  return image;
}

// The snapshots stay in the build folder for review.
TEST(EditorSnapshot, BothThemesRoundTripThroughPng) {
  const juce::Image dark = PaintEditorStrip(true);
  const juce::Image light = PaintEditorStrip(false);
  // The point lies in the panel but left of the selected range, so it compares the themes' own
  // backgrounds; equal pixels would mean that the theme switch had no effect.
  EXPECT_NE(dark.getPixelAt(5, 40), light.getPixelAt(5, 40));

  for (const auto& [name, image] : {std::pair{"editor_strip_dark.png", &dark}, {"editor_strip_light.png", &light}}) {
    const juce::Image read = WriteSnapshot(name, *image);
    ASSERT_TRUE(read.isValid());
    // The band spans ticks 960 to 2880 of 3840: x 60 to 180, cyan at both ends.
    for (const int x : {30, 59, 60, 100, 179, 200}) {
      // The samples sit on both sides of the edges: 59 is the last pixel before the band, 60 the
      // first and 179 the last within it, while 30 and 200 lie well outside.
      SCOPED_TRACE(x);
      EXPECT_EQ(read.getPixelAt(x, 50).getARGB(), image->getPixelAt(x, 50).getARGB());
    }
    EXPECT_NE(read.getPixelAt(100, 50), read.getPixelAt(30, 50));
    // More blue than red is enough to recognise cyan and holds in both themes, without tying the
    // test to one exact colour.
    EXPECT_GT(read.getPixelAt(60, 50).getBlue(), read.getPixelAt(60, 50).getRed());
  }
}

// The piano roll around a three-note song in G major from tick 3840, with one other track's note and the play
// line at tick 2880: 16 ticks per pixel, rows of 10 px from note 56 at the bottom to note 85.
struct PianoRollViews {
  juce::Image keys;
  juce::Image background;
  // The whole roll with the overlay on top, not the overlay alone, so a difference from the
  // background image comes from the overlay.
  juce::Image other_notes;
};

PianoRollViews PaintPianoRollViews(LookAndFeel_DW& lf) {
  Score score;
  for (const auto& [clock, pitch] : {std::pair{960, 48}, {1920, 50}, {4800, 55}})
    score.note_track_.AddEvent(NoteTrack::CreateNote(clock, 720, "a", pitch, 0, 0, false, false, false, false),
                               nullptr);
  score.key_track_->AddEvent(KeyTrack::CreateKeyMark(3840, 0, 1), nullptr);
  MainPanelStatus status;
  status.display_end_ = 7680;
  status.vertical_view_lo_ = -0.2;
  status.vertical_view_hi_ = 0.1;

  // A default-constructed Uuid is a new random one, so the two ids differ and can serve as
  // separate map keys.
  const juce::Uuid self;
  const juce::Uuid other;
  NoteTrack otherNotes;
  // Stored pitches are twelve below the note numbers of the rows: pitch 58 shows on the row of
  // note 70, and the song's pitch 55 on that of note 67.
  otherNotes.AddEvent(NoteTrack::CreateNote(960, 960, "b", 58, 0, 0, false, false, false, false), nullptr);
  std::map<juce::Uuid, juce::ValueTree> notes;
  for (const juce::Uuid& id : {self, other}) {
    juce::ValueTree entry(TAG_OTHER_NOTES);
    // A ValueTree node can have only one parent, so copies go into the entry and the tracks keep
    // their own nodes. Notes come first and tempo second, and both entries use the song's tempo
    // track.
    entry.appendChild((id == self ? score.note_track_ : otherNotes).events_.createCopy(), nullptr);
    entry.appendChild(score.tempo_track_->events_.createCopy(), nullptr);
    notes[id] = entry;
  }

  PianoKeys keys(status, true);
  PianoRollBackground background(score, status, 240);
  OtherTrackNotesPanel overlay(nullptr, status, self, notes);
  PlayPositionPanel playLine(status);
  // At 16 ticks per pixel this puts the line at 2880 / 16 = 180.
  playLine.play_position_ = 2880.0;
  juce::Component roll;
  roll.setSize(480, 300);
  // Later children paint over earlier ones: the background lies lowest, then the other track's
  // notes, then the play line.
  for (juce::Component* layer : std::initializer_list<juce::Component*>{&background, &overlay, &playLine}) {
    roll.addAndMakeVisible(layer);
    layer->setBounds(roll.getLocalBounds());
  }
  // Set after the layers are in, so that they pick up its theme.
  roll.setLookAndFeel(&lf);
  keys.setLookAndFeel(&lf);
  // The same height as the roll, so that a key and its row share the same y.
  keys.setSize(60, 300);

  PianoRollViews views;
  views.keys = PaintedImage(keys);
  // The roll is painted with the overlay first; hiding it afterwards gives the same scene without
  // it, as nothing else changes between the two images.
  views.other_notes = PaintedImage(roll);
  overlay.setVisible(false);
  views.background = PaintedImage(roll);
  // The look-and-feel belongs to the caller and is used by these components only, so they let go
  // of it before they are destroyed.
  keys.setLookAndFeel(nullptr);
  roll.setLookAndFeel(nullptr);
  return views;
}

TEST(EditorSnapshot, PianoRollViewsInBothThemes) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    LookAndFeel_DW lf;
    lf.ChangeColourTheme(dark);
    const PianoRollViews views = PaintPianoRollViews(lf);
    // The theme is part of the file name, so the second pass does not write over the images of the
    // first.
    const juce::String theme = dark ? "_dark.png" : "_light.png";
    EXPECT_TRUE(SameImage(WriteSnapshot("piano_keys" + theme, views.keys), views.keys));
    EXPECT_TRUE(SameImage(WriteSnapshot("piano_roll_background" + theme, views.background), views.background));
    EXPECT_TRUE(SameImage(WriteSnapshot("other_track_notes" + theme, views.other_notes), views.other_notes));

    // The black key of 61 (rows 240 to 250), G as the tonic after the key change, the other track's bar on note 70
    // (ticks 960 to 1920) and the play line at x 180.
    EXPECT_EQ(views.keys.getPixelAt(10, 245), juce::Colour(juce::Colours::black));
    const RowColourList& major = dark ? DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE : LIGHT_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE;
    // x 307 is tick 4912, past the key change at 3840 (x 240), and y 185 lies on the row of note
    // 67, a G. Entry 0 of the list is the tonic's colour.
    EXPECT_EQ(views.background.getPixelAt(307, 185).getARGB(), major[0]);
    // Ticks 960 to 1920 cover x 60 to 120, and the row of note 70 covers y 150 to 160, so the
    // point is inside the other track's bar.
    EXPECT_NE(views.other_notes.getPixelAt(90, 155), views.background.getPixelAt(90, 155));
    // The song's own note at tick 4800 covers x 300 to 345 on this row. Its entry carries the id
    // self, so the overlay has to leave it out and the pixel stays as it was.
    EXPECT_EQ(views.other_notes.getPixelAt(307, 185), views.background.getPixelAt(307, 185));
    // Compares the line with a point five pixels to its right in the same row, so the row colour
    // is the same and the line alone makes the difference.
    EXPECT_GT(views.background.getPixelAt(180, 150).getBrightness(),
              views.background.getPixelAt(185, 150).getBrightness());
  }
}

// The track header widgets, zoom bar and buttons and a mixed tri-state toggle, then the batch lyric panel.
TEST(EditorSnapshot, WidgetsAndLyricPanelInBothThemes) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    LookAndFeel_DW lf;
    lf.ChangeColourTheme(dark);
    juce::Component strip;
    strip.setLookAndFeel(&lf);
    strip.setSize(320, 100);
    PanSlider pan;
    VolumeSlider volume;
    ScaleBar zoom;
    for (juce::Slider* slider : std::initializer_list<juce::Slider*>{&pan, &volume, &zoom}) {
      slider->setSliderStyle(juce::Slider::LinearHorizontal);
      slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
      slider->setRange(-1.0, 1.0, 0.01);
    }
    pan.setValue(-0.3);
    volume.setValue(0.4);
    SoloMuteButton solo(true);
    SoloMuteButton mute(false);
    solo.setToggleState(true, juce::dontSendNotification);
    ScaleBarButton plus(true);
    ScaleBarButton minus(false);
    TriStateToggleButton accent;
    accent.setName("Accent");
    accent.state_ = 2;
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        {&pan, {0, 0, 150, 24}},     {&volume, {160, 0, 150, 24}}, {&solo, {0, 30, 30, 30}},
        {&mute, {40, 30, 30, 30}},   {&zoom, {80, 40, 150, 12}},   {&plus, {240, 30, 30, 30}},
        {&minus, {280, 30, 30, 30}}, {&accent, {0, 70, 150, 24}},
    };
    for (const auto& [widget, bounds] : layout) {
      strip.addAndMakeVisible(widget);
      widget->setBounds(bounds);
      // The strip had its look-and-feel before the widget joined, and setLookAndFeel notifies only
      // the children present at that time. The widget is therefore told here, once it has its
      // parent.
      widget->sendLookAndFeelChange();
    }
    const juce::Image widgets = PaintedImage(strip, lf.findColour(15));
    EXPECT_TRUE(SameImage(WriteSnapshot(juce::String("widgets") + (dark ? "_dark.png" : "_light.png"), widgets),
                          widgets));
    // The point is just inside the left edge of the solo button, which is switched on. JUCE's
    // stock button drawing multiplies the saturation by 0.9 for a button without keyboard focus,
    // so the expected colour does the same.
    EXPECT_EQ(widgets.getPixelAt(2, 45), juce::Colour(0xFFFFC000).withMultipliedSaturation(0.9f));
    strip.setLookAndFeel(nullptr);

    LyricEditorComponent lyrics(8, SingerConstants::JAPANESE);
    lyrics.setLookAndFeel(&lf);
    lyrics.ChangeVoiceLanguage(SingerConstants::JAPANESE);
    lyrics.GetSpaceButton().setToggleState(true, juce::dontSendNotification);
    lyrics.GetTextEditor().setText("la la la\nlu lu", false);
    lyrics.setSize(400, 300);
    const juce::Image panel = PaintedImage(lyrics, lf.findColour(15));
    EXPECT_TRUE(SameImage(
        WriteSnapshot(juce::String("lyric_editor") + (dark ? "_dark.png" : "_light.png"), panel), panel));
    // The left edge at half height, and below it a point at half width in row 39, must both show
    // colour 21 of the current theme.
    EXPECT_EQ(panel.getPixelAt(0, 150), lf.findColour(21));
    EXPECT_EQ(panel.getPixelAt(200, 39), lf.findColour(21));
    lyrics.setLookAndFeel(nullptr);
  }
}

// The two import dialogs and the editor preferences page, each on the dialog background, as PNGs for review.
TEST(EditorSnapshot, DialogContentsAreWrittenAsPng) {
  // The page shows the settings store: the snapshot takes the line display on, whatever earlier tests left.
  Config& config = Config::GetInstance();
  const bool lineDisplay = config.GetLineDisplayOnAdjustScreen();
  config.SetLineDisplayOnAdjustScreen(true);
  LookAndFeel_DW lf;
  lf.ChangeColourTheme(true);
  // The dialog contents have no parent to inherit a look-and-feel from, so they fall back to the
  // default one.
  juce::LookAndFeel::setDefaultLookAndFeel(&lf);
  dwsynthesisdata::DWSynthesisDataManager project;
  // Index 1 is skipped, so the import dialog gets a project with a gap between its two tracks.
  for (const size_t track : {0u, 2u}) {
    // The import dialog would have no tracks to show if this setup failed, so a result other than
    // 0 stops the test here.
    ASSERT_EQ(project.SetParameter(track, dwsynthesisdata::DWSingerData()), 0u);
    ASSERT_EQ(project.SetTrackInfomation(track, {track == 0 ? "Lead" : "Harmony", 1.0, 0.0, false, false}), 0u);
  }
  juce::MidiFile midi;
  juce::MidiMessageSequence notes;
  notes.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
  notes.addEvent(juce::MidiMessage::noteOn(1, 72, 0.8f), 480);
  midi.addTrack(notes);
  // A track without events beside the one holding two note-ons, so the dialog meets both kinds.
  midi.addTrack(juce::MidiMessageSequence());
  {
    // The inner scope destroys the three components before the default look-and-feel they use is
    // reset below.
    QPXImportSettingComponent qpx(project, true);
    MidiImportSettingComponent midiContent(midi, true, true);
    EditorViewedContent preferences;
    const std::pair<const char*, juce::Component*> contents[] = {
        {"qpx_import_dark.png", &qpx},
        {"midi_import_dark.png", &midiContent},
        {"editor_preferences_dark.png", &preferences}};
    for (const auto& [name, content] : contents) {
      SCOPED_TRACE(name);
      const juce::Image read = WriteSnapshot(name, PaintedImage(*content, lf.findColour(15)));
      ASSERT_TRUE(read.isValid());
      // None of the contents paints over its top left corner, so the dialog background must show
      // there.
      EXPECT_EQ(read.getPixelAt(2, 2).getARGB(), lf.findColour(15).getARGB());
    }
  }
  juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
  config.SetLineDisplayOnAdjustScreen(lineDisplay);
}

using NoteLaneSnapshot = dwtest::NoteLaneTest;

// Lyrics, a red phoneme text, an icon row too narrow for its three expressions, a slur and a broken one, and
// the three articulations.
TEST_F(NoteLaneSnapshot, LaneWithASmallSong) {
  // The arguments are start tick, length, lyric and pitch. The slur start here and the stop on the
  // second note form the complete slur.
  juce::ValueTree first = dwtest::LaneNote(960, 480, "ka", 62);
  first.setProperty(ATTRIBUTE_SLUR_START, true, nullptr);
  first.setProperty(ATTRIBUTE_BREATH, true, nullptr);
  juce::ValueTree second = dwtest::LaneNote(1440, 480, "ki", 64);
  second.setProperty(ATTRIBUTE_SLUR_STOP, true, nullptr);
  second.setProperty(ATTRIBUTE_STACCATO, true, nullptr);
  second.setProperty(ATTRIBUTE_ACCENT, true, nullptr);
  // The empty entry between the two commas is what makes the phoneme text invalid. At 400 ticks
  // this is also the shortest of the four notes, which leaves its icon row too narrow.
  juce::ValueTree third = dwtest::LaneNote(2040, 400, "ku[k,,u]", 60);
  for (const juce::Identifier& expression :
       {ATTRIBUTE_SPECIAL_SYMBOL_BREATHY, ATTRIBUTE_SPECIAL_SYMBOL_FALSETTO, ATTRIBUTE_SPECIAL_SYMBOL_WHISPER})
    third.setProperty(expression, true, nullptr);
  juce::ValueTree fourth = dwtest::LaneNote(2640, 720, "ke-", 59);
  // A slur stop with no start before it that is still open: the second note has already closed the
  // only one. This makes the broken slur.
  fourth.setProperty(ATTRIBUTE_SLUR_STOP, true, nullptr);
  fourth.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_SOFT, true, nullptr);
  NoteLabelSequence& lane = MakeLane({first, second, third, fourth});
  lane.SetNoteSelected(1, true, juce::Time());

  juce::Image image(juce::Image::ARGB, lane.getWidth(), lane.getHeight(), true);
  {
    juce::Graphics g(image);
    g.fillAll(look_.findColour(19));
    lane.paintEntireComponent(g, true);
  }
  EXPECT_TRUE(SameImage(WriteSnapshot("note_lane.png", image), image));
  // The invalid phonemes and the broken slur are red.
  int red = 0;
  // Counts exact matches with pure red. Antialiased edges blend with the background and do not
  // count, so the test asks for some red rather than a fixed number.
  for (int y = 0; y < image.getHeight(); ++y)
    for (int x = 0; x < image.getWidth(); ++x) red += image.getPixelAt(x, y) == juce::Colour(juce::Colours::red);
  EXPECT_GT(red, 0);
}

// Without the program's own font, lyrics in kana and Hangul draw in the installed font that has them: a glyph
// of its own, not the box an unassigned code point gets.
TEST_F(NoteLaneSnapshot, KanaAndHangulLyricsDrawAsGlyphsNotBoxes) {
  // With the program's font file present, the lyrics would not have to fall back to an installed
  // font, so the test would check nothing.
  ASSERT_FALSE(DEFAULT_FONT_FILE_PATH().existsAsFile());
  ApplyLookAndFeelSettings(look_, Config::GetInstance());
  singer_.voice_language_id_ = SingerConstants::ENGLISH;
  // The last string is the unassigned code point; its box is the reference that the other two are
  // compared with.
  const juce::String lyrics[] = {juce::String(juce::CharPointer_UTF8("\xe3\x81\x82")),
                                 juce::String(juce::CharPointer_UTF8("\xea\xb0\x80")),
                                 juce::String(juce::CharPointer_UTF8("\xcd\xb8"))};
  NoteLabelSequence& lane = MakeLane({dwtest::LaneNote(960, 960, lyrics[0].toStdString()),
                                      dwtest::LaneNote(1920, 960, lyrics[1].toStdString()),
                                      dwtest::LaneNote(2880, 960, lyrics[2].toStdString())});
  const juce::Image image = PaintedImage(lane, look_.findColour(19));
  EXPECT_TRUE(SameImage(WriteSnapshot("note_lane_kana.png", image), image));
  // The three notes have the same length, so a difference between their label images points to the
  // glyph and not to the label's width.
  const juce::Image box = PaintedImage(*lane.note_labels_[2]);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(lyrics[i]);
    // The label must show the lyric unchanged, or the comparison below would judge a glyph for
    // some other text.
    ASSERT_EQ(lane.note_labels_[static_cast<size_t>(i)]->getText(), lyrics[i]);
    EXPECT_FALSE(SameImage(PaintedImage(*lane.note_labels_[static_cast<size_t>(i)]), box));
  }
  // The order matters: the lane lets go of the look-and-feel and is destroyed before the default
  // is reset, and the typeface cache is cleared last so that later tests do not get the fonts
  // cached here.
  lane_->setLookAndFeel(nullptr);
  lane_.reset();
  juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
  juce::Typeface::clearTypefaceCache();
  singer_.voice_language_id_ = SingerConstants::JAPANESE;
}

// A move of two selected notes in preview, then a rubber band being drawn.
TEST_F(NoteLaneSnapshot, DragPreviewAndRubberBand) {
  NoteLabelSequence& lane = MakeLane({dwtest::LaneNote(960, 480, "do"), dwtest::LaneNote(1440, 480, "re", 62),
                                      dwtest::LaneNote(2400, 960, "mi", 64)});
  lane.SetNoteSelected(0, true, juce::Time());
  lane.SetNoteSelected(1, true, juce::Time());
  // Sets the move directly instead of dragging: 480 ticks later and two pitches up, so the first
  // note is previewed at 960 + 480 = 1440.
  lane.selected_notes_->delta_ = {480, 2};
  // Twice the lane's width: the left half takes the move preview, the right half the rubber band.
  juce::Image image(juce::Image::ARGB, lane.getWidth() * 2, lane.getHeight(), true);
  {
    juce::Graphics g(image);
    g.fillAll(look_.findColour(19));
    lane.paintEntireComponent(g, true);
    // Without this the move preview would be painted into the right half as well.
    lane.ClearSelectedState();
    // The press must miss the notes to start a band: at 10 ticks per pixel x 200 is tick 2000,
    // between the end of the second note at 1920 and the start of the third at 2400.
    const juce::Point<float> from(200.0f, 300.0f);
    lane.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), from,
                                    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, &lane, &lane, juce::Time(), from, juce::Time(), 1, false));
    // The press position is passed again as the start of the drag, so the band spans from (200,
    // 300) to (330, 420). The final true marks the mouse as having moved.
    lane.mouseDrag(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {330.0f, 420.0f},
                                    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, &lane, &lane, juce::Time(), from, juce::Time(), 1, true));
    // Shifts the second painting into the right half. The background fill above was done before
    // the shift and already covers both halves.
    g.setOrigin(lane.getWidth(), 0);
    lane.paintEntireComponent(g, true);
  }
  EXPECT_TRUE(SameImage(WriteSnapshot("note_lane_drag.png", image), image));
  // The band darkens the background it covers; the preview outlines where the notes go, in colour 26.
  EXPECT_NE(image.getPixelAt(384 + 250, 390), image.getPixelAt(250, 390));
  // The first note's preview begins at tick 1440, which is x 144 at 10 ticks per pixel.
  EXPECT_EQ(image.getPixelAt(144, 325), look_.findColour(26));
}

}  // namespace
