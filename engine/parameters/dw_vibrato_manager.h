#pragma once

#include <cstddef>
#include <ios>
#include <vector>

#include "engine/parameters/dw_package_generator.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/parameters/dw_vibrato_adder.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

// Log F0 with vibrato, generated package by package so that the adder's phase and fades restart at
// package edges. The owner sets the package patterns right after construction. Neither input, the
// timing getter nor the analyser is owned.
//
// Every frame comes out as a read of its whole package would give it, but a read far into a long package
// generates only a window around its frames, so that the frames at a play head are ready without the rest of the
// package: the adder restarts at each window, which changes nothing where the window starts at the package's
// first frame or at a frame without vibrato, and where its release fade has reached full depth before the
// window's last frame. A window whose frames would need the vibrato's phase from before its start grows back to
// the voiced run's start and on to the package's end.
class VibratoManager : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
 public:
  // Frames a window produces at least, beyond which a package is not generated in one piece.
  static constexpr std::size_t WINDOW_FRAMES = 100;

  VibratoManager(IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& vibrato,
                 ITimingInfoGetter& timing, const LabelAnalyzer& analyzer, double frame_period_seconds);
  ~VibratoManager() override { Clear(); }

  VibratoManager(const VibratoManager&) = delete;
  VibratoManager& operator=(const VibratoManager&) = delete;

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Ends at the first frame it cannot serve (no timing record, or frames the inputs did not deliver).
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  // The inputs are not sought; a read seeks them where it generates.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;
  // The next read generates the dropped frames again, with the same values.
  void ReleaseCache() override;

  // The generator's patterns and packages, then the adder's settings.
  void Clear();

  PackageGenerator& GetPackageGenerator() { return generator_; }

 private:
  // Generates the window that serves `position`; false when none can be made there.
  bool Generate(std::size_t position, std::size_t wanted);
  // Whether a window starting at `begin` inside a voiced run would give a frame of that run vibrato: the run's
  // frames from `begin` up to `end` with a defined, positive amplitude.
  bool NeedsEarlierPhase(std::size_t begin, std::size_t end);
  // The first frame of the run of active frames that holds `frame`, not before `first`.
  std::size_t RunStart(std::size_t first, std::size_t frame);
  // Reads `count` frames of both inputs from `begin` into the scratch buffers; answers how many came.
  std::size_t ReadInputs(std::size_t begin, std::size_t count);
  bool Active(std::size_t i) const;

  IRandomAccessParameter<double>& log_f0_;
  IRandomAccessParameter<double>& vibrato_;
  // Frames past a window's last served frame that its release fade needs before it reaches full depth.
  std::size_t release_frames_;
  VibratoAdder adder_;
  PackageGenerator generator_;
  bool opened_ = false;
  std::size_t position_ = 0;
  // The generated frames [window_begin_, window_end_).
  std::vector<double> window_;
  std::size_t window_begin_ = 0;
  std::size_t window_end_ = 0;
  std::vector<double> log_f0_buffer_;
  std::vector<double> vibrato_buffer_;
};

}  // namespace dwsinger2
