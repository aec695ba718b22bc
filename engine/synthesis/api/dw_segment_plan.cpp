/*
 * Decides where a render may be cut. FindRests turns phoneme timing into sample spans of silence,
 * Middles reduces these to usable cut points, and two planners choose among them: PlanPhrases
 * takes each one that fits, while PlanSegments takes a few, near even shares of the range. Both
 * start from an uncut plan, whose pre-roll and fade decide which rests are wide enough. Rests are
 * expected in ascending order, as FindRests gives them for ascending times.
 */
#include "engine/synthesis/api/dw_segment_plan.h"

#include <algorithm>
#include <cmath>

namespace dwsinger2 {
namespace {

constexpr std::size_t STATES = 5;

std::uint64_t Samples(double seconds, unsigned long rate) {
  // Rounds to the nearest sample; zero, negative and NaN times give 0.
  return seconds > 0 ? static_cast<std::uint64_t>(seconds * rate + 0.5) : 0;
}

}  // namespace

std::vector<RestSpan> FindRests(const std::vector<double>& timing, const std::vector<std::string>& phonemes,
                                unsigned long rate) {
  std::vector<RestSpan> rests;
  if (rate == 0 || phonemes.empty() || timing.size() != phonemes.size() * STATES) return rests;
  const std::uint64_t least = Samples(MIN_REST_SECONDS, rate);
  for (std::size_t p = 0; p < phonemes.size(); ++p) {
    if (phonemes[p] != "sil" && phonemes[p] != "pau") continue;
    // The last state end of the phoneme before is where this one starts: for p = 2 the span runs
    // from timing[9] to timing[14].
    const double from = p == 0 ? 0.0 : timing[p * STATES - 1];
    const double to = timing[p * STATES + STATES - 1];
    // Converting an infinite or NaN time to an integer would be undefined or meaningless, so such
    // a phoneme is passed over.
    if (!std::isfinite(from) || !std::isfinite(to)) continue;
    const RestSpan rest{Samples(from, rate), Samples(to, rate)};
    // Adding to the begin, rather than subtracting it from the end, keeps a span that ends before
    // it begins from wrapping to a huge length.
    if (rest.end >= rest.begin + least) rests.push_back(rest);
  }
  return rests;
}

namespace {

// The middle of each rest where a segment's pre-roll and fade both fit, in order.
std::vector<std::uint64_t> Middles(const std::vector<RestSpan>& rests, const SegmentPlan& plan) {
  std::vector<std::uint64_t> middles;
  for (const RestSpan& rest : rests) {
    const std::uint64_t middle = rest.begin + (rest.end - rest.begin) / 2;
    // At 48 kHz the pre-roll is 2400 samples and half the fade 240; the shortest rest, 7200
    // samples, leaves 3600 on each side. This also keeps RenderBegin, which subtracts the pre-roll
    // from a cut, from going below zero.
    if (middle - rest.begin < plan.pre_roll || rest.end - middle < plan.fade / 2) continue;
    middles.push_back(middle);
  }
  return middles;
}

SegmentPlan Uncut(std::uint64_t begin, std::uint64_t end, unsigned long rate) {
  SegmentPlan plan;
  plan.begin = begin;
  plan.end = end;
  plan.pre_roll = Samples(PRE_ROLL_SECONDS, rate);
  // Clearing the lowest bit makes the fade even, so that it halves exactly around a cut: 441
  // samples at 44.1 kHz become 440.
  plan.fade = Samples(SEGMENT_FADE_SECONDS, rate) & ~std::uint64_t{1};
  return plan;
}

}  // namespace

SegmentPlan PlanPhrases(const std::vector<RestSpan>& rests, std::uint64_t begin, std::uint64_t end,
                        std::uint64_t song_end, unsigned long rate) {
  SegmentPlan plan = Uncut(begin, end, rate);
  // OPEN_END is the largest 64-bit value, so the limit below would let through cuts past the
  // song's end if it were used as it is.
  const std::uint64_t last = end == SegmentPlan::OPEN_END ? song_end : end;
  // Each phrase keeps its fade, and the first one its begin, inside the render.
  for (std::uint64_t middle : Middles(rests, plan)) {
    const std::uint64_t previous = plan.cuts.empty() ? begin : plan.cuts.back();
    if (middle >= previous + plan.fade && middle + plan.fade <= last) plan.cuts.push_back(middle);
  }
  return plan;
}

SegmentPlan PlanSegments(const std::vector<RestSpan>& rests, std::uint64_t begin, std::uint64_t end,
                         std::uint64_t song_end, unsigned long rate, std::size_t sessions) {
  SegmentPlan plan = Uncut(begin, end, rate);
  const std::uint64_t last = end == SegmentPlan::OPEN_END ? song_end : end;
  const std::uint64_t shortest = Samples(MIN_SEGMENT_SECONDS, rate);
  // These tests also protect the next line: a rate of 0 makes shortest 0, which would divide by
  // zero, and last <= begin would make the subtraction wrap.
  if (sessions < 2 || shortest == 0 || last <= begin || last - begin < 2 * shortest) return plan;
  // Three sessions ask for 6 segments; a 180-second range has room for 45 of 4 seconds and gets 6,
  // a 20-second one gets 5.
  const std::size_t wanted = std::min<std::uint64_t>(sessions * SEGMENTS_PER_SESSION, (last - begin) / shortest);
  // Every rest's middle where a segment's pre-roll and fade both fit and that leaves both ends long enough.
  std::vector<std::uint64_t> middles = Middles(rests, plan);
  std::erase_if(middles, [&](std::uint64_t middle) { return middle < begin + shortest || middle + shortest > last; });
  // For each even share's boundary, the nearest middle that leaves the segment before it long enough.
  std::uint64_t previous = begin;
  for (std::size_t k = 1; k < wanted && !middles.empty(); ++k) {
    const std::uint64_t target = begin + (last - begin) / wanted * k;
    auto best = middles.end();
    for (auto it = middles.begin(); it != middles.end(); ++it) {
      if (*it < previous + shortest) continue;
      const auto distance = [&](std::uint64_t at) { return at > target ? at - target : target - at; };
      // With a strict comparison, the earlier of two equally near middles wins.
      if (best == middles.end() || distance(*it) < distance(*best)) best = it;
    }
    // No middle left is far enough from the last cut, and later shares would find none either, so
    // the plan ends with fewer segments than wanted.
    if (best == middles.end()) break;
    plan.cuts.push_back(*best);
    previous = *best;
    // Middles up to the chosen one can't follow it as a cut; dropping them shortens the next
    // search and ends the loop once none are left.
    middles.erase(middles.begin(), best + 1);
  }
  return plan;
}

}  // namespace dwsinger2
