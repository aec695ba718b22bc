#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/synthesis/api/dw_segment_plan.h"
#include "engine/synthesis/api/dw_singer_record.h"
#include "engine/synthesis/dw_exclusive_synthesizer.h"

namespace dwsinger2 {

class DWSinger;
class ISynthesisNotifier;

// A session that renders one segment of a cut render at a time, blocking.
class ISegmentSession {
 public:
  // Receives the rendered samples; false stops the render.
  class ISink {
   public:
    virtual ~ISink() = default;
    virtual bool Take(const std::vector<double>& block) = 0;
  };

  virtual ~ISegmentSession() = default;
  // Renders the output samples from `begin` to before `end` (SegmentPlan::OPEN_END: to the song's end) into `sink`;
  // the status number, 0 also when the sink stopped it.
  virtual unsigned long Render(std::uint64_t begin, std::uint64_t end, ISink& sink) = 0;
};

// Makes a further session: null, with its status number in `status`, when it cannot.
using SegmentSessionMaker = std::function<std::unique_ptr<ISegmentSession>(unsigned long& status)>;

// Renders the plan's segments as tasks on the process's shared workers, at most `sessions` at once and each on a
// session of its own that `make` builds when none is free, started in play order; hands the joined output to `out`
// in play order as it comes, in blocks of the length `out` answers (the first one SEGMENT_FIRST_BLOCK). A 0 answer
// stops every segment; the render returns once no task of it runs. The first failing segment's status, else 0.
unsigned long RenderSegments(const SegmentPlan& plan, const SegmentSessionMaker& make, std::size_t sessions,
                             ISynthesisNotifier& out);
inline constexpr std::size_t SEGMENT_FIRST_BLOCK = 4096;

// Segment sessions for a singer's song: further singers built and set up from a snapshot of what the singer was
// given, rendering at `rate`. Sessions may be made on several threads at once.
SegmentSessionMaker SingerSegmentSessions(SingerRecord::Snapshot snapshot, unsigned long rate);

// A synchronous render of the singer's that waits for frames, cut at the song's rests and rendered on the shared
// workers when it gains by it: with a synthesizer that makes its own excitation, more than one processor, the
// calling thread outside an update of the singer, and rests that cut the range into segments of a few seconds. The
// request's receivers get what the whole render would give them, in play order. False, with nothing rendered, when
// the render is better made whole; otherwise the status in `status`.
bool SynthesizeInSegments(DWSinger& singer, const ExclusiveSynthesizer::ICondition& request, unsigned long& status);

}  // namespace dwsinger2
