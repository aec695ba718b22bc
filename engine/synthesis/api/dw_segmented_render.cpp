#include "engine/synthesis/api/dw_segmented_render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "engine/foundation/dw_exception_status.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_task_manager.h"
#include "engine/foundation/dw_worker_pool.h"
#include "engine/synthesis/api/dw_notifier.h"
#include "engine/synthesis/api/dw_phrase_cache.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_singer_internal.h"
#include "engine/synthesis/api/dw_synth_condition.h"
#include "engine/synthesis/dw_sample_count.h"
#include "engine/synthesis/dw_synthesis_condition.h"
#include "engine/synthesis/dw_synthesis_notifier.h"
#include "engine/synthesis/dw_synthesizer_entity.h"

namespace dwsinger2 {
namespace {

// The block a segment session is asked to render at a time.
constexpr unsigned long SESSION_BLOCK = 8192;
// The timing's public parameter id, and the open bound of a read without a time window.
constexpr unsigned long TIMING_ID = 1;
constexpr double NO_WINDOW = -1e10;
constexpr double PI = 3.14159265358979323846;

// What the segments of one render share: their outputs, the sessions not in use and whether the render stops.
class SegmentRun {
 public:
  SegmentRun(const SegmentPlan& plan, const SegmentSessionMaker& make, const std::atomic<bool>* cancel,
             ISegmentStore* store)
      : plan_(plan), make_(make), cancel_(cancel), store_(store) {
    outputs_.resize(plan.Count());
    for (std::size_t k = 0; k < outputs_.size(); ++k) {
      Output& output = outputs_[k];
      output.origin = plan.RenderBegin(k);
      if (store == nullptr) continue;
      std::uint64_t origin = output.origin;
      output.known = store->Known(k, origin);
      output.done = output.known != nullptr;
      output.kept = !output.done;
      if (output.known) output.origin = origin;
    }
  }

  // Whether segment `k` is known before the render and takes no task.
  bool Known(std::size_t k) const { return outputs_[k].known != nullptr; }

  // A task's body: renders segment `k` unless the render has stopped.
  void RenderSegment(std::size_t k) {
    unsigned long status = 0;
    if (!Stopped()) {
      try {
        std::unique_ptr<ISegmentSession> session = Acquire(status);
        if (session) {
          Reserve(k);
          Sink sink(*this, k);
          status = session->Render(plan_.RenderBegin(k), plan_.RenderEnd(k), sink);
          Release(std::move(session));
          // No sample is added now and none dropped before `done`: the samples are read alongside the delivery.
          if (status == 0 && store_ != nullptr && !Stopped()) Keep(k);
        } else if (status == 0) {
          status = StatusCode::CODE_UNKNOWN_ERROR;
        }
      } catch (...) {
        status = StatusOfCurrentException().ToNumber();
      }
    }
    const std::lock_guard lock(mutex_);
    outputs_[k].done = true;
    if (outputs_[k].dropped) std::vector<double>().swap(outputs_[k].samples);
    if (status != 0 && failure_ == 0) {
      failure_ = status;
      stop_.store(true, std::memory_order_release);
    }
    changed_.notify_all();
  }

  // On the render's thread: hands the joined output to `out` in play order, each block as long as `out` asked;
  // false when it stopped.
  bool Deliver(ISynthesisNotifier& out) {
    std::uint64_t position = plan_.begin;
    std::uint64_t limit = SEGMENT_FIRST_BLOCK;
    std::vector<double> block;
    for (;;) {
      block.clear();
      if (!Gather(position, limit, block)) return false;
      if (block.empty()) return true;
      const std::uint64_t wanted = limit;
      const unsigned long accepted = out.Synthesized(block);
      if (accepted == 0) {
        Stop();
        return false;
      }
      position += block.size();
      if (block.size() < wanted) return true;
      limit = std::min<std::uint64_t>(accepted, SynthesizerEntity::MAX_BLOCK_SAMPLES);
    }
  }

