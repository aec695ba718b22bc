#pragma once

// The instrument's processor over the fake engine, in the shared one-track processor fixture.

#include "plugin/processor/singer_plugin_processor.h"
#include "tests/app/plugin_track/plugin_track_rig.h"

namespace dwtest {

using TestPluginProcessor = TestTrackProcessor<SingerPluginProcessor>;
class PluginProcessorTest : public TrackProcessorTest<SingerPluginProcessor, TrackVariant::PLUGIN> {};

}  // namespace dwtest
