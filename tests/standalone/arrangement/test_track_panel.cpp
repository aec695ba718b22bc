#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/document/host_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/services/config.h"
#include "standalone/arrangement/track_panel.h"
#include "tests/app/editor/painted_image.h"
#include "tests/standalone/arrangement/track_list_fakes.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_mouse_events.h"
#include "tests/support/dw_snapshot.h"

namespace {

using dwtest::RecordingFreezeDialogs;
using dwtest::RecordingTimeline;
using dwtest::RecordingTrackControl;
using Calls = std::vector<std::string>;

class PanelFixture : public testing::Test {
 protected:
  PanelFixture() : client_("", 0, 2, std::make_unique<dwtest::OfflineHttpGetter>()), manager_(client_, DEFAULT_SONG_VOICE_DIR()) {
    Config::GetInstance().SetMouseWheelDirection(false, false, false);
  }
  ~PanelFixture() override {
    if (panel_ != nullptr) panel_->setLookAndFeel(nullptr);
  }

  TrackPanel& Build(int tracks, int width = 800, int height = 344) {
    for (int i = 0; i < tracks; ++i) control_.AddAudio("Track " + juce::String(i));
    auto timeline = std::make_unique<RecordingTimeline>();
    timeline_ = timeline.get();
    panel_ = std::make_unique<TrackPanel>(control_, catalogue_, manager_, commands_, std::move(timeline), &dialogs_);
    panel_->setLookAndFeel(&lf_);
    panel_->setSize(width, height);
    panel_->UpdateTrackInfo(false);
    dwtest::DispatchPendingMessages();
    return *panel_;
  }
  TrackListArea::TrackListContent& Content() { return panel_->GetTrackListArea().GetContent(); }
  void SetZoom(double value) {
    panel_->GetVerticalScaleBar().setValue(value, juce::sendNotificationSync);
  }
  juce::Range<double> ScrollLimits() { return panel_->GetVerticalScrollBar().getRangeLimit(); }

  LookAndFeel_DW lf_;
  RecordingTrackControl control_;
  RecordingFreezeDialogs dialogs_;
  VoiceCatalogue catalogue_{VoiceDirInfo{}};
  ZelbrookApiClient client_;
  SpeakerDataDownloadManager manager_;
  juce::ApplicationCommandManager commands_;
  std::unique_ptr<TrackPanel> panel_;
  RecordingTimeline* timeline_ = nullptr;
};

TEST_F(PanelFixture, RowHeightFollowsTheVerticalZoom) {
  TrackPanel& panel = Build(2);
  EXPECT_EQ(Content().GetHeaderHeight(), 60.0) << "a new project shows 60-pixel rows";
  EXPECT_EQ(timeline_->lane_height, 60.0);
  const std::pair<double, double> cases[] = {{-0.1, 120.0}, {0.3, 80.0}, {0.8, 30.0}, {0.5, 60.0}};
  for (const auto& [zoom, height] : cases) {
    SCOPED_TRACE(zoom);
    SetZoom(zoom);
    EXPECT_EQ(Content().GetHeaderHeight(), height);
    EXPECT_EQ(timeline_->lane_height, height);
    EXPECT_EQ(Content().GetHeader(1).getBounds(), juce::Rectangle<int>(0, static_cast<int>(height),
                                                                        Content().getWidth(),
                                                                        static_cast<int>(height)));
  }
  SetZoom(-0.1);
  panel.GetVerticalScaleBar().mouseDoubleClick(MouseAt(panel.GetVerticalScaleBar(), {5, 5}, 2));
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(Content().GetHeaderHeight(), 60.0);
}

TEST_F(PanelFixture, ScrollRangeCoversEveryRow) {
  TrackPanel& panel = Build(3);  // 344 high: 300 visible
  EXPECT_EQ(ScrollLimits(), juce::Range<double>(0.0, 300.0));
  EXPECT_EQ(panel.GetVerticalScrollBar().getCurrentRange(), juce::Range<double>(0.0, 300.0));
  for (int i = 3; i < 10; ++i) control_.AddAudio("More");
  panel.UpdateTrackInfo(true);
  EXPECT_EQ(Content().GetNumHeaders(), 10);
  EXPECT_EQ(timeline_->updates.back(), true);
  EXPECT_EQ(ScrollLimits(), juce::Range<double>(0.0, 600.0));

  // Scrolling moves the headers and the lanes together.
  panel.GetVerticalScrollBar().setCurrentRangeStart(90.0, juce::sendNotificationSync);
  EXPECT_EQ(Content().GetOffset(), 90.0);
  EXPECT_EQ(timeline_->vertical_offset, 90.0);
  EXPECT_EQ(Content().GetHeader(2).getY(), 30);
}

TEST_F(PanelFixture, DraggingAHeaderMovesTheSelectedTracks) {
  Build(3);
  TrackListArea::TrackListContent& content = Content();
  TrackInfoPanel& header = content.GetHeader(0);
  // A drag on the header, seen by the content as the headers' listener.
  const auto drag = [&](juce::Component& from, float y, bool moved) {
    return MakeMouseEvent(from, {40.0f, y}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), {40.0f, 5.0f},
                          juce::Time(), moved)
        .getEventRelativeTo(&content);
  };
  struct Case {
    float y;
    int index;
  };
  for (const Case c : {Case{29.0f, 0}, Case{30.0f, 1}, Case{89.0f, 1}, Case{90.0f, 2}, Case{-80.0f, 0},
                       Case{400.0f, 3}}) {
    SCOPED_TRACE(c.y);
    content.mouseDrag(drag(header, c.y, true));
    EXPECT_EQ(content.GetDropIndex(), c.index);
  }
  content.mouseUp(drag(header, 400.0f, true));
  EXPECT_EQ(control_.calls, Calls{"MoveSelectedTracks(3)"});
  EXPECT_EQ(content.GetDropIndex(), -1);