  void Stop() {
    stop_.store(true, std::memory_order_release);
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
  }
  unsigned long Failure() {
    const std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  struct Output {
    std::vector<double> samples;  // rendered, from `origin` on
    std::shared_ptr<const std::vector<float>> known;  // known before the render, from `origin` on
    std::uint64_t origin = 0;
    bool done = false;
    // Whether the store keeps the samples once the segment is rendered, and whether they were delivered: they are
    // dropped once both are done.
    bool kept = false;
    bool dropped = false;

    std::uint64_t Size() const { return known ? known->size() : samples.size(); }
  };

  class Sink : public ISegmentSession::ISink {
   public:
    Sink(SegmentRun& run, std::size_t k) : run_(run), k_(k) {}
    bool Take(const std::vector<double>& block) override {
      if (run_.Stopped()) return false;
      const std::lock_guard lock(run_.mutex_);
      std::vector<double>& samples = run_.outputs_[k_].samples;
      if (run_.store_ != nullptr) {
        for (double sample : block) samples.push_back(static_cast<float>(sample));
      } else {
        samples.insert(samples.end(), block.begin(), block.end());
      }
      run_.changed_.notify_all();
      return true;
    }

   private:
    SegmentRun& run_;
    std::size_t k_;
  };

  std::unique_ptr<ISegmentSession> Acquire(unsigned long& status) {
    {
      const std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        std::unique_ptr<ISegmentSession> session = std::move(free_.back());
        free_.pop_back();
        return session;
      }
    }
    return make_(status);
  }
  void Release(std::unique_ptr<ISegmentSession> session) {
    const std::lock_guard lock(mutex_);
    free_.push_back(std::move(session));
  }

  // Copies `count` samples of segment `k` from the output sample `position` into `block`, waiting for them. A
  // segment that ended short gives silence for the rest, unless it is the last (`to_end`), which gives what it has:
  // nothing once it has given all. False when the render stopped or nothing is left.
  bool Copy(std::size_t k, std::uint64_t position, std::uint64_t count, std::vector<double>& block, bool to_end) {
    std::unique_lock lock(mutex_);
    const Output& output = outputs_[k];
    const std::uint64_t offset = position - output.origin;
    changed_.wait(lock, [&] { return Stopped() || output.done || output.Size() >= offset + count; });
    if (Stopped()) return false;
    const std::uint64_t have = output.Size() > offset ? output.Size() - offset : 0;
    const std::uint64_t taken = std::min(have, count);
    if (to_end && taken == 0) return false;
    const auto from = static_cast<std::ptrdiff_t>(offset);
    const auto to = static_cast<std::ptrdiff_t>(offset + taken);
    if (output.known) {
      block.assign(output.known->begin() + from, output.known->begin() + to);
    } else {
      block.assign(output.samples.begin() + from, output.samples.begin() + to);
    }
    if (!to_end) block.resize(count, 0.0);
    return true;
  }
  // Room for the samples of a segment that ends before the song does, made once.
  void Reserve(std::size_t k) {
    if (plan_.RenderEnd(k) == SegmentPlan::OPEN_END) return;
    const std::lock_guard lock(mutex_);
    outputs_[k].samples.reserve(static_cast<std::size_t>(plan_.RenderEnd(k) - plan_.RenderBegin(k)));
  }
  // Frees a segment's output once it is delivered, or once it is kept when the store still waits for it.
  void Drop(std::size_t k) {
    const std::lock_guard lock(mutex_);
    Output& output = outputs_[k];
    output.known.reset();
    output.dropped = true;
    if (!output.kept || output.done) std::vector<double>().swap(output.samples);
  }
  // Hands a segment rendered whole to the store; a store that fails to keep it costs only a later render.
  void Keep(std::size_t k) {
    try {
      store_->Rendered(k, outputs_[k].samples);
    } catch (...) {
    }
  }

  // Appends the joined output's `count` samples from `position` on to `block`, fewer at the end of the last
  // segment: each segment alone between the fades, and across a fade the two segments around its cut, the later one
  // rising along a raised cosine. False when the render stopped.
  bool Gather(std::uint64_t position, std::uint64_t count, std::vector<double>& block) {
    std::vector<double> piece;
    std::vector<double> next;
    while (count > 0) {
      const std::size_t k = current_;
      if (k + 1 == plan_.Count()) {
        if (!Copy(k, position, count, piece, true)) return !Stopped();
        block.insert(block.end(), piece.begin(), piece.end());
        return true;
      }
      const std::uint64_t fade_begin = plan_.cuts[k] - plan_.fade / 2;
      const std::uint64_t fade_end = fade_begin + plan_.fade;
      if (position >= fade_end) {
        Drop(k);
        ++current_;
        continue;
      }
      const bool fading = position >= fade_begin;
      const std::uint64_t n = std::min(count, (fading ? fade_end : fade_begin) - position);
      if (!Copy(k, position, n, piece, false)) return false;
      if (fading) {
        if (!Copy(k + 1, position, n, next, false)) return false;
        for (std::size_t i = 0; i < piece.size(); ++i) {
          const double along = (static_cast<double>(position - fade_begin + i) + 0.5) / static_cast<double>(plan_.fade);
          piece[i] += (0.5 - 0.5 * std::cos(PI * along)) * (next[i] - piece[i]);
        }
      }
      block.insert(block.end(), piece.begin(), piece.end());
      position += n;
      count -= n;
    }
    return true;
  }

