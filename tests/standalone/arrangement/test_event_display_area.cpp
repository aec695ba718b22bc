/*
 * Drives the timeline area over a recording track control and checks layout, scrolling, zooming,
 * drag and drop, and painting. The fixture works at 100 pixels a second, so the 1000-pixel view
 * spans 10 seconds and most expected numbers are pixel positions turned into times. User actions
 * go in through the child components or the drop callbacks; results are read back from the
 * recorded calls and draws, the message boxes, the import parent or painted pixels. Notifications
 * may be queued, so the helpers that scroll and zoom empty the message queue before a test looks
 * at the outcome.
 */
#include <memory>
#include <string>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/services/config.h"
#include "standalone/arrangement/audio_event_panel.h"
#include "standalone/arrangement/event_display_area.h"
#include "standalone/arrangement/file_import_target.h"
#include "standalone/arrangement/plugin_event_panel.h"
#include "tests/app/editor/painted_image.h"
#include "tests/standalone/arrangement/arrangement_fixture.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_snapshot.h"

namespace dwtest {
namespace {

// A parent that records the imports of files dropped on the timeline.
class RecordingImportParent : public juce::Component, public FileImportTarget {
 public:
  // Each import is logged as its kind and path, so one list shows both which handler ran and in
  // what order.
  void ImportQPX(const juce::String& path) override { imports.add("QPX " + path); }
  void ImportMIDI(const juce::String& path) override { imports.add("MIDI " + path); }
  void ImportMusicXML(const juce::String& path) override { imports.add("MusicXML " + path); }
  void ImportDwsprj(const juce::String& path) override { imports.add("Dwsprj " + path); }
  juce::StringArray imports;
};

// A singer track and an audio track of two events in a 1000 x 200 area: ruler 30, lanes 156, bottom row 14.
class EventDisplayAreaTest : public ArrangementTest {
 protected:
  // Track 0 is the selected singer; track 1 holds events at 1 to 3 s and 4 to 7 s. With lanes 60
  // high the two lanes end at y = 120 of the content, which leaves empty space below them that the
  // drop and grid tests use.
  EventDisplayAreaTest() {
    tracks_.AddSingerTrack("Singer", true);
    tracks_.tracks[0].notes = {{0.5, 1.0, 60}, {1.5, 0.5, 64}, {2.0, 1.5, 67}};
    tracks_.AddAudioTrack();
    tracks_.AddEventTo(1, "/audio/drums.wav", 1.0, 2.0);
    tracks_.AddEventTo(1, "/audio/bass.wav", 4.0, 3.0);
    area_ = std::make_unique<EventDisplayArea>(tracks_, play_, command_manager_, boxes_);
    parent_.addAndMakeVisible(*area_);
    area_->GetContent().SetLaneHeight(60.0);
    area_->UpdateTrackEvent(false);
    area_->setBounds(0, 0, 1000, 200);
    DispatchPendingMessages();
  }

  EventDisplayArea::EventDisplayContent& Content() { return area_->GetContent(); }
  // The scroll bar's range is in seconds, not pixels.
  juce::Range<double> Visible() { return area_->GetScrollBar().getCurrentRange(); }
  double Total() { return area_->GetScrollBar().getMaximumRangeLimit(); }
  void ScrollTo(double start) {
    area_->GetScrollBar().setCurrentRangeStart(start, juce::sendNotificationSync);
    DispatchPendingMessages();
  }
  void Zoom(double rate) {
    area_->GetScaleBar().setValue(rate, juce::sendNotificationSync);
    DispatchPendingMessages();
  }
  // An event drag of track 1's events grabbed at `grab` seconds.
  juce::DragAndDropTarget::SourceDetails Drag(double grab, juce::Point<int> at) {
    // The description is the grab time, the source track and then the indices of the dragged
    // events: here track 1, events 0 and 1.
    juce::Array<juce::var> description{grab, 1, 0, 1};
    juce::Component* source = static_cast<AudioEventPanel&>(*Content().GetLanes()[1]).GetEventContents()[0].get();
    return {description, source, at};
  }