  // Not moved yet, or dragged from a slider: no drop point; a release then moves nothing.
  content.mouseDrag(drag(header, 30.0f, false));
  content.mouseDrag(drag(header.GetVolumeSlider(), 30.0f, true));
  EXPECT_EQ(content.GetDropIndex(), -1);
  content.mouseUp(drag(header, 30.0f, true));
  EXPECT_EQ(control_.calls, Calls{"MoveSelectedTracks(3)"});
}

TEST_F(PanelFixture, InsertionLineIsPaintedAtTheDropPoint) {
  Build(3);
  TrackListArea::TrackListContent& content = Content();
  content.mouseDrag(MakeMouseEvent(content.GetHeader(1), {40.0f, 40.0f},
                                   juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), {40.0f, 5.0f},
                                   juce::Time(), true)
                        .getEventRelativeTo(&content));
  ASSERT_EQ(content.GetDropIndex(), 2);
  const juce::Image image = PaintedImage(content);
  const juce::Colour caret = content.findColour(juce::CaretComponent::caretColourId);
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
  EXPECT_EQ(panel.GetVerticalScaleBar().getHeight(), 31);
  EXPECT_EQ(panel.GetVerticalZoomInButton().getBounds(), juce::Rectangle<int>(786, 158, 14, 14));
  panel.setSize(800, 1200);
  EXPECT_EQ(panel.GetVerticalScaleBar().getHeight(), 140);
  EXPECT_EQ(panel.GetTrackListArea().getWidth(), 200) << "the list keeps its minimum width";
}

TEST_F(PanelFixture, AddTrackMenuAppends) {
  Build(2);
  juce::PopupMenu menu = TrackListArea::BuildAddTrackMenu(control_);
  std::vector<std::string> texts;
  for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
    texts.push_back(it.getItem().text.toStdString());
    it.getItem().action();
  }
  EXPECT_EQ(texts, (Calls{"Add Song Track", "Add Audio Track"}));
  EXPECT_EQ(control_.calls, (Calls{"AddTrack(0, -1, \"\")", "AddTrack(2, -1, \"\")"}));
}

