#include <memory>
#include <string>
#include <vector>

#include "standalone/arrangement/audio_event_panel.h"
#include "tests/app/editor/painted_image.h"
#include "tests/standalone/arrangement/arrangement_fixture.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/support/dw_mouse_events.h"

namespace dwtest {
namespace {

// Track 0 sings; track 1 holds three events, seen from 10 s at 100 px/s in a 1000 x 60 lane.
class AudioEventPanelTest : public ArrangementTest {
 protected:
  AudioEventPanelTest() {
    tracks_.AddSingerTrack("Singer", true);
    tracks_.AddAudioTrack();
    tracks_.AddEventTo(1, "/audio/early.wav", 8.0, 5.0);
    tracks_.AddEventTo(1, "/audio/middle.wav", 11.0, 1.0);
    tracks_.AddEventTo(1, "/audio/gone.wav", 0.0, 1.0);
    Rebuild();
  }

  void Rebuild() {
    lane_ = std::make_unique<AudioEventPanel>(1, tracks_, tracks_.tracks[1].info.selected, 10.0, 100.0,
                                              command_manager_, boxes_);
    lane_->setSize(1000, 60);
    tracks_.calls.clear();
  }

  AudioEventContent& Event(int i) { return *lane_->GetEventContents()[static_cast<size_t>(i)]; }

