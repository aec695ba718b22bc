#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_thread.h"
#include "engine/synthesis/api/dw_segment_plan.h"
#include "engine/synthesis/api/dw_singer_record.h"
#include "engine/synthesis/dw_exclusive_synthesizer.h"

namespace dwsinger2 {

class DWSinger;
class ISynthesisNotifier;
class PhraseCache;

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

// Segments of a render that are known before it and need no session, and where the others go once each is whole.
// With a store, the render gives every sample as a float would hold it, so that a segment sounds the same whether
// rendered now or known from an earlier render.
class ISegmentStore {
 public:
  virtual ~ISegmentStore() = default;
  // Segment `k`'s output from the sample `origin` on (at most its cut's fade before it, the render's begin for the
  // first), or null when it is to be rendered. Asked once per segment, before any renders.
  virtual std::shared_ptr<const std::vector<float>> Known(std::size_t k, std::uint64_t& origin) = 0;
  // Segment `k` rendered to its end without a stop or a failure: its samples from its RenderBegin on. Called on the
  // segment's worker, maybe on several at once.
  virtual void Rendered(std::size_t k, const std::vector<double>& samples) = 0;
};

// Renders the plan's segments as tasks on the process's shared workers, at most `sessions` at once and each on a
// session of its own that `make` builds when none is free, started in play order; hands the joined output to `out`
// in play order as it comes, in blocks of the length `out` answers (the first one SEGMENT_FIRST_BLOCK). A 0 answer
// stops every segment; the render returns once no task of it runs. The first failing segment's status, else 0.
// `cancel`, when given and set, stops the render as a 0 answer does. With `store`, the segments it knows are taken
// from it and the others handed to it as they end.
unsigned long RenderSegments(const SegmentPlan& plan, const SegmentSessionMaker& make, std::size_t sessions,
                             ISynthesisNotifier& out, const std::atomic<bool>* cancel = nullptr,
                             ISegmentStore* store = nullptr);
inline constexpr std::size_t SEGMENT_FIRST_BLOCK = 4096;

// Segment sessions for a singer's song: further singers built and set up from a snapshot of what the singer was
// given, rendering at `rate`. Sessions may be made on several threads at once.
SegmentSessionMaker SingerSegmentSessions(SingerRecord::Snapshot snapshot, unsigned long rate);

// A request as a cut render reads it: the range, and where the output goes. The buffer and the notifier's
// application notifier stay the caller's.
struct CutRequest {
  double begin = -1;  // seconds; negative: from the start / to the end
  double end = -1;
  std::vector<double>* buffer = nullptr;
  std::string path;
  unsigned long type = 0;
  double volume = 0;  // decibels
  std::unique_ptr<ISynthesisNotifier> user;

  static CutRequest From(const ExclusiveSynthesizer::ICondition& request);
};

// A cut render ready to run: its plan, what its singers are set up from, its rate and how many segments render at
// once; and its phrases, cut at every rest the plan could cut at, with the key of each and the cache of the
// singer's rendered phrases (null: every segment renders). A phrase found in the cache is taken from it, the others
// render in the plan's segments, cut further where a phrase taken from the cache lies between them, and are kept.
struct CutRender {
  SegmentPlan plan;
  SingerRecord::Snapshot snapshot;
  unsigned long rate = 0;
  std::size_t sessions = 0;
  SegmentPlan phrases;
  std::vector<std::string> keys;
  PhraseCache* cache = nullptr;
};

// Whether a render of the singer's gains by being cut at the song's rests, and how: a render that waits for frames,
// by a synthesizer that makes its own excitation, with more than one processor, asked outside an update of the
// singer on the calling thread, over a range that rests cut into segments of a few seconds. Nothing otherwise. A
// request that does not wait for frames is refused before anything is locked or allocated.
std::optional<CutRender> PlanCutRender(DWSinger& singer, const ExclusiveSynthesizer::ICondition& request);

// Runs a cut render for the request's receivers as a whole render tells them (Begin, the blocks in play order,
// End) and answers its status. `cancel`, when given and set, stops it as a notifier's 0 answer does.
unsigned long RunCutRender(const CutRender& render, CutRequest& request, const std::atomic<bool>* cancel = nullptr);

// An asynchronous cut render on a thread of its own.
class CutRenderThread {
 public:
  CutRenderThread() = default;
  ~CutRenderThread();
  CutRenderThread(const CutRenderThread&) = delete;
  CutRenderThread& operator=(const CutRenderThread&) = delete;

  // Ends the running render, then starts this one. A thread the system cannot create raises std::system_error.
  void Start(CutRender render, CutRequest request);
  // Asks the running render to stop, as its notifier's 0 answer would; neither waits nor locks.
  void RequestStop() noexcept { cancel_.store(true, std::memory_order_release); }
  // Stops the running render and waits for its end; from the render's own notifier, only asks it to stop.
  void Stop();

 private:
  static void* Run(void* self);

  std::atomic<bool> cancel_{false};
  std::atomic<std::thread::id> runner_{};
  // Guards the thread's start and join; the render and the request are the thread's while it runs.
  std::mutex mutex_;
  CutRender render_;
  CutRequest request_;
  Thread thread_;
};

}  // namespace dwsinger2