  // Whether the render stops: a 0 answer, a failing segment, or the caller's cancel. A cancel is seen as a segment
  // takes its next block, which wakes the render's thread as the segment ends.
  bool Stopped() const {
    return stop_.load(std::memory_order_acquire) ||
           (cancel_ != nullptr && cancel_->load(std::memory_order_acquire));
  }

  const SegmentPlan& plan_;
  const SegmentSessionMaker& make_;
  const std::atomic<bool>* cancel_;
  ISegmentStore* store_;
  std::atomic<bool> stop_{false};
  // The segment the output is taken from, or the first of the two faded; the render's thread only.
  std::size_t current_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;            // notified as an output grows or ends, and on a stop
  std::vector<Output> outputs_;                // guarded by mutex_
  std::vector<std::unique_ptr<ISegmentSession>> free_;  // guarded by mutex_
  unsigned long failure_ = 0;                  // guarded by mutex_
};

class SegmentTask : public TaskManager::ITask {
 public:
  SegmentTask(SegmentRun& run, std::size_t k) : run_(run), k_(k) {}
  void SetTaskId(unsigned long long id) override { id_ = id; }
  unsigned long long GetTaskId() const override { return id_; }
  void Run() override { run_.RenderSegment(k_); }

 private:
  SegmentRun& run_;
  std::size_t k_;
  unsigned long long id_ = TaskManager::INVALID_ID;
};

// A further singer set up as the singer was, rendering blocking.
class SingerSegmentSession : public ISegmentSession {
 public:
  SingerSegmentSession(std::unique_ptr<DWSinger> singer, unsigned long rate) : singer_(std::move(singer)), rate_(rate) {}

  unsigned long Render(std::uint64_t begin, std::uint64_t end, ISink& sink) override {
    Notifier notifier(sink);
    DWSynthCondition condition;
    condition.SetBeginTime(static_cast<double>(begin) / rate_);
    if (end != SegmentPlan::OPEN_END) condition.SetEndTime(static_cast<double>(end) / rate_);
    condition.SetNotifier(notifier);
    return singer_->Synthesize(condition, false);
  }

 private:
  class Notifier : public IDWNotifier {
   public:
    explicit Notifier(ISink& sink) : sink_(sink) {}
    void Begin() override {}
    unsigned long Synthesized(const std::vector<double>& block) override { return sink_.Take(block) ? SESSION_BLOCK : 0; }
    void End(unsigned long) override {}

   private:
    ISink& sink_;
  };

