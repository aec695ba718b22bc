/*
 * Both operators make the same Write call and differ only in the operand they return for chaining.
 */
#include "engine/score/dw_score_writable.h"

namespace dwsinger2 {

IScoreWritable& operator<<(IScoreWritable& sink, const IScoreWriter& writer) {
  writer.Write(sink);
  return sink;
}

const IScoreWriter& operator>>(const IScoreWriter& writer, IScoreWritable& sink) {
  writer.Write(sink);
  return writer;
}

}  // namespace dwsinger2
