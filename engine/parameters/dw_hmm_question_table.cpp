/*
 * Maps question names to indices in a table of label pattern lists, filled either from text
 * definitions or from a binary stream. A name is entered only after its patterns were accepted, so
 * it refers to an existing question, and loading from a stream checks the same rule afterwards.
 */
#include "engine/parameters/dw_hmm_question_table.h"

#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

void HmmQuestionTable::Clear() {
  names_.Clear();
  questions_.Clear();
}

bool HmmQuestionTable::LoadQuestion(IInputStream& text, std::string& name) {
  StreamTokenizer tokenizer(text);
  tokenizer.SetSkipLeadingDelimiters(false);
  tokenizer.SetDelimiters("{");
  if (!tokenizer.NextToken() || tokenizer.GetLastDelimiter() != '{') return false;
  name = tokenizer.GetToken();
  CutBlanks(name);
  if (name.empty() || GetQuestionIndex(name) != INVALID_INDEX) return false;
  // From here the token runs to the end of the line, so the whole pattern list arrives as one
  // string; if nothing follows the brace, an empty list is passed on.
  tokenizer.SetDelimiters("\n");
  const std::string patterns = tokenizer.NextToken() ? tokenizer.GetToken() : std::string();
  // A refused pattern empties the whole question table, which would leave the names defined so far
  // pointing at other questions: the definition fails instead.
  const unsigned int index = questions_.AddQuestion(patterns);
  if (index == QuestionTable::INVALID_QUESTION) {
    names_.Clear();
    return false;
  }
  return names_.Add(name.data(), name.size(), index);
}

unsigned int HmmQuestionTable::GetQuestionIndex(const std::string& name) const {
  unsigned int index = INVALID_INDEX;
  return names_.Get(name.data(), name.size(), &index) ? index : INVALID_INDEX;
}

IInputStream& HmmQuestionTable::FromStream(IInputStream& stream) {
  Clear();
  stream >> names_ >> questions_;
  const std::vector<unsigned int>& values = names_.GetValueList();
  const std::vector<char>& stored = names_.GetCheckList();
  // The check list tells which nodes carry a value, and the others are ignored. With 10 questions,
  // index 9 passes and 10 is refused.
  for (size_t node = 0; node < values.size(); ++node) {
    if (stored[node] != 0 && values[node] != INVALID_INDEX && values[node] >= questions_.GetQuestionCount()) {
      // The message is built before Clear, which would reset the question count it quotes.
      const std::string problem = "Failed to load question names: a name points at question " +
                                  std::to_string(values[node]) + " of " +
                                  std::to_string(questions_.GetQuestionCount());
      Clear();
      throw StreamException(problem);
    }
  }
  return stream;
}

IOutputStream& HmmQuestionTable::ToStream(IOutputStream& stream) const { return stream << names_ << questions_; }

}  // namespace dwsinger2