  RecordingImportParent parent_;
  std::unique_ptr<EventDisplayArea> area_;
};

TEST_F(EventDisplayAreaTest, LaysOutRulerLanesAndTheBottomRow) {
  EXPECT_EQ(area_->GetTimeAxis().getBounds(), juce::Rectangle<int>(0, 0, 1000, 30));
  EXPECT_EQ(Content().getBounds(), juce::Rectangle<int>(0, 30, 1000, 156));
  ASSERT_EQ(Content().GetLanes().size(), 2u);
  EXPECT_NE(dynamic_cast<PluginEventPanel*>(Content().GetLanes()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<AudioEventPanel*>(Content().GetLanes()[1].get()), nullptr);
  EXPECT_EQ(Content().GetLanes()[1]->getBounds(), juce::Rectangle<int>(0, 60, 1000, 60));
  ScaleBar& zoom = area_->GetScaleBar();
  EXPECT_EQ(zoom.getRange(), juce::Range<double>(1.0, 10000.0));
  // The skew puts 100 in the middle of the slider: ln 0.5 / ln((100 - 1) / (10000 - 1)) = 0.15019.
  EXPECT_NEAR(zoom.getSkewFactor(), 0.15019, 1e-5);
  EXPECT_DOUBLE_EQ(zoom.getDoubleClickReturnValue(), 100.0);
  EXPECT_NEAR(zoom.valueToProportionOfLength(100.0), 0.5, 1e-9);

  struct Case {
    int width;
    int slider;
    bool buttons;
  };
  // The expected slider widths fit a sixth of the area, rounded down and held at 140: 185 gives
  // 30, 186 gives 31, 600 gives 100, and 1000 would give 166 but shows 140. The buttons appear
  // from a slider width of 31 on, hence the pair 185 and 186.
  const Case cases[] = {{185, 30, false}, {186, 31, true}, {600, 100, true}, {1000, 140, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    area_->setSize(c.width, 200);
    EXPECT_EQ(area_->GetScaleBar().getWidth(), c.slider);
    EXPECT_EQ(area_->GetZoomInButton().isVisible(), c.buttons);
    EXPECT_EQ(area_->GetZoomOutButton().isVisible(), c.buttons);
    const int buttons = c.buttons ? 14 : 0;
    EXPECT_EQ(area_->GetScaleBar().getRight(), c.width - buttons);
    // The scroll bar gets what the slider and buttons leave: at width 186 that is 186 - 31 - 28 =
    // 127.
    EXPECT_EQ(area_->GetScrollBar().getBounds(), juce::Rectangle<int>(0, 186, c.width - c.slider - 2 * buttons, 14));
    if (c.buttons) {
      EXPECT_EQ(area_->GetZoomInButton().getBounds(), juce::Rectangle<int>(c.width - 14, 186, 14, 14));
      EXPECT_EQ(area_->GetZoomOutButton().getRight(), area_->GetScaleBar().getX());
    }
  }

  // The offset moves the lanes up once they are laid out again: 0 - 25 = -25 and 60 - 25 = 35.
  area_->GetContent().SetVerticalOffset(25.0);
  area_->UpdateTrackEvent(false);
  EXPECT_EQ(Content().GetLanes()[0]->getY(), -25);
  EXPECT_EQ(Content().GetLanes()[1]->getY(), 35);
}

TEST_F(EventDisplayAreaTest, ScrollRangeCoversTheLongestTrackAndNeverShrinks) {
  // The tracks here are shorter than this, so 180 s is the range a short project starts with.
  EXPECT_DOUBLE_EQ(Total(), 180.0);
  EXPECT_EQ(Visible(), juce::Range<double>(0.0, 10.0));
  tracks_.tracks[1].time = 300.0;
  area_->UpdateTrackEvent(false);
  EXPECT_DOUBLE_EQ(Total(), 300.0);
  // The 300 s track goes away, yet the range keeps the length it has reached.
  tracks_.tracks.pop_back();
  area_->UpdateTrackEvent(true);
  EXPECT_DOUBLE_EQ(Total(), 300.0);
  EXPECT_EQ(Content().GetLanes().size(), 1u);

  // The view now ends at 290 + 10 = 300, the current limit, so the range grows by 10. The next
  // scroll ends at 310 and grows it again.
  ScrollTo(290.0);
  EXPECT_DOUBLE_EQ(Total(), 310.0) << "reaching the end adds one visible length";
  ScrollTo(300.0);
  EXPECT_DOUBLE_EQ(Total(), 320.0);
  EXPECT_DOUBLE_EQ(Content().GetStartTime(), 300.0);
  EXPECT_DOUBLE_EQ(area_->GetTimeAxis().GetStartTime(), 300.0);
  EXPECT_DOUBLE_EQ(Content().GetLanes()[0]->GetStartTime(), 300.0);
}

TEST_F(EventDisplayAreaTest, ZoomKeepsTheCentreOfTheView) {
  ScrollTo(50.0);
  // The centre is 50 + 5 = 55 s. At 200 pixels a second the view is 5 s long, so it starts at 55 -
  // 2.5 = 52.5.
  Zoom(200.0);
  EXPECT_DOUBLE_EQ(Visible().getStart(), 52.5);
  EXPECT_DOUBLE_EQ(Visible().getLength(), 5.0);
  EXPECT_DOUBLE_EQ(Content().GetStartTime(), 52.5);
  EXPECT_DOUBLE_EQ(Content().GetTimeScaleRate(), 200.0);
  EXPECT_DOUBLE_EQ(Content().GetLanes()[1]->GetTimeScaleRate(), 200.0);
  EXPECT_DOUBLE_EQ(area_->GetTimeAxis().GetTimeScaleRate(), 200.0);
}

TEST_F(EventDisplayAreaTest, WheelScrollsOverRulerAndBarAndZoomsWithCtrl) {
  // Points in the area's coordinates: the ruler ends at y = 30, the bottom row starts at y = 186,
  // and the slider covers x = 846 to 986.
  const juce::Point<float> lane(500, 100), ruler(500, 10), bar(100, 190), slider(930, 190);
  struct Case {
    const char* name;
    juce::Point<float> at;
    int mods;
    float dx;
    float dy;
    double start;
    bool zoomed;
  };
  const int ctrl = juce::ModifierKeys::ctrlModifier;
  const int shift = juce::ModifierKeys::shiftModifier;
  // One wheel unit moves the view by 1 s, against the sign of the delta: +1 goes from 50 to 49 and
  // -3 to 53. Over a lane a plain vertical wheel leaves the time alone, and ctrl zooms there only
  // together with shift or with a horizontal move.
  const Case cases[] = {
      {"vertical over a lane", lane, 0, 0.0f, 1.0f, 50.0, false},
      {"vertical over the ruler", ruler, 0, 0.0f, 1.0f, 49.0, false},
      {"vertical over the bar", bar, 0, 0.0f, -2.0f, 52.0, false},
      {"vertical with shift", lane, shift, 0.0f, 1.0f, 49.0, false},
      {"horizontal over a lane", lane, 0, -3.0f, 0.0f, 53.0, false},
      {"over the slider", slider, 0, -3.0f, 0.0f, 50.0, false},
      {"ctrl vertical over a lane", lane, ctrl, 0.0f, 1.0f, 50.0, false},
      {"ctrl vertical over the ruler", ruler, ctrl, 0.0f, 1.0f, 50.0, true},
      {"ctrl vertical over the bar", bar, ctrl, 0.0f, 1.0f, 50.0, true},
      {"ctrl shift vertical", lane, ctrl | shift, 0.0f, 1.0f, 50.0, true},
      {"ctrl horizontal", lane, ctrl, 0.5f, 0.0f, 50.0, true},
  };
  juce::int64 time = 1700000000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The zoom is reset before the scroll, because zooming keeps the centre and would shift a
    // start set earlier.
    Zoom(100.0);
    ScrollTo(50.0);
    juce::MouseWheelDetails wheel{c.dx, c.dy, false, false, false};
    time += 1000;
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), c.at, juce::ModifierKeys(c.mods), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, area_.get(), area_.get(), juce::Time(time), c.at, juce::Time(time),
                             0, false);
    area_->mouseWheelMoveDirectly(e, wheel);
    DispatchPendingMessages();
    // A zoom moves the start around the centre, so the start is compared just for the cases that
    // don't zoom.
    if (!c.zoomed) {
      EXPECT_DOUBLE_EQ(Visible().getStart(), c.start);
      EXPECT_DOUBLE_EQ(Content().GetStartTime(), c.start);
    }
    EXPECT_EQ(area_->GetScaleBar().getValue() != 100.0, c.zoomed);
  }
}

TEST_F(EventDisplayAreaTest, DraggedEventsSnapToSecondsOrBars) {
  area_->SetGridMode(TimeAxisComponent::kSecondsMode);
  struct Case {
    double rate;
    double start;
    int x;
    double shift;
  };
  // Event 0 starts at 1 s and is grabbed at 1.5 s: a drop at time T moves its start to T - 0.5.
  const Case cases[] = {
      {10.0, 0.0, 129, 11.0},    // 12.4 s → 12 s
      {10.0, 0.0, 130, 12.0},    // 12.5 s, half way → 13 s
      {1.0, 0.0, 16, 17.0},      // 15.5 s → 6 s steps: 18 s
      {20.0, 0.0, 256, 11.5},    // 12.3 s → 12.5 s
      {100.0, 0.0, 1333, 11.8},  // 12.83 s → 12.8 s
      {300.0, 10.0, 150, 9.0},   // no snapping
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    Content().SetTimeScaleRate(c.rate);
    Content().SetStartTime(c.start);
    EXPECT_NEAR(Content().SnappedShift(juce::Array<juce::var>{1.5, 1, 0}, c.x), c.shift, 1e-9);
  }

  area_->SetGridMode(TimeAxisComponent::kBarsMode);
  Content().SetTimeScaleRate(100.0);
  Content().SetStartTime(0.0);
  tracks_.snapped_offset = [](double seconds, double) { return 4.0 - seconds; };
  tracks_.calls.clear();
  EXPECT_NEAR(Content().SnappedShift(juce::Array<juce::var>{1.5, 1, 0}, 420), 3.0, 1e-9);
  EXPECT_EQ(tracks_.calls, std::vector<std::string>{"GetSnappedTimeOffset(3.7, 100)"});
  // Track 1 has no event 7, so there is no start to snap and the raw shift 4.2 - 1.5 = 2.7
  // remains.
  EXPECT_NEAR(Content().SnappedShift(juce::Array<juce::var>{1.5, 1, 7}, 420), 2.7, 1e-9) << "no event, no snap";
}

TEST_F(EventDisplayAreaTest, EventsMoveOnlyOntoAudioLanes) {
  tracks_.AddAudioTrack("Other");
  area_->UpdateTrackEvent(true);
  area_->SetGridMode(TimeAxisComponent::kSecondsMode);
  Zoom(300.0);
  // The zoom kept the old centre, so the view has to be brought back to 0 for the pixel positions
  // below to hold.
  ScrollTo(0.0);
  EXPECT_TRUE(Content().isInterestedInDragSource(Drag(1.5, {0, 0})));
  // A drag without an event description, such as one from another source, is refused.
  EXPECT_FALSE(Content().isInterestedInDragSource({juce::var(), Content().GetLanes()[1].get(), {0, 0}}));

  tracks_.calls.clear();
  Content().itemDropped(Drag(1.5, {600, 30}));   // singer lane
  Content().itemDropped(Drag(1.5, {600, 190}));  // below the last lane
  // Over the audio lane, but with no event indices after the track, so there is nothing to move.
  Content().itemDropped({juce::Array<juce::var>{1.5, 1}, nullptr, {600, 150}});
  EXPECT_TRUE(tracks_.CallsOf("MoveEvents").empty());
  const juce::Image before = PaintedImage(Content());
  Content().itemDragEnter(Drag(1.5, {600, 150}));
  // Cleared after the drag has entered, so the list holds just the draws of the next paint.
  tracks_.draws.clear();
  const juce::Image preview = PaintedImage(Content());
  // The preview of event 0 lies on lane 2 from 1.5 s and is cut at the right edge; event 1 lies beyond it.
  std::vector<RecordingTrackControl::Draw> previews;
  // Lane 2 starts at y = 2 * 60 = 120 and has no events of its own, so draws there belong to the
  // preview.
  for (const RecordingTrackControl::Draw& d : tracks_.draws)
    if (d.area.getY() == 120) previews.push_back(d);
  ASSERT_EQ(previews.size(), 2u);
  // The drop point 600 / 300 = 2 s less the grab at 1.5 s shifts the events by 0.5 s. Event 0 then
  // starts at 1.5 s, or x = 450, and its 600 pixels are cut to 550 by the right edge.
  EXPECT_EQ(previews[0].area, juce::Rectangle<int>(450, 120, 550, 60));
  EXPECT_DOUBLE_EQ(previews[0].start, 1.0);
  // The drawn span is in the event's time before the move: the right edge at 3.33 s less the shift
  // of 0.5 s.
  EXPECT_NEAR(previews[0].end, 1000.0 / 300.0 - 0.5, 1e-9);
  // Event 1 would start at 4.5 s, or x = 1350, past the 1000-pixel view.
  EXPECT_EQ(previews[1].area.getWidth(), 0);
  EXPECT_NE(preview.getPixelAt(800, 130), before.getPixelAt(800, 130));
  EXPECT_EQ(preview.getPixelAt(400, 130), before.getPixelAt(400, 130));
  Content().itemDragExit(Drag(1.5, {600, 150}));
  EXPECT_EQ(PaintedImage(Content()).getPixelAt(800, 130), before.getPixelAt(800, 130));
  Content().itemDragEnter(Drag(1.5, {600, 150}));
  Content().itemDropped(Drag(1.5, {600, 150}));
  // From track 1, events 0 and 1, to track 2, shifted by 0.5 s.
  EXPECT_EQ(tracks_.CallsOf("MoveEvents"), std::vector<std::string>{"MoveEvents(1, [0 1], 2, 0.5)"});
}

// A short mono WAV file written by JUCE's own writer.
juce::String WriteWav(const TempDir& dir, const std::string& name) {
  const juce::File file(juce::String(dir.File(name)));
  juce::WavAudioFormat format;
  // The writer owns the stream once it is made, and its destructor completes the WAV header, so
  // the file is ready when the function has returned.
  std::unique_ptr<juce::AudioFormatWriter> writer(
      format.createWriterFor(new juce::FileOutputStream(file), 44100.0, 1, 16, {}, 0));
  juce::AudioBuffer<float> silence(1, 441);
  silence.clear();
  EXPECT_TRUE(writer != nullptr && writer->writeFromAudioSampleBuffer(silence, 0, silence.getNumSamples()));
  return file.getFullPathName();
}

TEST_F(EventDisplayAreaTest, FilesFromOutsideBecomeImportsOrAudioTracks) {
  TempDir dir;
  // The song files hold dummy text because their extension alone picks the import. The WAV must be
  // real, since the audio reader opens it.
  const juce::String mid(dir.Write("song.mid", "MThd")), upper(dir.Write("SONG.MID", "MThd"));
  const juce::String qpxt(dir.Write("song.qpxt", "x")), xml(dir.Write("song.musicxml", "x"));
  const juce::String dwsprj(dir.Write("song.dwsprj", "x")), wav(WriteWav(dir, "take.wav"));
  EXPECT_FALSE(Content().isInterestedInFileDrag({upper})) << "MID in capitals is not MIDI";
  EXPECT_FALSE(Content().isInterestedInFileDrag({}));
  for (const juce::String& file : {mid, qpxt, xml, dwsprj, wav}) EXPECT_TRUE(Content().isInterestedInFileDrag({file}));

  // Each drop also carries the WAV; no AddTrack call may follow, which shows that only the first
  // file counts.
  for (const juce::String& file : {mid, qpxt, xml, dwsprj})
    Content().filesDropped(juce::StringArray(file, wav), 10, 10);
  // A folder adds neither an import nor a track.
  Content().filesDropped({juce::String(dir.Path().string())}, 10, 10);
  EXPECT_EQ(parent_.imports, juce::StringArray("MIDI " + mid, "QPX " + qpxt, "MusicXML " + xml, "Dwsprj " + dwsprj));
  EXPECT_TRUE(tracks_.CallsOf("AddTrack").empty());

  // y = 150 lies below both lanes, so the pixel shows the bare background and the drop highlight
  // over it.
  const juce::Colour plain = PaintedImage(Content()).getPixelAt(500, 150);
  Content().fileDragEnter({wav}, 10, 10);
  const juce::Colour highlighted = PaintedImage(Content()).getPixelAt(500, 150);
  EXPECT_NE(highlighted, plain);
  Content().filesDropped({wav}, 10, 10);
  EXPECT_EQ(PaintedImage(Content()).getPixelAt(500, 150), plain);
  EXPECT_EQ(tracks_.CallsOf("AddTrack"), std::vector<std::string>{"AddTrack(2, 2, " + wav.toStdString() + ")"});
  EXPECT_TRUE(boxes_.shown.isEmpty());
}

TEST_F(EventDisplayAreaTest, DroppedFilesTheAudioReaderRefusesAddNoTrackAndSaySo) {
  TempDir dir;
  const juce::String notes(dir.Write("notes.txt", "shopping list")), header(dir.Write("take.wav", "RIFF"));
  // The length is passed because the bytes contain a zero, at which a plain C string would end.
  const juce::String noise(dir.Write("noise.flac", std::string("\x9a\x13\xfe\x00\x41\x7f", 6)));
  for (const juce::String& file : {notes, header, noise}) {
    SCOPED_TRACE(file);
    boxes_.shown.clear();
    Content().filesDropped({file}, 10, 10);
    EXPECT_EQ(boxes_.shown, juce::StringArray("Arvelle|This file is not an audio file.\n" + file));
  }
  EXPECT_TRUE(tracks_.CallsOf("AddTrack").empty());
}

TEST_F(EventDisplayAreaTest, ZoomButtonsRunTheTimelineZoomCommands) {
  // triggerClick posts the click instead of running it, so the commands arrive when the queue is
  // emptied.
  area_->GetZoomInButton().triggerClick();
  area_->GetZoomOutButton().triggerClick();
  DispatchPendingMessages();
  EXPECT_EQ(commands_.performed,
            juce::Array<juce::CommandID>(EventDisplayArea::kZoomInCommand, EventDisplayArea::kZoomOutCommand));
}

TEST_F(EventDisplayAreaTest, ReadsTheAutoScrollSettingsOnLookAndFeelChange) {
  Config& config = Config::GetInstance();
  // Both settings are set one way and then the other, so a value left from the start can't pass
  // both rounds. The area reads them during the look-and-feel change.
  config.SetNeedingAutoScroll(false);
  config.SetAutoScrollMode(1);
  area_->sendLookAndFeelChange();
  EXPECT_FALSE(area_->NeedsAutoScroll());
  EXPECT_EQ(area_->GetAutoScrollMode(), 1);
  config.SetNeedingAutoScroll(true);
  config.SetAutoScrollMode(0);
  area_->sendLookAndFeelChange();
  EXPECT_TRUE(area_->NeedsAutoScroll());
  EXPECT_EQ(area_->GetAutoScrollMode(), 0);
}

TEST_F(EventDisplayAreaTest, AnEventRepaintsUntilItsWaveformIsComplete) {
  tracks_.tracks[1].waveform_loaded = false;
  AudioEventContent& event = *static_cast<AudioEventPanel&>(*Content().GetLanes()[1]).GetEventContents()[0];
  // Painting with an incomplete waveform starts the timer. The callback is then run by hand, so
  // the test doesn't wait for real time; it stops the timer once the waveform is loaded.
  PaintedImage(event);
  EXPECT_TRUE(event.isTimerRunning());
  event.timerCallback();
  EXPECT_TRUE(event.isTimerRunning());
  tracks_.tracks[1].waveform_loaded = true;
  event.timerCallback();
  EXPECT_FALSE(event.isTimerRunning());
}

TEST_F(EventDisplayAreaTest, DeleteReachesTheSelectedEventsOfEveryLane) {
  auto& audio = static_cast<AudioEventPanel&>(*Content().GetLanes()[1]);
  audio.GetEventContents()[1]->SetSelected(true);
  // Setup has already logged calls; clearing them lets the whole list be compared.
  tracks_.calls.clear();
  Content().DeleteSelectedEvent();
  EXPECT_EQ(tracks_.calls, std::vector<std::string>{"RemoveEvents(1, [1])"});
}

TEST_F(EventDisplayAreaTest, PaintsThePlayLineAndWritesASnapshot) {
  area_->SetGridMode(TimeAxisComponent::kSecondsMode);
  // A position far left of the view gives an image without the line to compare against.
  area_->SetPlayPosition(-100.0);
  const juce::Image without = PaintedImage(*area_);
  // At 100 pixels a second x = 300 is a full second and x = 350 lies between two. y = 170 is below
  // the lanes, which end at 30 + 120 = 150.
  EXPECT_EQ(without.getPixelAt(300, 170), look_and_feel_.findColour(20)) << "seconds grid below the lanes";
  EXPECT_NE(without.getPixelAt(350, 170), look_and_feel_.findColour(20));
  area_->SetPlayPosition(2.0);
  const juce::Image image = PaintedImage(*area_);
  // The 1-pixel line is centred on x = 200 and so covers half of pixels 199 and 200.
  for (const int x : {199, 200}) {
    SCOPED_TRACE(x);
    EXPECT_GT(image.getPixelAt(x, 100).getBrightness(), without.getPixelAt(x, 100).getBrightness());
    EXPECT_EQ(image.getPixelAt(x, 190), without.getPixelAt(x, 190)) << "the line stops above the bottom row";
  }
  EXPECT_EQ(image.getPixelAt(198, 3), juce::Colour(juce::Colours::white)) << "the head";
  EXPECT_EQ(image.getPixelAt(202, 100), without.getPixelAt(202, 100));

  area_->SetGridMode(TimeAxisComponent::kBarsMode);
  area_->setSize(800, 200);
  area_->SetPlayPosition(3.2);
  DispatchPendingMessages();
  const juce::Image snapshot = WriteSnapshot(PaintedImage(*area_, look_and_feel_.findColour(15)),
                                             juce::File(DW_SNAPSHOT_DIR), "event_display_area.png");
  ASSERT_TRUE(snapshot.isValid());
  // Earlier paints may have drawn the grid too, so the last call is the one that belongs to the
  // snapshot.
  EXPECT_EQ(tracks_.CallsOf("DrawMeasureGridOnContentArea").back(), "DrawMeasureGridOnContentArea(1, 9)")
      << "the view keeps its centre when narrowed: 1 s to 9 s";
  EXPECT_EQ(snapshot.getWidth(), 800);
}

}  // namespace
}  // namespace dwtest
