#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_crf_classifier.h"
#include "engine/text/dw_english_unknown_word_analyzer.h"
#include "engine/text/dw_structured_text.h"
#include "tests/engine/text/text_fixtures.h"
#include "tests/support/dw_english_data_writer.h"
#include "tests/support/dw_fake_streams.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {

// An unknown-word analyser over a syllable model and three trees written to a temporary folder.
struct LetterToSound {
  explicit LetterToSound(const std::string& syllable_ends = "a", const LetterToSoundTrees& trees = {}) {
    ScriptedInputStream model_bytes(SyllableCutModel(syllable_ends));
    EXPECT_TRUE(syllable_model.LoadFromStream(model_bytes));
    WriteTrees(trees);
    EXPECT_TRUE(analyzer.Load(dir.Path().string().c_str()));
  }

  void WriteTrees(const LetterToSoundTrees& trees) const { WriteLetterToSoundTrees(dir.Path().string(), trees); }

  TempDir dir;
  dwsinger2::CrfClassifier syllable_model;
  dwsinger2::EnglishUnknownWordAnalyzer analyzer{syllable_model};
};

}  // namespace dwtest
