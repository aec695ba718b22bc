#pragma once

#include <gtest/gtest.h>

#include "app/document/dynamics_track.h"
#include "app/document/key_track.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/services/config.h"
#include "tests/support/dw_fake_track.h"

// A song with two marks on every lane: tempo 120 at 0 and 90 at 9600; 4/4 at 0 and 3/4 at 15360 (measure 4);
// C major at 0 and A minor at 7680 (measure 2); dynamics N at 0 and f at 3840. The fake track applies the mark
// calls to this score, one undo step each.
class SymbolFixture : public ::testing::Test {
 protected:
  SymbolFixture() {
    Score& score = track_.score_;
    score.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(9600, 90.0), nullptr);
    score.time_signature_track_->AddEvent(TimeSignatureTrack::CreateBeatMark(15360, 3, 4), nullptr);
    score.key_track_->AddEvent(KeyTrack::CreateKeyMark(7680, 1, 0), nullptr);
    score.dynamics_track_.AddEvent(DynamicsTrack::CreateSuddenDynamicsMark(3840, 7), nullptr);
    Config::GetInstance().SetAdjustingBackgroundAndLyrics(false);
  }

  juce::ValueTree Mark(const EventTrack& track, int index) const { return track.events_.getChild(index); }
  int CallCount(const std::string& name) const { return static_cast<int>(track_.CallsNamed(name).size()); }

  LookAndFeel_DW look_and_feel_;
  FakeTrack track_;
};