  std::unique_ptr<DWSinger> singer_;
  unsigned long rate_;
};

}  // namespace

unsigned long RenderSegments(const SegmentPlan& plan, const SegmentSessionMaker& make, std::size_t sessions,
                             ISynthesisNotifier& out, const std::atomic<bool>* cancel, ISegmentStore* store) {
  SegmentRun run(plan, make, cancel, store);
  // Registered with one worker more than the segments take, so that the shared pool keeps a worker for the other
  // managers' tasks (the tracks that play meanwhile) while every segment renders.
  TaskManager spare;
  TaskManager tasks;
  bool delivered = false;
  try {
    spare.Initialize(static_cast<unsigned long>(std::max<std::size_t>(sessions, 1) + 1));
    tasks.Initialize(static_cast<unsigned long>(std::max<std::size_t>(sessions, 1)));
    // The workers take the newest task first: the first segment is queued last.
    for (std::size_t k = plan.Count(); k-- > 0;) {
      if (run.Known(k)) continue;
      auto task = std::make_unique<SegmentTask>(run, k);
      if (tasks.AddTask(task.get()) == TaskManager::INVALID_ID) throw std::logic_error("The segment tasks could not be queued.");
      task.release();
    }
    delivered = run.Deliver(out);
  } catch (...) {
    run.Stop();
    tasks.Finalize();
    const unsigned long failure = run.Failure();
    return failure != 0 ? failure : StatusOfCurrentException().ToNumber();
  }
  (void)delivered;
  run.Stop();
  tasks.Finalize();
  return run.Failure();
}

SegmentSessionMaker SingerSegmentSessions(SingerRecord::Snapshot snapshot, unsigned long rate) {
  auto shared = std::make_shared<const SingerRecord::Snapshot>(std::move(snapshot));
  // Building from one voice on several threads at once is left to the voice's own guards no further than this.
  auto building = std::make_shared<std::mutex>();
  return [shared, building, rate](unsigned long& status) -> std::unique_ptr<ISegmentSession> {
    std::unique_ptr<DWSinger> singer = DWSingerInternals::MakeSegmentSinger();
    {
      const std::lock_guard lock(*building);
      status = SingerRecord::SetUp(*singer, *shared);
    }
    if (status != 0) return nullptr;
    return std::make_unique<SingerSegmentSession>(std::move(singer), rate);
  };
}

CutRequest CutRequest::From(const ExclusiveSynthesizer::ICondition& request) {
  CutRequest copy;
  copy.begin = request.GetCondition().GetBeginTime();
  copy.end = request.GetCondition().GetEndTime();
  copy.buffer = request.GetWaveformBuffer();
  copy.path = request.GetSaveFilePath();
  copy.type = request.GetSaveFileType();
  copy.volume = request.GetMasterVolume();
  copy.user.reset(request.CreateNotifier());
  return copy;
}

std::optional<CutRender> PlanCutRender(DWSinger& singer, const ExclusiveSynthesizer::ICondition& request) {
  const SingerRecord* record = DWSingerInternals::Record(singer);
  if (request.GetNonBlockFlag() || record == nullptr || request.GetExcitation() != nullptr ||
      DWSingerInternals::InMyUpdate(singer))
    return std::nullopt;
  // A host's offline block, one after another: refused before the timing is read.
  const SynthesizerEntity::Condition& range = request.GetCondition();
  if (range.GetEndTime() >= 0 && range.GetEndTime() - std::max(range.GetBeginTime(), 0.0) < 2 * MIN_SEGMENT_SECONDS)
    return std::nullopt;
  CutRender render;
  render.sessions = WorkerPool::DefaultWorkerCount();
  if (render.sessions < 2) return std::nullopt;
  render.snapshot = record->Take();
  if (render.snapshot.creator == nullptr || render.snapshot.given_excitation || !render.snapshot.score)
    return std::nullopt;
  std::vector<double> timing;
  try {
    render.rate = singer.GetSamplingFrequency();
  } catch (...) {
    return std::nullopt;
  }
  if (render.rate == 0 || singer.GetParameters(TIMING_ID, timing, NO_WINDOW, NO_WINDOW, true) != 0 || timing.empty())
    return std::nullopt;
  const unsigned long rate = render.rate;
  const auto sample = [rate](double seconds) { return TruncateToCount(seconds * rate + 0.5); };
  const std::uint64_t begin = range.GetBeginTime() >= 0 ? sample(range.GetBeginTime()) : 0;
  const std::uint64_t end = range.GetEndTime() >= 0 ? sample(range.GetEndTime()) : SegmentPlan::OPEN_END;
  const std::vector<RestSpan> rests = FindRests(timing, render.snapshot.score->phonemes, rate);
  const std::uint64_t song_end = sample(timing.back());
  render.plan = PlanSegments(rests, begin, end, song_end, rate, render.sessions);
  if (render.plan.cuts.empty()) return std::nullopt;
  render.cache = DWSingerInternals::Phrases(singer);
  if (render.cache != nullptr) {
    render.phrases = PlanPhrases(rests, begin, end, song_end, rate);
    PhraseContent content;
    content.snapshot = &render.snapshot;
    content.timing = &timing;
    content.rate = rate;
    content.song_end = song_end;
    try {
      content.frame_seconds = DWSingerInternals::Session(singer).GetFrameSeconds();
      render.keys = PhraseKeys(render.phrases, content);
    } catch (...) {
      render.keys.clear();
    }
    if (render.keys.size() != render.phrases.Count()) render.cache = nullptr;
  }
  return render;
}

namespace {

// A cut render's segments as the phrases of the singer's cache give them: the plan's segments, cut further around
// every phrase found in the cache, which is then a segment of its own known before the render; the segments that
// render are kept phrase by phrase.
class PhraseStore : public ISegmentStore {
 public:
  explicit PhraseStore(const CutRender& render) : render_(render) {
    const SegmentPlan& phrases = render.phrases;
    found_.resize(phrases.Count());
    for (std::size_t j = 0; j < phrases.Count(); ++j) found_[j] = render.cache->Find(render.keys[j]);
    plan_ = render.plan;
    plan_.cuts.clear();
    first_.push_back(0);
    for (std::size_t j = 0; j + 1 < phrases.Count(); ++j) {
      const std::uint64_t cut = phrases.cuts[j];
      const bool planned = std::binary_search(render.plan.cuts.begin(), render.plan.cuts.end(), cut);
      if (!planned && !found_[j] && !found_[j + 1]) continue;
      plan_.cuts.push_back(cut);
      first_.push_back(j + 1);
    }
    first_.push_back(phrases.Count());
  }

