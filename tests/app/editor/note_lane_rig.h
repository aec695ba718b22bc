#pragma once

// A note lane over a singer track on the fake engine: a voice loaded, a song of the test's notes, a 384 x 500
// lane showing ticks 0 to 3840 and the rows of the vertical range (-0.1, 0.1) (25 px each, note 60 at y 375).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/editor/note_label_sequence.h"
#include "app/services/config.h"
#include "app/wrapper/singer.h"
#include "tests/support/dw_fake_engine.h"
#include "tests/support/dw_message_pump.h"

namespace dwtest {

class LaneSinger : public Singer {
 public:
  explicit LaneSinger(std::unique_ptr<SentryWrapper>& reporter)
      : Singer(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG) {}
  using Singer::voice_information_;
  using Singer::voice_language_id_;

  // A voice and an analyser in the fake engine, so that note edits reach an engine.
  void LoadFakeVoice() {
    const juce::TemporaryFile file(".voice");
    file.getFile().replaceWithText("voice");
    ASSERT_EQ(neural_voice_.Load(file.getFile().getFullPathName().toStdString(), {}), 0u);
    ASSERT_EQ(singer_.Initialize(neural_voice_, false), 0u);
    ASSERT_EQ(analyzer_.Load("ja_JP", "", ""), 0u);
    is_analyzer_valid_ = true;
    voice_information_ = juce::ValueTree(TAG_VOICE_INFORMATION);
  }
};

// A note of `length` ticks at `clock` on note number `number` (pitch index `number` - 12).
inline juce::ValueTree LaneNote(int clock, int length, const std::string& lyric, unsigned long number = 60) {
  return NoteTrack::CreateNote(clock, length, lyric, number - 12, 0, 0, false, false, false, false);
}

class NoteLaneTest : public testing::Test {
 protected:
  void SetUp() override {
    FakeEngine::Get().Reset();
    display_language_ = Config::GetInstance().GetDisplayLanguage();
    singer_.LoadFakeVoice();
    main_status_.display_start_ = 0;
    main_status_.display_end_ = 3840;
    main_status_.vertical_view_lo_ = -0.1;
    main_status_.vertical_view_hi_ = 0.1;
  }
  void TearDown() override {
    if (lane_ != nullptr) lane_->setLookAndFeel(nullptr);
    lane_.reset();
    DispatchPendingMessages();
    Config::GetInstance().SetDisplayLanguage(display_language_);
  }

  // Adds the notes without undo and builds the lane over them.
  NoteLabelSequence& MakeLane(const std::vector<juce::ValueTree>& notes, bool editable = true) {
    for (const juce::ValueTree& note : notes) EXPECT_TRUE(singer_.GetScore().note_track_.AddEvent(note, nullptr));
    lane_ = std::make_unique<NoteLabelSequence>(singer_, singer_.GetScore(), editable, 0.0, control_status_, main_status_,
                                                commands_, keyboard_, false);
    lane_->setLookAndFeel(&look_);
    lane_->setSize(384, 500);
    return *lane_;
  }

  // Lets the score's change message rebuild the lane.
  static void Rebuild() { DispatchPendingMessages(); }

  juce::UndoManager& Undo() { return singer_.GetUndoManager(); }

  std::unique_ptr<SentryWrapper> reporter_;
  LaneSinger singer_{reporter_};
  ControlPanelStatus control_status_;
  MainPanelStatus main_status_;
  juce::ApplicationCommandManager commands_;
  juce::MidiKeyboardState keyboard_;
  LookAndFeel_DW look_;
  std::unique_ptr<NoteLabelSequence> lane_;
  juce::String display_language_;
};

}  // namespace dwtest
