#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/score/dw_score_writable.h"

namespace dwsinger2 {

// In-memory score: records every event it receives, in order and unchanged, and replays
// them into any sink, any number of times. A score must not be written into itself.
class TemporalScore : public IScoreWritable, public IScoreWriter {
 public:
  // One recorded event; Write replays it on a sink.
  class ITempData : public IScoreWriter {};

  class EncodingSetter : public ITempData {
   public:
    explicit EncodingSetter(const std::string& encoding) : encoding_(encoding) {}
    void Write(IScoreWritable& sink) const override { sink.SetEncoding(encoding_); }

   private:
    std::string encoding_;
  };

  class TempoChanger : public ITempData {
   public:
    explicit TempoChanger(double tempo) : tempo_(tempo) {}
    void Write(IScoreWritable& sink) const override { sink.AddTempoMark(tempo_); }

   private:
    double tempo_;
  };

  class BeatChanger : public ITempData {
   public:
    explicit BeatChanger(const ScoreBeat& beat) : beat_(beat) {}
    void Write(IScoreWritable& sink) const override { sink.AddBeatMark(beat_); }

   private:
    ScoreBeat beat_;
  };

  class DynamicsChanger : public ITempData {
   public:
    explicit DynamicsChanger(const ScoreDynamics& dynamics) : dynamics_(dynamics) {}
    void Write(IScoreWritable& sink) const override { sink.AddDynamicsMark(dynamics_); }

   private:
    ScoreDynamics dynamics_;
  };

  class KeyChanger : public ITempData {
   public:
    explicit KeyChanger(const ScoreKey& key) : key_(key) {}
    void Write(IScoreWritable& sink) const override { sink.AddKeyMark(key_); }

   private:
    ScoreKey key_;
  };

  class CrescendoStarter : public ITempData {
   public:
    void Write(IScoreWritable& sink) const override { sink.StartCrescendo(); }
  };

  class DiminuendoStarter : public ITempData {
   public:
    void Write(IScoreWritable& sink) const override { sink.StartDiminuendo(); }
  };

  class CrescendoStopper : public ITempData {
   public:
    void Write(IScoreWritable& sink) const override { sink.StopCrescendo(); }
  };

  class DiminuendoStopper : public ITempData {
   public:
    void Write(IScoreWritable& sink) const override { sink.StopDiminuendo(); }
  };

  class NoteAdder : public ITempData {
   public:
    explicit NoteAdder(const ScoreNote& note) : note_(note) {}
    void Write(IScoreWritable& sink) const override { sink.AddNote(note_); }
    const ScoreNote& GetNote() const { return note_; }
    // For corrections of a note already recorded.
    ScoreNote& GetNote() { return note_; }

   private:
    ScoreNote note_;
  };

  // Writes one event into the sink it holds.
  class DataSetter {
   public:
    explicit DataSetter(IScoreWritable& writable) : writable_(writable) {}
    virtual ~DataSetter() = default;
    void operator()(const ITempData* data) const { data->Write(writable_); }

   private:
    IScoreWritable& writable_;
  };

  TemporalScore() = default;
  TemporalScore(const TemporalScore&) = delete;
  TemporalScore& operator=(const TemporalScore&) = delete;

  void SetEncoding(const std::string& encoding) override;
  void AddTempoMark(double tempo) override;
  void AddBeatMark(const ScoreBeat& beat) override;
  void AddDynamicsMark(const ScoreDynamics& dynamics) override;
  void AddKeyMark(const ScoreKey& key) override;
  void StartCrescendo() override;
  void StartDiminuendo() override;
  void StopCrescendo() override;
  void StopDiminuendo() override;
  void AddNote(const ScoreNote& note) override;
  // Deletes every recorded event.
  virtual void Clear();
  void Write(IScoreWritable& sink) const override;

 protected:
  // Appends a new event at the end of the score and returns it; it lives until Clear.
  template <typename Event, typename... Args>
  Event& Record(Args&&... args) {
    auto event = std::make_unique<Event>(std::forward<Args>(args)...);
    Event& recorded = *event;
    temp_data_list_.push_back(std::move(event));
    return recorded;
  }

 private:
  std::vector<std::unique_ptr<ITempData>> temp_data_list_;
};

}  // namespace dwsinger2