  // The segments the render runs.
  const SegmentPlan& Plan() const { return plan_; }

  std::shared_ptr<const std::vector<float>> Known(std::size_t k, std::uint64_t& origin) override {
    const std::size_t j = first_[k];
    if (first_[k + 1] != j + 1 || !found_[j]) return nullptr;
    origin = KeptBegin(render_.phrases, j);
    return found_[j];
  }

  void Rendered(std::size_t k, const std::vector<double>& samples) override {
    const SegmentPlan& phrases = render_.phrases;
    const std::uint64_t origin = plan_.RenderBegin(k);
    for (std::size_t j = first_[k]; j < first_[k + 1]; ++j) {
      const std::uint64_t from = KeptBegin(phrases, j) - origin;
      const std::uint64_t end = phrases.RenderEnd(j);
      // A phrase before the last ends at its fade past its cut; one that came out short is not kept.
      const std::uint64_t to = end == SegmentPlan::OPEN_END ? samples.size() : end - origin;
      if (from > to || to > samples.size()) return;
      render_.cache->Store(render_.keys[j], std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(from),
                                                               samples.begin() + static_cast<std::ptrdiff_t>(to)));
    }
  }

 private:
  const CutRender& render_;
  std::vector<std::shared_ptr<const std::vector<float>>> found_;
  SegmentPlan plan_;
  // The first phrase of each segment of plan_, and the phrase count after the last.
  std::vector<std::size_t> first_;
};

}  // namespace

unsigned long RunCutRender(const CutRender& render, CutRequest& request, const std::atomic<bool>* cancel) {
  SynthesisCondition synthesis;
  SynthesisCondition::NotifierManager& manager = synthesis.GetNotifierManager();
  if (request.buffer != nullptr) manager.SetWaveformBuffer(*request.buffer);
  if (!request.path.empty()) manager.SetSaveFilePath(request.path, request.type);
  manager.SetMasterVolume(request.volume);
  if (request.user) manager.SetUserNotifier(*request.user);
  StatusCode outcome;
  try {
    manager.Begin(render.rate);
    std::optional<PhraseStore> store;
    if (render.cache != nullptr && render.keys.size() == render.phrases.Count()) store.emplace(render);
    const unsigned long rendered =
        RenderSegments(store ? store->Plan() : render.plan, SingerSegmentSessions(render.snapshot, render.rate),
                       render.sessions, manager, cancel, store ? &*store : nullptr);
    if (rendered != 0) outcome = StatusCode(static_cast<StatusCode::Code>(rendered));
  } catch (...) {
    outcome = StatusOfCurrentException();
  }
  try {
    manager.End(outcome);
  } catch (...) {
    // A render whose file could not be completed has failed.
    if (outcome == StatusCode::CODE_SUCCESS) outcome = StatusOfCurrentException();
  }
  return outcome.ToNumber();
}

CutRenderThread::~CutRenderThread() { Stop(); }

void CutRenderThread::Start(CutRender render, CutRequest request) {
  Stop();
  const std::lock_guard lock(mutex_);
  cancel_.store(false, std::memory_order_release);
  render_ = std::move(render);
  request_ = std::move(request);
  thread_.CreateAndStart(&CutRenderThread::Run, this);
}

void CutRenderThread::Stop() {
  RequestStop();
  if (runner_.load(std::memory_order_acquire) == std::this_thread::get_id()) return;
  const std::lock_guard lock(mutex_);
  thread_.WaitAndDestroy();
  request_ = CutRequest();
  render_ = CutRender();
}

void* CutRenderThread::Run(void* self) {
  auto& thread = *static_cast<CutRenderThread*>(self);
  thread.runner_.store(std::this_thread::get_id(), std::memory_order_release);
  // The status reaches the request's notifiers; nobody else waits for it.
  RunCutRender(thread.render_, thread.request_, &thread.cancel_);
  thread.runner_.store(std::thread::id(), std::memory_order_release);
  return nullptr;
}

}  // namespace dwsinger2
