#pragma once

// The track state's sparse curve and timing lists, and the moves of curves between coarse ticks (10 clock
// ticks) and 5 ms frames through a tempo track.

#include <array>
#include <cstddef>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

class TempoTrack;

// A curve or timing entry that carries no user value: left unchanged where the vector is applied.
inline constexpr double DW_DONT_OVERWRITE = -2e10;
// The engine's open time bound, and the answer of a single-value read that finds nothing.
inline constexpr double DW_NO_VALUE = -1e10;

// The six edited curve kinds in storage order: public parameter id, element of the 5 ms form, element of the
// coarse-tick form.
struct FrameParamAttribute {
  unsigned long id;
  const char* frame_tag;
  const char* coarse_tick_tag;
};
inline constexpr std::array<FrameParamAttribute, 6> FRAME_PARAM_ATTRIBUTE_TABLE = {{
    {7, "C0", "C0CTick"},
    {8, "LogF0", "LogF0CTick"},
    {9, "VibAmp", "VibAmpCTick"},
    {10, "VibFrq", "VibFrqCTick"},
    {6, "Alpha", "AlphaCTick"},
    {12, "Husky", "HuskyCTick"},
}};

// The entries of `curve` up to its last one that is not DW_DONT_OVERWRITE; 0 when none is.
size_t DrawnLength(const std::vector<double>& curve);

// Row of FRAME_PARAM_ATTRIBUTE_TABLE for a public parameter id; -1 for any other id.
int FrameParamRow(unsigned long id);

// Time of 5 ms frame `frame` in seconds: frame x 0.005f, 0 for a frame number not above 0.
double FrameToSeconds(int frame);
// The frame that holds `seconds`, truncated toward zero; 0 for a time not above 0.
int SecondsToFrame(double seconds);

namespace SingerParameterFormatter {

// A list with "Length" and one "Data" per stretch of equal values, DW_DONT_OVERWRITE left out; invalid for an
// empty curve.
juce::ValueTree CreateFrameParameterChanges(const juce::Identifier& type, const std::vector<double>& values);
// `out` becomes `reference` with the list's entries applied; unchanged when "Length" differs from its size.
void LoadDurationChanges(const juce::ValueTree& timing, const std::vector<double>& reference, std::vector<double>& out);
// `out` becomes the curve of a list; unchanged for a list without a usable "Length". Not `whole`, it ends one entry
// after the list's last value, or at "Length" when that comes first (empty without values).
void LoadFrameParameterChanges(const juce::ValueTree& list, std::vector<double>& out, bool whole = true);
void ConvertFrameParameterFromCoarseTicksToTimes(const TempoTrack& tempo, const std::vector<double>& values,
                                                 int firstTick, std::vector<double>& out, int& firstFrame);
void ConvertFrameParameterFromTimesToCoarseTicks(const TempoTrack& tempo, const std::vector<double>& values,
                                                 int firstFrame, std::vector<double>& out, int& firstTick);
// The same moves by nearest sample, for files that keep curves in 5 ms frames only: each frame takes the coarse
// tick nearest to it, each tick the frame nearest to it. Wherever a coarse tick lasts at least a frame (below 125
// quarter notes a minute) a curve moved to frames and back comes back exactly, and at any tempo moving it again
// changes nothing more, so saving and reading such a file over and over never wears a curve down.
void SampleFrameParameterFromCoarseTicksToTimes(const TempoTrack& tempo, const std::vector<double>& values,
                                                int firstTick, std::vector<double>& out, int& firstFrame);
void SampleFrameParameterFromTimesToCoarseTicks(const TempoTrack& tempo, const std::vector<double>& values,
                                                int firstFrame, std::vector<double>& out, int& firstTick);
// One curve of a saved "Parameter" tree in coarse ticks, up to its last set value: its coarse-tick list, else its
// 5 ms list moved through `tempo`; `out` stays empty without either.
void LoadSavedCurve(const juce::ValueTree& parameter, const FrameParamAttribute& kind, const TempoTrack& tempo,
                    std::vector<double>& out);

// The longest "Length" a list may give: far beyond any song, well below what would exhaust memory.
inline constexpr int MAX_LIST_LENGTH = 1 << 22;

}  // namespace SingerParameterFormatter

// Fills `out` (one entry per target) from the curve `values` at the increasing positions `from`: linear between
// neighbours, the nearest end outside them; next to a sentinel (-2e10 or -1e10) the real neighbour is taken, so
// sentinels never blend.
void Resampling(const std::vector<int>& from, const std::vector<double>& values, const std::vector<int>& to,
                std::vector<double>& out);