  // A press and release on event `i` (or the lane when -1) at (x, y) of that component, handled by the lane.
  void ClickOn(int i, float x, float y, juce::ModifierKeys keys = {}, bool popup = false) {
    juce::Component& target = i < 0 ? static_cast<juce::Component&>(*lane_) : Event(i);
    const juce::ModifierKeys held =
        keys.withFlags(popup ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
    const juce::Time time(1700000000000);
    lane_->mouseDown(MakeMouseEvent(target, {x, y}, held, {x, y}, time, false));
    lane_->mouseUp(MakeMouseEvent(target, {x, y}, keys.withFlags(popup ? juce::ModifierKeys::rightButtonModifier : 0),
                                  {x, y}, time, false));
  }

  std::vector<bool> Selection() {
    std::vector<bool> selected;
    for (const auto& content : lane_->GetEventContents()) selected.push_back(content->IsSelected());
    return selected;
  }

  std::unique_ptr<AudioEventPanel> lane_;
};

TEST_F(AudioEventPanelTest, EventsArePlacedFromOffsetAndCutAtTheLeftEdge) {
  EXPECT_EQ(Event(0).getBounds(), juce::Rectangle<int>(0, 0, 300, 60)) << "2 s before the view: 200 px narrower";
  EXPECT_EQ(Event(1).getBounds(), juce::Rectangle<int>(100, 0, 100, 60));
  EXPECT_EQ(Event(2).getWidth(), 0) << "ends before the view";

  tracks_.draws.clear();
  PaintedImage(*lane_);
  ASSERT_FALSE(tracks_.draws.empty());
  const RecordingTrackControl::Draw& first = tracks_.draws.front();
  EXPECT_EQ(first.event, 0);
  EXPECT_DOUBLE_EQ(first.start, 10.0) << "the waveform starts at the visible start";
  EXPECT_DOUBLE_EQ(first.end, 13.0);

  lane_->SetStartTime(11.0);
  EXPECT_EQ(Event(1).getBounds(), juce::Rectangle<int>(0, 0, 100, 60));
  lane_->SetTimeScaleRate(50.0);
  EXPECT_EQ(Event(0).getBounds(), juce::Rectangle<int>(0, 0, 100, 60));
}

TEST_F(AudioEventPanelTest, ShiftAndCtrlAddToTheSelectionAndAnotherTrackClearsIt) {
  ClickOn(0, 5, 5);
  EXPECT_EQ(tracks_.calls, std::vector<std::string>{"SetSelected(1, true)"});
  ClickOn(1, 5, 5, juce::ModifierKeys::shiftModifier);
  ClickOn(2, 0, 5, juce::ModifierKeys::ctrlModifier);
  EXPECT_EQ(Selection(), (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(lane_->IsEventSelected());

  ClickOn(-1, 900, 5);
  EXPECT_EQ(Selection(), (std::vector<bool>{true, true, true})) << "the background keeps the selection";
  ClickOn(1, 5, 5);
  EXPECT_EQ(Selection(), (std::vector<bool>{false, true, false}));

  lane_->UpdateTrackEvent();
  EXPECT_EQ(Selection(), (std::vector<bool>{false, true, false})) << "track 1 is selected";
  tracks_.SetSelected(0, true);
  lane_->UpdateTrackEvent();
  EXPECT_EQ(Selection(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(lane_->IsEventSelected());
}

TEST_F(AudioEventPanelTest, DragsStartOnlyFromAnEventAndCarryEverySelectedEvent) {
  ClickOn(0, 5, 5);
  ClickOn(1, 20, 5, juce::ModifierKeys::shiftModifier);
  const juce::Time time(1700000000000);
  const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
  const juce::var description = lane_->DragDescriptionFor(MakeMouseEvent(Event(1), {40, 5}, left, {20, 5}, time, true));
  ASSERT_TRUE(description.isArray());
  ASSERT_EQ(description.size(), 4);
  EXPECT_DOUBLE_EQ(static_cast<double>(description[0]), 11.2) << "the time under the press";
  EXPECT_EQ(static_cast<int>(description[1]), 1);
  EXPECT_EQ(static_cast<int>(description[2]), 0);
  EXPECT_EQ(static_cast<int>(description[3]), 1);

  EXPECT_TRUE(lane_->DragDescriptionFor(MakeMouseEvent(*lane_, {600, 5}, left, {500, 5}, time, true)).isVoid());
}

TEST_F(AudioEventPanelTest, MenuOffersDeleteOnlyOnAnEvent) {
  ClickOn(1, 5, 5, {}, true);
  EXPECT_EQ(tracks_.calls, std::vector<std::string>{"SetSelected(1, true)"}) << "the track was not selected";
  EXPECT_EQ(Selection(), (std::vector<bool>{false, true, false}));
  ASSERT_EQ(boxes_.menus.size(), 1u);
  EXPECT_EQ(RecordingMessageBoxes::ItemTexts(boxes_.menus[0].menu), juce::StringArray("Delete", "Import Audio File"));
  juce::PopupMenu::MenuItemIterator it(boxes_.menus[0].menu);
  ASSERT_TRUE(it.next());
  EXPECT_EQ(it.getItem().itemID, AudioEventPanel::kDeleteCommand);
  EXPECT_EQ(it.getItem().commandManager, &command_manager_);

  ClickOn(-1, 700, 5, {}, true);
  ASSERT_EQ(boxes_.menus.size(), 2u);
  EXPECT_EQ(RecordingMessageBoxes::ItemTexts(boxes_.menus[1].menu), juce::StringArray("Import Audio File"));
}

TEST_F(AudioEventPanelTest, MenuOnTheSelectedTrackKeepsTheSelectionForDelete) {
  tracks_.tracks[1].info.selected = true;
  Rebuild();
  ClickOn(0, 5, 5);
  ClickOn(1, 5, 5, juce::ModifierKeys::shiftModifier);
  tracks_.calls.clear();
  ClickOn(2, 0, 5, {}, true);
  EXPECT_TRUE(tracks_.calls.empty());
  EXPECT_EQ(Selection(), (std::vector<bool>{true, true, false}));
  lane_->DeleteSelectedEvent();
  EXPECT_EQ(tracks_.calls, std::vector<std::string>{"RemoveEvents(1, [0 1])"});
}

TEST_F(AudioEventPanelTest, ImportAudioFilePlacesTheChosenFileAtTheClickedTime) {
  TempDir dir;
  const juce::File wav(dir.File("take.wav"));
  const juce::MemoryBlock sound = WavBytes(480, false);
  ASSERT_TRUE(wav.replaceWithData(sound.getData(), sound.getSize()));
  ClickOn(-1, 250, 5, {}, true);
  ASSERT_EQ(boxes_.menus.size(), 1u);
  boxes_.menus[0].chosen(AudioEventPanel::kImportAudioFileItem);
  ASSERT_EQ(boxes_.file_requests.size(), 1u);
  EXPECT_EQ(boxes_.file_requests[0].title, "Import Audio File");
  EXPECT_TRUE(juce::StringArray::fromTokens(boxes_.file_requests[0].patterns, ";", "").contains("*.wav"));
  tracks_.calls.clear();
  boxes_.file_requests[0].chosen(juce::File(dir.File("missing.wav")));
  boxes_.file_requests[0].chosen(juce::File(dir.Path().string()));
  EXPECT_TRUE(tracks_.calls.empty()) << "a missing file or a folder is ignored";
  boxes_.file_requests[0].chosen(wav);
  EXPECT_EQ(tracks_.calls, std::vector<std::string>{"AddEvent(1, " + wav.getFullPathName().toStdString() + ", 12.5)"});
}

TEST_F(AudioEventPanelTest, DroppedAudioFileLandsWhereItWasDropped) {
  TempDir dir;
  const juce::MemoryBlock sound = WavBytes(480, false);
  const juce::String wav(dir.File("drop.wav"));
  const juce::String other(dir.File("other.wav"));
  ASSERT_TRUE(juce::File(wav).replaceWithData(sound.getData(), sound.getSize()));
  ASSERT_TRUE(juce::File(other).replaceWithData(sound.getData(), sound.getSize()));
  EXPECT_TRUE(lane_->isInterestedInFileDrag({wav}));
  EXPECT_TRUE(lane_->isInterestedInFileDrag({"/x/LOUD.WAV"}));
  EXPECT_FALSE(lane_->isInterestedInFileDrag({"/x/song.mid"}));
  EXPECT_FALSE(lane_->isInterestedInFileDrag({}));

  lane_->fileDragEnter({wav}, 150, 5);
  const juce::Image outlined = PaintedImage(*lane_);
  EXPECT_EQ(outlined.getPixelAt(500, 1), look_and_feel_.findColour(25));
  lane_->filesDropped(juce::StringArray(wav, other), 150, 5);
  EXPECT_NE(PaintedImage(*lane_).getPixelAt(500, 1), look_and_feel_.findColour(25));
  lane_->filesDropped({juce::String(dir.Path().string())}, 150, 5);
  EXPECT_EQ(tracks_.calls, std::vector<std::string>{"AddEvent(1, " + wav.toStdString() + ", 11.5)"});
}

TEST_F(AudioEventPanelTest, AFileThatIsNoWholeAudioIsRefusedWithAMessageWhicheverWayItComes) {
  TempDir dir;
  const juce::MemoryBlock whole = WavBytes(4800, false);
  struct Case {
    const char* name;
    juce::MemoryBlock bytes;
    const char* refusal;
  };
  const Case cases[] = {
      {"cut short", WavBytes(4800, false, -1, static_cast<std::int64_t>(whole.getSize()) - 100),
       "This audio file is cut short"},
      {"no sound at all", juce::MemoryBlock("RIFF", 4), "This file is not an audio file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::File file(dir.File(std::string(c.name) + ".wav"));
    ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
    boxes_.shown.clear();
    boxes_.file_requests.clear();
    lane_->filesDropped({file.getFullPathName()}, 150, 5);
    ClickOn(-1, 250, 5, {}, true);
    boxes_.menus.back().chosen(AudioEventPanel::kImportAudioFileItem);
    ASSERT_EQ(boxes_.file_requests.size(), 1u);
    boxes_.file_requests[0].chosen(file);
    for (const std::string& call : tracks_.calls) EXPECT_NE(call.rfind("AddEvent", 0), 0u) << call;
    ASSERT_EQ(boxes_.shown.size(), 2);
    for (const juce::String& shown : boxes_.shown) {
      EXPECT_TRUE(shown.startsWith(juce::String("Arvelle|") + c.refusal)) << shown;
      EXPECT_TRUE(shown.endsWith(file.getFullPathName()));
    }
  }
}

}  // namespace
}  // namespace dwtest
