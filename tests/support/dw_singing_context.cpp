/*
 * Sets three neighbouring phonemes and a few counts by field letter and index in a ScoreLabelData,
 * has it fill a context and a time, and returns only the context.
 */
#include "tests/support/dw_singing_context.h"

#include "engine/score/dw_label_time.h"
#include "engine/score/dw_score_label_data.h"

namespace dwtest {

dwsinger2::AnalyzedContext SingingContext(const std::string& previous, const std::string& current,
                                          const std::string& next) {
  dwsinger2::ScoreLabelData data;
  data.Set('p', 3, previous);
  data.Set('p', 4, current);
  data.Set('p', 5, next);
  data.Set('p', 12, 1ul);
  data.Set('p', 13, 1ul);
  data.Set('b', 1, 1ul);
  data.Set('c', 1, 1ul);
  dwsinger2::AnalyzedContext context;
  dwsinger2::LabelTime time;
  data.SetContextAndTime(context, time);
  return context;
}

}  // namespace dwtest