TEST_F(PanelFixture, WheelIsRoutedByPlaceAndModifiers) {
  // 10 rows of 60 in 356 visible pixels; the timeline spans x 203 to 786.
  TrackPanel& panel = Build(10, 800, 400);
  ASSERT_EQ(panel.GetTimeline().getBounds(), juce::Rectangle<int>(203, 0, 583, 400));
  const juce::Point<float> headers{100, 200}, lanes{500, 200}, ruler{500, 10}, bottomRow{500, 395};
  const juce::ModifierKeys none, ctrl(juce::ModifierKeys::ctrlModifier), shift(juce::ModifierKeys::shiftModifier);
  struct Case {
    const char* name;
    juce::Point<float> at;
    juce::ModifierKeys mods;
    float dx, dy;
    std::array<bool, 3> reverse;
    double scroll;       // expected vertical start, from 200
    int passed;          // wheels passed to the timeline
    float passed_dy;     // deltaY of the passed wheel
    int zoom;            // -1 smaller value (taller rows), 0 unchanged, 1 larger
  };
  const Case cases[] = {
      {"rows scroll over the headers", headers, none, 0, 0.25f, {}, 136, 0, 0, 0},
      {"rows scroll over the lanes", lanes, none, 0, -0.125f, {}, 232, 0, 0, 0},
      {"time scrolls over the ruler", ruler, none, 0, 0.25f, {}, 200, 1, 0.25f, 0},
      {"reversed over the ruler", ruler, none, 0, 0.25f, {true, false, false}, 200, 1, -0.25f, 0},
      {"bottom row", bottomRow, none, 0, 0.25f, {}, 200, 1, 0.25f, 0},
      {"shift over the headers", headers, shift, 0, 0.25f, {true, false, false}, 200, 1, -0.25f, 0},
      {"sideways scrolls both", lanes, none, 0.5f, 0.25f, {true, true, true}, 136, 1, 0.25f, 0},
      {"ctrl sideways zooms time", lanes, ctrl, 0.5f, 0.25f, {true, true, true}, 200, 1, 0.25f, 0},
      {"ctrl over the ruler", ruler, ctrl, 0, 0.25f, {}, 200, 1, 0.25f, 0},
      {"ctrl over the ruler reversed", ruler, ctrl, 0, 0.25f, {false, true, false}, 200, 1, -0.25f, 0},
      {"ctrl enlarges rows", lanes, ctrl, 0, 0.25f, {}, 200, 0, 0, -1},
      // Rows of 50: the start is clamped to the new end, 500 - 356.
      {"ctrl reversed shrinks rows", headers, ctrl, 0, 0.25f, {false, false, true}, 144, 0, 0, 1},
  };
  juce::int64 time = 1700000000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config::GetInstance().SetMouseWheelDirection(c.reverse[0], c.reverse[1], c.reverse[2]);
    panel.lookAndFeelChanged();
    SetZoom(0.5);
    panel.GetVerticalScrollBar().setCurrentRangeStart(200.0, juce::sendNotificationSync);
    timeline_->wheels.clear();
    juce::MouseWheelDetails wheel{c.dx, c.dy, false, false, false};
    const juce::Time when(time += 1000);
    panel.mouseWheelMove(MakeMouseEvent(panel, c.at, c.mods, c.at, when, false), wheel);
    EXPECT_DOUBLE_EQ(panel.GetVerticalScrollBar().getCurrentRangeStart(), c.scroll);
    ASSERT_EQ(static_cast<int>(timeline_->wheels.size()), c.passed);
    if (c.passed == 1) {
      EXPECT_EQ(timeline_->wheels[0].delta_y, c.passed_dy);
    }
    const double zoom = panel.GetVerticalScaleBar().getValue();
    EXPECT_EQ(zoom < 0.45 ? -1 : zoom > 0.55 ? 1 : 0, c.zoom);
  }

  // Over the zoom slider itself nothing is routed.
  SetZoom(0.5);
  panel.GetVerticalScrollBar().setCurrentRangeStart(200.0, juce::sendNotificationSync);
  const juce::Point<float> onSlider = panel.GetVerticalScaleBar().getBounds().getCentre().toFloat();
  panel.mouseWheelMove(MakeMouseEvent(panel, onSlider, none, onSlider, juce::Time(time += 1000), false),
                       juce::MouseWheelDetails{0, 0.25f, false, false, false});
  EXPECT_DOUBLE_EQ(panel.GetVerticalScrollBar().getCurrentRangeStart(), 200.0);
}

TEST_F(PanelFixture, DraggingNearAnEdgeScrolls) {
  TrackPanel& panel = Build(10, 800, 400);
  const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
  const auto drag = [&](juce::Point<float> from, juce::Point<float> to) {
    panel.mouseDrag(MakeMouseEvent(panel, to, left, from, juce::Time(), true));
  };

  // Right edge of the lanes (edge zone from 761), 100 pixels per second.
  drag({500, 100}, {780, 100});
  EXPECT_DOUBLE_EQ(panel.GetAutoScrollX(), (780.0 - 761.0) * (10.0 / 100.0) / 25.0);
  EXPECT_EQ(panel.GetAutoScrollY(), 0.0);
  EXPECT_TRUE(panel.isTimerRunning());
  timeline_->start = 5.0;
  panel.timerCallback();
  EXPECT_DOUBLE_EQ(timeline_->start, 5.0 + 0.076);
  // Left edge at a higher zoom.
  timeline_->scale.setValue(400.0, juce::dontSendNotification);
  drag({500, 100}, {210, 100});
  EXPECT_DOUBLE_EQ(panel.GetAutoScrollX(), (210.0 - 228.0) * (10.0 / 400.0) / 25.0);
  // A drag that began on the ruler does not scroll time.
  drag({500, 10}, {780, 10});
  EXPECT_EQ(panel.GetAutoScrollX(), 0.0);

  // Bottom edge of the rows (edge at 361), zoom 0.5.
  drag({100, 100}, {100, 380});
  EXPECT_NEAR(panel.GetAutoScrollY(), (380.0 - 361.0) * 0.7 / 25.0, 1e-12);
  panel.timerCallback();
  EXPECT_NEAR(panel.GetVerticalScrollBar().getCurrentRangeStart(), (380.0 - 361.0) * 0.7 / 25.0 * 100.0, 1e-9);
  // Top edge at zoom 0.8.
  SetZoom(0.8);
  drag({100, 200}, {100, 40});
  EXPECT_NEAR(panel.GetAutoScrollY(), (40.0 - 55.0) * 1.0 / 25.0, 1e-12);
  // Away from the edges nothing scrolls.
  drag({100, 200}, {100, 210});
  EXPECT_EQ(panel.GetAutoScrollY(), 0.0);

  drag({100, 100}, {100, 380});
  panel.mouseUp(MakeMouseEvent(panel, {100, 380}, {}, {100, 100}, juce::Time(), true));
  EXPECT_EQ(panel.GetAutoScrollY(), 0.0);
  panel.timerCallback();
  EXPECT_FALSE(panel.isTimerRunning());
}

