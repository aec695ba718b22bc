/*
 * Drives a real TrackPanel with hand-made mouse, wheel and slider events and compares the
 * resulting geometry, scroll positions and recorded track calls with exact numbers. Tests fill the
 * fixture's track recorder, call Build, and then reach the list, the timeline and the scroll bars
 * through the panel's getters. Changes are sent synchronously where the next line reads their
 * effect, and pending messages are dispatched where the panel may finish its work later. The wheel
 * directions live in the Config singleton, so they outlast a test and are reset by the fixture's
 * constructor.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/document/host_tags.h"
#include "app/document/singer_tags.h"
#include "app/services/config.h"
#include "standalone/arrangement/track_panel.h"
#include "tests/app/editor/painted_image.h"
#include "tests/standalone/arrangement/arrangement_fixture.h"
#include "tests/standalone/arrangement/offline_http_getter.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_mouse_events.h"
#include "tests/support/dw_snapshot.h"

namespace {

using Calls = std::vector<std::string>;

// The panel over the engine's recorders, with the real timeline beside the list.
class PanelFixture : public dwtest::ArrangementTest {
 protected:
  // The wheel test turns the directions round in the shared Config, so every test starts by
  // setting them back to unreversed. The HTTP getter handed to the client returns an empty
  // response, which keeps the download manager off the network.
  PanelFixture()
      : client_("", 0, 2, std::make_unique<dwtest::OfflineHttpGetter>()), manager_(client_, DEFAULT_SONG_VOICE_DIR()) {
    Config::GetInstance().SetMouseWheelDirection(false, false, false);
  }

  // Tracks are added before the panel is constructed, so its first update already finds them. The
  // size is set before that update, and the dispatch lets posted work finish before the test
  // measures anything. Build(0) adds nothing and shows the tracks the test has put in itself.
  TrackPanel& Build(int tracks, int width = 800, int height = 344) {
    for (int i = 0; i < tracks; ++i) tracks_.AddAudioTrack("Track " + juce::String(i));
    panel_ = std::make_unique<TrackPanel>(tracks_, play_, catalogue_, manager_, command_manager_, boxes_);
    panel_->setSize(width, height);
    panel_->UpdateTrackInfo(false);
    dwtest::DispatchPendingMessages();
    return *panel_;
  }
  // This and the helpers below dereference panel_, so they may be used only after Build.
  TrackListArea::TrackListContent& Content() { return panel_->GetTrackListArea().GetContent(); }
  EventDisplayArea& Area() { return panel_->GetEventDisplayArea(); }
  double TimeStart() { return Area().GetScrollBar().getCurrentRangeStart(); }
  // The synchronous notification makes the slider's listeners run inside this call, so new row
  // heights can be checked on the next line.
  void SetZoom(double value) { panel_->GetVerticalScaleBar().setValue(value, juce::sendNotificationSync); }
  juce::Range<double> ScrollLimits() { return panel_->GetVerticalScrollBar().getRangeLimit(); }

  // Members are constructed in this order, and manager_ takes client_ as an argument, so client_
  // has to be declared before it. panel_ stays last so that it is destroyed first, while the
  // objects it was built from still exist.
  VoiceCatalogue catalogue_{VoiceDirInfo{}};
  ZelbrookApiClient client_;
  SpeakerDataDownloadManager manager_;
  std::unique_ptr<TrackPanel> panel_;
};

TEST_F(PanelFixture, RowHeightFollowsTheVerticalZoom) {
  TrackPanel& panel = Build(2);
  EXPECT_EQ(Content().GetHeaderHeight(), 60.0) << "a new project shows 60-pixel rows";
  EXPECT_EQ(Area().GetContent().GetLaneHeight(), 60.0);
  // The heights fit 110 - 100 * zoom: -0.1 gives 120, 0.3 gives 80 and 0.8 gives 30. A larger
  // slider value therefore means lower rows. The default 0.5 comes last, so the loop also shows
  // the way back to 60.
  const std::pair<double, double> cases[] = {{-0.1, 120.0}, {0.3, 80.0}, {0.8, 30.0}, {0.5, 60.0}};
  for (const auto& [zoom, height] : cases) {
    SCOPED_TRACE(zoom);
    SetZoom(zoom);
    EXPECT_EQ(Content().GetHeaderHeight(), height);
    EXPECT_EQ(Area().GetContent().GetLaneHeight(), height);
    // The second header starts exactly one row height down, so a gap or a rounding error between
    // rows would show here.
    EXPECT_EQ(Content().GetHeader(1).getBounds(), juce::Rectangle<int>(0, static_cast<int>(height),
                                                                        Content().getWidth(),
                                                                        static_cast<int>(height)));
  }
  // Moves the zoom away from its default first; otherwise the double-click's reset to 60 pixels
  // could not be told from no reaction.
  SetZoom(-0.1);
  panel.GetVerticalScaleBar().mouseDoubleClick(MouseAt(panel.GetVerticalScaleBar(), {5, 5}, 2));
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(Content().GetHeaderHeight(), 60.0);
}

TEST_F(PanelFixture, ScrollRangeCoversEveryRow) {
  TrackPanel& panel = Build(3);  // 344 high: 300 visible
  // Three rows of 60 need only 180 pixels, but the limit does not shrink below the 300 visible
  // ones, so the thumb fills the whole bar.
  EXPECT_EQ(ScrollLimits(), juce::Range<double>(0.0, 300.0));
  EXPECT_EQ(panel.GetVerticalScrollBar().getCurrentRange(), juce::Range<double>(0.0, 300.0));
  // An update re-reads the headers it has; a rebuild makes one per track.
  TrackInfoPanel* first = &Content().GetHeader(0);
  tracks_.tracks[0].info.name = "Renamed";
  panel.UpdateTrackInfo(false);
  // Comparing addresses shows that the header object was kept and only its text changed. The
  // rebuild below may destroy that object, so first is not used after it.
  EXPECT_EQ(&Content().GetHeader(0), first);
  EXPECT_EQ(first->GetNameLabel().getText(), "Renamed");
  for (int i = 3; i < 10; ++i) tracks_.AddAudioTrack("More");
  panel.UpdateTrackInfo(true);
  EXPECT_EQ(Content().GetNumHeaders(), 10);
  EXPECT_EQ(Area().GetContent().GetLanes().size(), 10u) << "the lanes are rebuilt too";
  // Ten rows of 60 pixels are more than the 300 visible ones, so now the rows set the limit.
  EXPECT_EQ(ScrollLimits(), juce::Range<double>(0.0, 600.0));

  // Scrolling moves the headers and the lanes together.
  panel.GetVerticalScrollBar().setCurrentRangeStart(90.0, juce::sendNotificationSync);
  EXPECT_EQ(Content().GetOffset(), 90.0);
  EXPECT_EQ(Area().GetContent().GetVerticalOffset(), 90.0);
  // The third header lies at 2 * 60 = 120 in the list and 90 pixels are scrolled away, which
  // leaves 30.
  EXPECT_EQ(Content().GetHeader(2).getY(), 30);
}

TEST_F(PanelFixture, DraggingAHeaderMovesTheSelectedTracks) {
  Build(3);
  TrackListArea::TrackListContent& content = Content();
  TrackInfoPanel& header = content.GetHeader(0);
  // A drag on the header, seen by the content as the headers' listener.
  const auto drag = [&](juce::Component& from, float y, bool moved) {
    // The position is given in the coordinates of the component that was pressed and then
    // converted to the content's. JUCE keeps the original component in the converted event, so a
    // drag from a slider still differs from one on the header itself.
    return MakeMouseEvent(from, {40.0f, y}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), {40.0f, 5.0f},
                          juce::Time(), moved)
        .getEventRelativeTo(&content);
  };
  struct Case {
    float y;
    int index;
  };
  // The drop index is the gap between rows nearest to the pointer, and it changes at the middle of
  // a row: 29 is still gap 0, 30 to 89 is gap 1, and 90 is gap 2. Points outside the rows are
  // clamped, so -80 gives 0 and 400 gives 3, the gap after the last track.
  for (const Case c : {Case{29.0f, 0}, Case{30.0f, 1}, Case{89.0f, 1}, Case{90.0f, 2}, Case{-80.0f, 0},
                       Case{400.0f, 3}}) {
    SCOPED_TRACE(c.y);
    content.mouseDrag(drag(header, c.y, true));
    EXPECT_EQ(content.GetDropIndex(), c.index);
  }
  // The release passes on the gap index last found by the drag and then clears it to -1. The whole
  // call log is compared, so a second or an additional call would fail the test too.
  content.mouseUp(drag(header, 400.0f, true));
  EXPECT_EQ(tracks_.calls, Calls{"MoveSelectedTracks(3)"});
  EXPECT_EQ(content.GetDropIndex(), -1);

  // Not moved yet, or dragged from a slider: no drop point; a release then moves nothing.
  content.mouseDrag(drag(header, 30.0f, false));
  content.mouseDrag(drag(header.GetVolumeSlider(), 30.0f, true));
  EXPECT_EQ(content.GetDropIndex(), -1);
  content.mouseUp(drag(header, 30.0f, true));
  // The log still holds just the entry from the first drop, so this release added none.
  EXPECT_EQ(tracks_.calls, Calls{"MoveSelectedTracks(3)"});
}

TEST_F(PanelFixture, InsertionLineIsPaintedAtTheDropPoint) {
  Build(3);
  TrackListArea::TrackListContent& content = Content();
  // The second header starts at y 60, so 40 inside it is 100 in the content. That is past the
  // row's middle at 90 and gives gap 2, whose line belongs at 2 * 60 = 120.
  content.mouseDrag(MakeMouseEvent(content.GetHeader(1), {40.0f, 40.0f},
                                   juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), {40.0f, 5.0f},
                                   juce::Time(), true)
                        .getEventRelativeTo(&content));
  ASSERT_EQ(content.GetDropIndex(), 2);
  const juce::Image image = PaintedImage(content);
  const juce::Colour caret = content.findColour(juce::CaretComponent::caretColourId);
  // The line is three pixels thick and centred on 120; row 122 below must already have another
  // colour.
  for (int y : {119, 120, 121}) EXPECT_EQ(image.getPixelAt(100, y), caret) << y;
  EXPECT_NE(image.getPixelAt(100, 122), caret);
}

TEST_F(PanelFixture, RightColumnMakesRoomForTheZoomControls) {
  TrackPanel& panel = Build(1);
  struct Case {
    int height;
    bool buttons;
    bool slider;
    juce::Rectangle<int> scroll_bar;
  };
  // The scroll bar starts under the 30-pixel title row. Without buttons 14 pixels stay free below
  // it, so 120 - 44 = 76. The two buttons take 14 each, so 150 - 72 = 78. From 186 on the slider's
  // 31 pixels go as well, which leaves 186 - 72 - 31 = 83. The heights 185 and 186 lie on either
  // side of the point where the slider appears.
  const Case cases[] = {
      {120, false, false, {786, 30, 14, 76}},
      {150, true, false, {786, 30, 14, 78}},
      {185, true, false, {786, 30, 14, 113}},
      {186, true, true, {786, 30, 14, 83}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    panel.setSize(800, c.height);
    EXPECT_EQ(panel.GetVerticalZoomInButton().isVisible(), c.buttons);
    EXPECT_EQ(panel.GetVerticalZoomOutButton().isVisible(), c.buttons);
    EXPECT_EQ(panel.GetVerticalScaleBar().isVisible(), c.slider);
    EXPECT_EQ(panel.GetVerticalScrollBar().getBounds(), c.scroll_bar);
  }
  // This and the next check rely on the height of 186 left by the loop's last case. The scroll bar
  // ends at 30 + 83 = 113, and 14 pixels plus the slider's 31 lead to the zoom-in button at 158.
  EXPECT_EQ(panel.GetVerticalScaleBar().getHeight(), 31);
  EXPECT_EQ(panel.GetVerticalZoomInButton().getBounds(), juce::Rectangle<int>(786, 158, 14, 14));
  panel.setSize(800, 1200);
  EXPECT_EQ(panel.GetVerticalScaleBar().getHeight(), 140);
  EXPECT_EQ(panel.GetTrackListArea().getWidth(), 200) << "the list keeps its minimum width";
  // The add button sits in the title row's right corner; the headers leave a 12-pixel strip at the bottom.
  EXPECT_EQ(panel.GetTrackListArea().GetAddButton().getBounds(), juce::Rectangle<int>(175, 5, 20, 20));
  EXPECT_EQ(Content().getBounds(), juce::Rectangle<int>(0, 30, 200, 1200 - 30 - 12));
}

TEST_F(PanelFixture, AddTrackMenuAppends) {
  Build(2);
  TrackListArea& area = panel_->GetTrackListArea();
  // The title row's button, and a right-click below the last header.
  dwtest::Click(area.GetAddButton());
  TrackListArea::TrackListContent& content = Content();
  const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
  // Two rows of 60 end at y 120, so 200 is on empty list area. The event is marked as not dragged,
  // which makes the release a plain right-click.
  content.mouseUp(MakeMouseEvent(content, {50, 200}, right, {50, 200}, juce::Time(), false));
  ASSERT_EQ(boxes_.menus.size(), 2u);
  for (const auto& menu : boxes_.menus) {
    EXPECT_EQ(dwtest::RecordingMessageBoxes::ItemTexts(menu.menu), juce::StringArray({"Add Song Track", "Add Audio Track"}));
  }
  // The recorded menus stay open until the test calls chosen with an item id, so both exist before
  // either is answered. Ids 1 and 2 add tracks of type 0 and 2 with index -1. JUCE reports 0 for a
  // dismissed menu, and that must add nothing, so 2 + 2 = 4 tracks remain.
  boxes_.menus[0].chosen(1);
  boxes_.menus[1].chosen(2);
  boxes_.menus[1].chosen(0);
  EXPECT_EQ(tracks_.calls, (Calls{"AddTrack(0, -1, )", "AddTrack(2, -1, )"}));
  EXPECT_EQ(tracks_.GetNumTracks(), 4);
}

TEST_F(PanelFixture, WheelIsRoutedByPlaceAndModifiers) {
  // 10 rows of 60 in 356 visible pixels; the timeline spans x 203 to 786 with its ruler on top and its scroll bar
  // in the bottom row.
  TrackPanel& panel = Build(10, 800, 400);
  // The points below are chosen from this layout, so the test stops here if it has changed instead
  // of failing in every case.
  ASSERT_EQ(Area().getBounds(), juce::Rectangle<int>(203, 0, 583, 400));
  const juce::Point<float> headers{100, 200}, lanes{500, 200}, ruler{500, 10}, bottomRow{400, 395};
  const juce::ModifierKeys none, ctrl(juce::ModifierKeys::ctrlModifier), shift(juce::ModifierKeys::shiftModifier);
  // Marks cases whose timeline start is not compared, because zooming time may move it. No case
  // expects a negative start, so -1 cannot be mistaken for a real value.
  const double unchecked = -1.0;
  struct Case {
    const char* name;
    juce::Point<float> at;
    juce::ModifierKeys mods;
    float dx, dy;
    // The arguments for SetMouseWheelDirection, in its order; an empty initializer leaves all
    // three false.
    std::array<bool, 3> reverse;
    double rows_start;  // vertical start, from 200
    double time_start;  // timeline start in seconds, from 50
    int time_zoom;      // -1 fewer pixels per second, 0 unchanged, 1 more
    int row_zoom;       // -1 smaller value (taller rows), 0 unchanged, 1 larger
  };
  // A delta of 1.0 is worth 256 pixels of rows, so 0.25 moves 200 to 136 and -0.125 moves it to
  // 232. At 100 pixels per second it is worth one second, so 0.25 moves 50 to 49.75. The flags
  // reverse, in order, time scrolling, time zoom and row zoom. The sideways case without ctrl sets
  // all three and still gets the unreversed 136 and 49.5.
  const Case cases[] = {
      {"rows scroll over the headers", headers, none, 0, 0.25f, {}, 136, 50, 0, 0},
      {"rows scroll over the lanes", lanes, none, 0, -0.125f, {}, 232, 50, 0, 0},
      {"time scrolls over the ruler", ruler, none, 0, 0.25f, {}, 200, 49.75, 0, 0},
      {"reversed over the ruler", ruler, none, 0, 0.25f, {true, false, false}, 200, 50.25, 0, 0},
      {"bottom row", bottomRow, none, 0, 0.25f, {}, 200, 49.75, 0, 0},
      {"shift over the headers", headers, shift, 0, 0.25f, {true, false, false}, 200, 50.25, 0, 0},
      {"sideways scrolls both", lanes, none, 0.5f, 0.25f, {true, true, true}, 136, 49.5, 0, 0},
      {"ctrl sideways zooms time", lanes, ctrl, 0.5f, 0.25f, {true, true, true}, 200, unchecked, -1, 0},
      {"ctrl over the ruler", ruler, ctrl, 0, 0.25f, {}, 200, unchecked, 1, 0},
      {"ctrl over the ruler reversed", ruler, ctrl, 0, 0.25f, {false, true, false}, 200, unchecked, -1, 0},
      {"ctrl enlarges rows", lanes, ctrl, 0, 0.25f, {}, 200, 50, 0, -1},
      // Rows of 50: the start is clamped to the new end, 500 - 356.
      {"ctrl reversed shrinks rows", headers, ctrl, 0, 0.25f, {false, false, true}, 144, 50, 0, 1},
  };
  // Advanced by a second per event. Neighbouring cases can use the same point, as the ruler ones
  // do, and the panel counts a wheel event that reaches it twice only once, so the time keeps the
  // cases apart.
  juce::int64 time = 1700000000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config::GetInstance().SetMouseWheelDirection(c.reverse[0], c.reverse[1], c.reverse[2]);
    // The directions are changed first and the panel is notified afterwards, so the new values are
    // in place when it reacts.
    panel.lookAndFeelChanged();
    SetZoom(0.5);
    // The zoom has to be restored before the start. With rows of 60 the start may reach 600 - 356
    // = 244, but after a case that left rows of 50 it would be clamped to 144 and 200 could not be
    // set.
    panel.GetVerticalScrollBar().setCurrentRangeStart(200.0, juce::sendNotificationSync);
    Area().GetScaleBar().setValue(100.0, juce::sendNotificationSync);
    Area().GetScrollBar().setCurrentRangeStart(50.0, juce::sendNotificationSync);

    const juce::MouseWheelDetails wheel{c.dx, c.dy, false, false, false};
    panel.mouseWheelMove(MakeMouseEvent(panel, c.at, c.mods, c.at, juce::Time(time += 1000), false), wheel);
    EXPECT_DOUBLE_EQ(panel.GetVerticalScrollBar().getCurrentRangeStart(), c.rows_start);
    if (c.time_start != unchecked) {
      EXPECT_NEAR(TimeStart(), c.time_start, 1e-9);
    }
    const double rate = Area().GetScaleBar().getValue();
    // Only the direction of the zoom is tested, with a margin around the starting 100, so the case
    // table does not depend on the exact zoom step. The row zoom below is handled the same way
    // around 0.5.
    EXPECT_EQ(rate < 99.0 ? -1 : rate > 101.0 ? 1 : 0, c.time_zoom);
    const double zoom = panel.GetVerticalScaleBar().getValue();
    EXPECT_EQ(zoom < 0.45 ? -1 : zoom > 0.55 ? 1 : 0, c.row_zoom);
  }

  // Over the zoom slider itself nothing is routed.
  SetZoom(0.5);
  panel.GetVerticalScrollBar().setCurrentRangeStart(200.0, juce::sendNotificationSync);
  const juce::Point<float> onSlider = panel.GetVerticalScaleBar().getBounds().getCentre().toFloat();
  panel.mouseWheelMove(MakeMouseEvent(panel, onSlider, none, onSlider, juce::Time(time += 1000), false),
                       juce::MouseWheelDetails{0, 0.25f, false, false, false});
  EXPECT_DOUBLE_EQ(panel.GetVerticalScrollBar().getCurrentRangeStart(), 200.0);
}

TEST_F(PanelFixture, WheelOverAHeaderCountsOnce) {
  TrackPanel& panel = Build(10, 800, 400);
  TrackInfoPanel& header = Content().GetHeader(1);
  // JUCE hands the panel the header's wheel twice: as the list's listener, and passed up the parents.
  const juce::MouseEvent onHeader = MouseAt(header, {150, 20});
  // A delta of -0.25 scrolls 0.25 * 256 = 64 pixels down. Both deliveries come from one event and
  // carry the same time, so the panel has to recognise the second; counting both would give 128.
  const juce::MouseWheelDetails wheel{0, -0.25f, false, false, false};
  panel.mouseWheelMove(onHeader, wheel);
  panel.mouseWheelMove(onHeader.getEventRelativeTo(&panel), wheel);
  EXPECT_DOUBLE_EQ(panel.GetVerticalScrollBar().getCurrentRangeStart(), 64.0);
}

TEST_F(PanelFixture, WheelOverAHeadersSliderScrollsTheListAndLeavesTheSlider) {
  TrackPanel& panel = Build(10, 800, 400);
  TrackInfoPanel& header = Content().GetHeader(1);
  const juce::MouseWheelDetails wheel{0, -0.25f, false, false, false};
  for (juce::Slider* slider : {static_cast<juce::Slider*>(&header.GetPanSlider()),
                               static_cast<juce::Slider*>(&header.GetVolumeSlider())}) {
    SCOPED_TRACE(slider->getName());
    // Back to the top for the second slider, so that 64 is the expected start for both.
    panel.GetVerticalScrollBar().setCurrentRangeStart(0.0, juce::sendNotificationSync);
    const double value = slider->getValue();
    // As JUCE delivers it: to the slider under the pointer, then to the panel listening to the list.
    const juce::MouseEvent onSlider =
        MakeMouseEvent(*slider, {5.0f, 5.0f}, {}, {5.0f, 5.0f}, juce::Time(1700000000000), false);
    // The slider receives the wheel first, as it would on screen. Its unchanged value below shows
    // that it leaves the wheel to the list.
    slider->mouseWheelMove(onSlider, wheel);
    panel.mouseWheelMove(onSlider, wheel);
    EXPECT_EQ(slider->getValue(), value);
    EXPECT_DOUBLE_EQ(panel.GetVerticalScrollBar().getCurrentRangeStart(), 64.0);
  }
}

TEST_F(PanelFixture, DraggingNearAnEdgeScrolls) {
  TrackPanel& panel = Build(10, 800, 400);
  const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
  // Hands the panel a finished drag in its own coordinates. Where the drag began matters as well
  // as where it is now, so both points are given.
  const auto drag = [&](juce::Point<float> from, juce::Point<float> to) {
    panel.mouseDrag(MakeMouseEvent(panel, to, left, from, juce::Time(), true));
  };

  // Right edge of the lanes (edge zone from 761), 100 pixels per second.
  drag({500, 100}, {780, 100});
  // The edge zone is 25 pixels wide, from 786 - 25 = 761. The speed is in seconds per timer tick
  // and grows with the depth in the zone: 19 * 0.1 / 25 = 0.076.
  EXPECT_DOUBLE_EQ(panel.GetAutoScrollX(), (780.0 - 761.0) * (10.0 / 100.0) / 25.0);
  EXPECT_EQ(panel.GetAutoScrollY(), 0.0);
  EXPECT_TRUE(panel.isTimerRunning());
  Area().GetScrollBar().setCurrentRangeStart(5.0, juce::sendNotificationSync);
  // The tick is called directly, so the test does not wait for the timer. It moves the start by
  // exactly one speed step from the 5.0 set above.
  panel.timerCallback();
  EXPECT_NEAR(TimeStart(), 5.0 + 0.076, 1e-9);
  // Left edge at a higher zoom.
  Area().GetScaleBar().setValue(400.0, juce::dontSendNotification);
  drag({500, 100}, {210, 100});
  // The left zone ends at 203 + 25 = 228, and a negative speed runs backwards. Dividing by the
  // zoom keeps the pace on screen alike: -18 * 0.025 / 25 = -0.018 seconds is 7.2 pixels at 400
  // pixels per second, against 7.6 for the 19 pixels above.
  EXPECT_DOUBLE_EQ(panel.GetAutoScrollX(), (210.0 - 228.0) * (10.0 / 400.0) / 25.0);
  // A drag that began on the ruler does not scroll time.
  drag({500, 10}, {780, 10});
  EXPECT_EQ(panel.GetAutoScrollX(), 0.0);

  // Bottom edge of the rows (edge at 361), zoom 0.5.
  drag({100, 100}, {100, 380});
  EXPECT_NEAR(panel.GetAutoScrollY(), (380.0 - 361.0) * 0.7 / 25.0, 1e-12);
  panel.timerCallback();
  // One tick moves the rows by the speed times 100 pixels, here 0.532 * 100 = 53.2. The factor 0.7
  // belongs to zoom 0.5; the top edge below uses 1.0 at zoom 0.8.
  EXPECT_NEAR(panel.GetVerticalScrollBar().getCurrentRangeStart(), (380.0 - 361.0) * 0.7 / 25.0 * 100.0, 1e-9);
  // Top edge at zoom 0.8.
  SetZoom(0.8);
  drag({100, 200}, {100, 40});
  // The title row's 30 pixels plus the 25-pixel zone put the upper edge at 55, so y 40 is 15
  // pixels inside and gives -0.6.
  EXPECT_NEAR(panel.GetAutoScrollY(), (40.0 - 55.0) * 1.0 / 25.0, 1e-12);
  // Away from the edges nothing scrolls.
  drag({100, 200}, {100, 210});
  EXPECT_EQ(panel.GetAutoScrollY(), 0.0);

  drag({100, 100}, {100, 380});
  panel.mouseUp(MakeMouseEvent(panel, {100, 380}, {}, {100, 100}, juce::Time(), true));
  EXPECT_EQ(panel.GetAutoScrollY(), 0.0);
  // The release clears the speed, and the timer is checked only after one more tick, which finds
  // nothing left to scroll.
  panel.timerCallback();
  EXPECT_FALSE(panel.isTimerRunning());
}

TEST_F(PanelFixture, PinchZoomsTime) {
  TrackPanel& panel = Build(1);
  panel.mouseMagnify(MakeMouseEvent(panel, {500, 100}, {}, {500, 100}, juce::Time(), false), 1.5f);
  // The magnify factor multiplies the starting 100 pixels per second, which makes 150.
  EXPECT_DOUBLE_EQ(Area().GetScaleBar().getValue(), 150.0);
}

TEST_F(PanelFixture, GuiStatusRestoresZoomAndGrid) {
  TrackPanel& panel = Build(3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    juce::Identifier type;
    // Kept as var because the stored type is part of the case: 250 and 250.0 are equal numbers,
    // but the integer is rejected.
    juce::var scale_x;
    juce::var scale_y;
    juce::var grid_mode;
    double pixels_per_second;
    double row_height;
    int grid;
  };
  // A ScaleY of 0.3 is a zoom value and 80.0 is taken as a row height in pixels; both give 80. A
  // height of 200 falls back to 60 alone, while a wrongly typed or non-finite scale resets both
  // scales to 100 and 60. The grid mode is judged separately: a double is ignored and the old 7
  // stays. Another element type still resets zoom and scrolling but leaves the grid.
  const Case cases[] = {
      {"current values", TAG_GUI_STATUS, 250.0, 0.3, 0, 250.0, 80.0, 0},
      {"legacy row height", TAG_GUI_STATUS, 250.0, 80.0, 1, 250.0, 80.0, 1},
      {"legacy height out of range", TAG_GUI_STATUS, 250.0, 200.0, 1, 250.0, 60.0, 1},
      {"ScaleX stored as int", TAG_GUI_STATUS, 250, 0.3, 0, 100.0, 60.0, 0},
      {"ScaleX not a number", TAG_GUI_STATUS, nan, 0.3, 0, 100.0, 60.0, 0},
      {"ScaleY infinite", TAG_GUI_STATUS, 250.0, inf, 0, 100.0, 60.0, 0},
      {"GridMode stored as double", TAG_GUI_STATUS, 250.0, 0.3, 0.0, 250.0, 80.0, 7},
      {"another element", TAG_PLAY_CONTROL, 250.0, 0.3, 0, 100.0, 60.0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A view scrolled and zoomed away from the defaults.
    SetZoom(0.0);
    Area().GetScaleBar().setValue(900.0, juce::sendNotificationSync);
    Area().GetScrollBar().setCurrentRangeStart(12.0, juce::sendNotificationSync);
    // The value 7 occurs in no stored state here, so finding it after loading means the grid mode
    // was left alone.
    Area().SetGridMode(7);
    panel.GetVerticalScrollBar().setCurrentRangeStart(50.0, juce::sendNotificationSync);

    juce::ValueTree tree(c.type);
    tree.setProperty(ATTRIBUTE_SCALE_X, c.scale_x, nullptr);
    tree.setProperty(ATTRIBUTE_SCALE_Y, c.scale_y, nullptr);
    tree.setProperty(ATTRIBUTE_GRID_MODE, c.grid_mode, nullptr);
    panel.LoadStateInformation(tree);
    dwtest::DispatchPendingMessages();
    EXPECT_EQ(Area().GetScaleBar().getValue(), c.pixels_per_second);
    EXPECT_EQ(Content().GetHeaderHeight(), c.row_height);
    EXPECT_EQ(Area().GetContent().GetLaneHeight(), c.row_height);
    EXPECT_EQ(Area().GetGridMode(), c.grid);
    EXPECT_EQ(TimeStart(), 0.0);
    EXPECT_EQ(panel.GetVerticalScrollBar().getCurrentRangeStart(), 0.0);
  }

  SetZoom(0.2);
  Area().GetScaleBar().setValue(320.0, juce::sendNotificationSync);
  Area().SetGridMode(0);
  const juce::ValueTree saved = panel.CreateStateInformation();
  EXPECT_TRUE(saved.hasType(TAG_GUI_STATUS));
  // The types matter for the way back, since loading rejects an integer ScaleX and ignores a
  // GridMode stored as double.
  EXPECT_TRUE(saved[ATTRIBUTE_SCALE_X].isDouble());
  EXPECT_TRUE(saved[ATTRIBUTE_GRID_MODE].isInt());
  // Resets the panel between saving and loading, so that the values checked below have to come
  // from the saved tree.
  panel.ResetPanelState();
  panel.LoadStateInformation(saved);
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(Content().GetHeaderHeight(), 90.0);
  EXPECT_EQ(Area().GetScaleBar().getValue(), 320.0);
  EXPECT_EQ(Area().GetGridMode(), 0);
}

TEST_F(PanelFixture, SnapshotOfASingerAndAnAudioTrack) {
  tracks_.AddSingerTrack("Vocal", true);
  tracks_.tracks[0].notes = {{0.5, 1.0, 60}, {1.5, 0.5, 64}, {2.0, 1.5, 55}};
  // Matches the end of the last note, 2.0 + 1.5.
  tracks_.tracks[0].time = 3.5;
  tracks_.AddAudioTrack("Guitar");
  tracks_.tracks[1].info = {"Guitar", ITrackControl::AUDIO, ITrackControl::MUTE, -6.0, -0.5, false};
  tracks_.AddEventTo(1, "/audio/riff.wav", 1.0, 2.5);
  // The tracks are complete by now, so Build adds none and the panel's first update sees their
  // final state.
  TrackPanel& panel = Build(0, 900, 240);
  const juce::Image image = PaintedImage(panel, juce::Colours::black);
  const juce::Image written =
      dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "track_panel.png");
  ASSERT_TRUE(written.isValid());
  EXPECT_EQ(written.getWidth(), 900);
  // The list's title row, the headers' background and the selected header's accent outline.
  EXPECT_EQ(image.getPixelAt(100, 15), look_and_feel_.findColour(15));
  // The title row takes 30 pixels and the first header 60, so this point is 45 pixels down in the
  // second header, the unselected one.
  EXPECT_EQ(image.getPixelAt(150, 30 + 60 + 45), look_and_feel_.findColour(16));
  EXPECT_EQ(image.getPixelAt(100, 30 + 1), look_and_feel_.findColour(0));
}

}  // namespace
