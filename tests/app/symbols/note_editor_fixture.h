#pragma once

#include <memory>

#include "app/editor/look_and_feel_dw.h"
#include "tests/app/wrapper/singer_test_rig.h"

namespace dwtest {

// A singer track over the fake engine for the note editors, in the dark theme, with the middle-C setting 0 and
// do-re-mi lyrics counted from C.
class NoteEditorFixture : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    juce::LookAndFeel::setDefaultLookAndFeel(&look_and_feel_);
    singer_ = std::make_unique<TestSinger>(reporter_);
    Config::GetInstance().SetDisplayMiddleC(0);
    Config::GetInstance().SetAdjustingBackgroundAndLyrics(false);
  }
  void TearDown() override {
    singer_.reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    WrapperTest::TearDown();
  }

  juce::ValueTree Stored(int index) const { return singer_->GetScore().note_track_.CreateCopyOfEvent(index); }
  juce::UndoManager& Undo() { return *singer_->undo_manager_; }

  LookAndFeel_DW look_and_feel_;
  std::unique_ptr<TestSinger> singer_;
};

}  // namespace dwtest