TEST_F(PanelFixture, PinchZoomsTime) {
  TrackPanel& panel = Build(1);
  panel.mouseMagnify(MakeMouseEvent(panel, {500, 100}, {}, {500, 100}, juce::Time(), false), 1.5f);
  EXPECT_DOUBLE_EQ(timeline_->scale.getValue(), 150.0);
}

TEST_F(PanelFixture, GuiStatusRestoresZoomAndGrid) {
  TrackPanel& panel = Build(3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    juce::Identifier type;
    juce::var scale_x;
    juce::var scale_y;
    juce::var grid_mode;
    double pixels_per_second;
    double row_height;
    int grid;
  };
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
    timeline_->scale.setValue(900.0, juce::dontSendNotification);
    timeline_->start = 12.0;
    timeline_->grid_mode = 7;
    panel.GetVerticalScrollBar().setCurrentRangeStart(50.0, juce::sendNotificationSync);

    juce::ValueTree tree(c.type);
    tree.setProperty(ATTRIBUTE_SCALE_X, c.scale_x, nullptr);
    tree.setProperty(ATTRIBUTE_SCALE_Y, c.scale_y, nullptr);
    tree.setProperty(ATTRIBUTE_GRID_MODE, c.grid_mode, nullptr);
    panel.LoadStateInformation(tree);
    dwtest::DispatchPendingMessages();
    EXPECT_EQ(timeline_->scale.getValue(), c.pixels_per_second);
    EXPECT_EQ(Content().GetHeaderHeight(), c.row_height);
    EXPECT_EQ(timeline_->grid_mode, c.grid);
    EXPECT_EQ(timeline_->start, 0.0);
    EXPECT_EQ(panel.GetVerticalScrollBar().getCurrentRangeStart(), 0.0);
  }

  SetZoom(0.2);
  timeline_->scale.setValue(320.0, juce::dontSendNotification);
  timeline_->grid_mode = 0;
  const juce::ValueTree saved = panel.CreateStateInformation();
  EXPECT_TRUE(saved.hasType(TAG_GUI_STATUS));
  EXPECT_TRUE(saved[ATTRIBUTE_SCALE_X].isDouble());
  EXPECT_TRUE(saved[ATTRIBUTE_GRID_MODE].isInt());
  panel.ResetPanelState();
  panel.LoadStateInformation(saved);
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(Content().GetHeaderHeight(), 90.0);
  EXPECT_EQ(timeline_->scale.getValue(), 320.0);
  EXPECT_EQ(timeline_->grid_mode, 0);
}

TEST_F(PanelFixture, SnapshotOfASingerAndAnAudioTrack) {
  control_.AddSinger("Vocal").info.selected = true;
  control_.AddAudio("Guitar").info = {"Guitar", ITrackControl::AUDIO, ITrackControl::MUTE, -6.0, -0.5, false};
  TrackPanel& panel = Build(0, 900, 240);
  const juce::Image image = PaintedImage(panel, juce::Colours::black);
  const juce::Image written =
      dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "track_panel.png");
  ASSERT_TRUE(written.isValid());
  EXPECT_EQ(written.getWidth(), 900);
  // The list's title row, the headers' background and the selected header's accent outline.
  EXPECT_EQ(image.getPixelAt(100, 15), lf_.findColour(15));
  EXPECT_EQ(image.getPixelAt(150, 30 + 60 + 45), lf_.findColour(16));
  EXPECT_EQ(image.getPixelAt(100, 30 + 1), lf_.findColour(0));
}

}  // namespace
