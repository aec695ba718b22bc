#pragma once

// A DAW-like host of the effect: its document controller makes the effect's playback renderers, and its
// recordings are generated ramps.

#include <cstdint>
#include <memory>

#include "effect/chorisk/chorisk_document_controller.h"
#include "tests/support/dw_ara_test_host.h"

namespace dwtest {

class ChoriskHost : public AraTestHost {
 public:
  ChoriskHost() : AraTestHost(controller_) {}
  std::unique_ptr<dwara::ARAPlaybackRenderer> doCreatePlaybackRenderer() override {
    return controller_.doCreatePlaybackRenderer();
  }

 private:
  ChoriskDocumentControllerSpecialisation controller_;
};

// Sample i of channel c of a recording: (c + 1) × (i % 1000 + 1) / 2000 × `scale`, never 0.
inline GeneratedAudio RampAudio(float scale) {
  return [scale](int channel, std::int64_t index) {
    return scale * static_cast<float>(channel + 1) * static_cast<float>(index % 1000 + 1) / 2000.0f;
  };
}

}  // namespace dwtest
