#pragma once

// The effect's processor over the fake engine, in the shared one-track processor fixture.

#include "effect/chorisk/chorisk_processor.h"
#include "tests/app/plugin_track/plugin_track_rig.h"

namespace dwtest {

class EffectTrackTest : public TrackProcessorTest<ChoriskProcessor, TrackVariant::EFFECT> {};

}  // namespace dwtest
