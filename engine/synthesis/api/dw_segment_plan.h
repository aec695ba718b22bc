#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace dwsinger2 {

// A stretch of the song where the voice rests, in output samples from the start of the song.
struct RestSpan {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// A render cut at rests into segments that separate sessions render at the same time. Segment k renders from its
// pre-roll before the cut that opens it to half a fade past the cut that closes it; the output takes each segment
// between its cuts and fades from one to the next over `fade` samples centred on the cut between them. The first
// segment renders from the render's begin, the last to its end.
struct SegmentPlan {
  // The end of a render that runs to the song's end.
  static constexpr std::uint64_t OPEN_END = std::numeric_limits<std::uint64_t>::max();

  std::uint64_t begin = 0;
  std::uint64_t end = OPEN_END;
  // Ascending, each inside the render.
  std::vector<std::uint64_t> cuts;
  std::uint64_t pre_roll = 0;
  // Even, at most twice the pre-roll.
  std::uint64_t fade = 0;

  std::size_t Count() const { return cuts.size() + 1; }
  // The samples segment `k` renders: from RenderBegin to before RenderEnd.
  std::uint64_t RenderBegin(std::size_t k) const { return k == 0 ? begin : cuts[k - 1] - pre_roll; }
  std::uint64_t RenderEnd(std::size_t k) const { return k + 1 == Count() ? end : cuts[k] + fade / 2; }
};

// The shortest silence or pause a render is cut in: long enough for the pre-roll and the fade to lie in it away from
// the voice on either side.
inline constexpr double MIN_REST_SECONDS = 0.150;
// How long a segment renders before its cut, so that its excitation and filter have settled by the fade.
inline constexpr double PRE_ROLL_SECONDS = 0.050;
// The fade between two segments, centred on the cut.
inline constexpr double SEGMENT_FADE_SECONDS = 0.010;
// The shortest segment: each one builds its chain again from its pre-roll, so shorter ones cost more than they give.
inline constexpr double MIN_SEGMENT_SECONDS = 4.0;
// Segments planned for each session that renders at once: smaller segments share the work out more evenly, but each
// one costs a seek and a pre-roll, and a session's first its start (measured on a 3-minute song on three processors:
// two a session render it fastest, eight cost a fifth more).
inline constexpr std::size_t SEGMENTS_PER_SESSION = 2;

// The rests of a timing (five state end times in seconds per phoneme, as the timing parameter gives them) at
// `rate`: each "sil" or "pau" phoneme at least MIN_REST_SECONDS long. None when the timing does not have five
// values for each of the phonemes.
std::vector<RestSpan> FindRests(const std::vector<double>& timing, const std::vector<std::string>& phonemes,
                                unsigned long rate);

// The plan of a render of the samples from `begin` to before `end` (OPEN_END: to the song's end, `song_end`) on
// `sessions` sessions at once, cut in the middle of rests into segments of at least MIN_SEGMENT_SECONDS, about
// SEGMENTS_PER_SESSION a session, as even as the rests allow. No cuts when the render is better left whole: one
// session, too short a range, or no rest where a cut would go.
SegmentPlan PlanSegments(const std::vector<RestSpan>& rests, std::uint64_t begin, std::uint64_t end,
                         std::uint64_t song_end, unsigned long rate, std::size_t sessions);

// The phrases of a render of the samples from `begin` to before `end` (OPEN_END: to the song's end, `song_end`):
// cut in the middle of every rest where a segment's pre-roll and fade fit, whatever the sessions, so that the same
// song gives the same phrases. PlanSegments cuts at some of these cuts.
SegmentPlan PlanPhrases(const std::vector<RestSpan>& rests, std::uint64_t begin, std::uint64_t end,
                        std::uint64_t song_end, unsigned long rate);

}  // namespace dwsinger2
