/*
 * Checks three small parts of the HMM graph apart from any voice: the order in which ModuleDeleter
 * destroys its stages, the routing of parameter sequences by name in HmmSynthesizer::Overwriter,
 * and the conversion of seconds to a frame count.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/hmm/dw_hmm_frame_count.h"
#include "engine/hmm/dw_hmm_synthesizer.h"
#include "engine/parameters/dw_constant_parameter_generator.h"
#include "engine/parameters/dw_module_deleter.h"
#include "engine/parameters/dw_parameter_overwriter.h"
#include "tests/support/dw_expect_message.h"

namespace dwsinger2 {
namespace {

// A stage that writes its name into a shared log when it is destroyed.
class LoggingStage : public IParameterOpener {
 public:
  // Holds the log by reference, so the log must outlive every stage; the test declares it outside
  // the block that owns the stages.
  LoggingStage(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  ~LoggingStage() override { log_.push_back(name_); }
  bool Open(const ILabelWithTime&) override { return true; }
  void Close() override {}

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST(ModuleDeleterTest, DestroysStagesNewestFirstAndIgnoresNull) {
  std::vector<std::string> log;
  {
    ModuleDeleter<IParameterOpener> modules;
    modules.Push(std::make_unique<LoggingStage>("source", log));
    // A null push returns null and is not counted, so the size after three pushes is two.
    EXPECT_EQ(modules.Push(std::unique_ptr<LoggingStage>()), nullptr);
    modules.Push(std::make_unique<LoggingStage>("filter", log));
    EXPECT_EQ(modules.Size(), 2u);
    // Delete leaves the container empty but usable. The two stages pushed afterwards are destroyed
    // by its destructor at the end of the block, again newest first.
    modules.Delete();
    EXPECT_EQ(log, (std::vector<std::string>{"filter", "source"}));
    EXPECT_EQ(modules.Size(), 0u);
    modules.Push(std::make_unique<LoggingStage>("a", log));
    modules.Push(std::make_unique<LoggingStage>("b", log));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"filter", "source", "b", "a"}));
}

TEST(HmmSynthesizerOverwriterTest, RoutesSequencesByNameAndRefusesNull) {
  ConstantParameterGenerator<double> source({1.0});
  ParameterOverwriter<double> target(source);
  HmmSynthesizer::Overwriter overwriters;
  dwtest::ExpectThrowWithText<std::invalid_argument>([&] { overwriters.Add("LF0", nullptr); },
                                                     "HmmSynthesizer::Overwriter::Set() Null pointer.");
  EXPECT_TRUE(overwriters.Add("LF0", &target));
  EXPECT_FALSE(overwriters.Add("LF0", &target));

  const std::vector<double> curve{5.0, 6.0};
  // False has two meanings here: no overwriter has that name, as with "MGC", or the sequence given
  // is the one already set, as with "LF0" after SetParameter.
  EXPECT_FALSE(overwriters.IsOverwritingParamterUpdated("MGC", 0, &curve));
  EXPECT_FALSE(overwriters.SetParameter("MGC", 0, &curve));
  EXPECT_TRUE(overwriters.IsOverwritingParamterUpdated("LF0", 0, &curve));
  EXPECT_TRUE(overwriters.SetParameter("LF0", 0, &curve));
  EXPECT_FALSE(overwriters.IsOverwritingParamterUpdated("LF0", 0, &curve));
  overwriters.ClearParameter("LF0", 0);
  EXPECT_TRUE(overwriters.IsOverwritingParamterUpdated("LF0", 0, &curve));
  // Set again so that ClearAllParameters has something to clear; otherwise the last check would
  // hold without it.
  overwriters.SetParameter("LF0", 0, &curve);
  overwriters.ClearAllParameters();
  EXPECT_TRUE(overwriters.IsOverwritingParamterUpdated("LF0", 0, &curve));
}

TEST(HmmFrameCountTest, ConvertsSecondsAndSaturates) {
  struct Case {
    const char* name;
    double seconds;
    std::size_t expected;
  };
  // At 48000 Hz and 240 samples a frame there are 200 frames a second: 0.0149 s is 2.98 frames and
  // gives 2, where rounding would give 3. The negative and huge rows matter because converting a
  // double outside the range of the integer type is undefined in C++, so the function has to clamp
  // first.
  const Case cases[] = {
      {"one second at 200 frames per second", 1.0, 200},
      {"truncated", 0.0149, 2},
      {"zero", 0.0, 0},
      {"negative", -1.0, 0},
      {"largest double", std::numeric_limits<double>::max(), std::numeric_limits<std::size_t>::max()},
      {"beyond a frame count", 1e30, std::numeric_limits<std::size_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SecondsToFrameCount(c.seconds, 48000, 240), c.expected);
  }
}

}  // namespace
}  // namespace dwsinger2
