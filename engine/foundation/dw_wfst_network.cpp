/*
 * Stores a weighted transducer in flat parallel arrays and gives access to the arcs of one state
 * at a time. State s owns arc_count_[s] consecutive arcs starting at first_arc_[s], and the bound
 * searches rely on these being ordered by input. Text loading collects and checks all arcs first,
 * then sorts and appends them; binary loading reads the arrays whole and checks their structure
 * afterwards. Final states form a separate ascending list with parallel weights. A WfstArcList
 * refers to the network it was made from, so it must not outlive the network or be kept across a
 * load or Clear.
 */
#include "engine/foundation/dw_wfst_network.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <tuple>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_raw_array_internal.h"
#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/foundation/dw_string_id_mapper.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

const std::string WfstNetwork::EPS_STR = "<eps>";
const std::vector<std::string> WfstNetwork::EPS_STR_LIST = {"<eps>", "<epsilon>", "<EPS>", "<EPSILON>"};

namespace {

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// Epsilon is tested on the text as written, before any conversion, and is never added to the
// mapper here. The text is taken by value because the conversion changes it.
unsigned long SymbolId(std::string text, IStringIdMapper& symbols) {
  if (IsEpsilonStr(text)) return IStringIdMapper::INVALID_ID;
  ConvertHexToChar(text);
  return symbols.Add(text);
}

}  // namespace

// The match is exact: a spelling outside the list, such as "<Eps>", counts as an ordinary symbol.
bool IsEpsilonStr(const std::string& s) {
  return std::find(WfstNetwork::EPS_STR_LIST.begin(), WfstNetwork::EPS_STR_LIST.end(), s) !=
         WfstNetwork::EPS_STR_LIST.end();
}

// "0x41" becomes the single character 4 * 16 + 1 = 65, "A". Text of another length or with a
// non-hex digit stays as it is. A blank, which separates the fields of a line, can be written as
// 0x20 this way.
void ConvertHexToChar(std::string& s) {
  if (s.size() != 4 || s[0] != '0' || s[1] != 'x') return;
  const int high = HexDigit(s[2]);
  const int low = HexDigit(s[3]);
  if (high < 0 || low < 0) return;
  s.assign(1, static_cast<char>(high * 16 + low));
}

// Source comes first to group the arcs of a state, then input for the binary searches. The
// remaining fields make the order independent of the order of the lines.
bool CompareArcs(const SortableArc& a, const SortableArc& b) {
  return std::tie(a.source, a.input, a.next, a.output, a.weight) <
         std::tie(b.source, b.input, b.next, b.output, b.weight);
}

void WfstNetwork::Clear() {
  first_arc_.clear();
  arc_count_.clear();
  input_.clear();
  output_.clear();
  next_state_.clear();
  weight_.clear();
  final_state_.clear();
  final_weight_.clear();
}

bool WfstNetwork::LoadFromAsciiStream(IInputStream& in, IStringIdMapper& inputSymbols,
                                      IStringIdMapper& outputSymbols, bool flag) {
  Clear();
  return LoadAdditionallyFromAsciiStream(in, inputSymbols, outputSymbols, flag);
}

bool WfstNetwork::LoadAdditionallyFromAsciiStream(IInputStream& in, IStringIdMapper& inputSymbols,
                                                  IStringIdMapper& outputSymbols, bool /*flag*/) {
  // Taken before parsing, as it marks which states belong to earlier loads.
  const unsigned long long states_before = GetNumStates();
  std::vector<SortableArc> arcs;
  StreamTokenizer lines(in);
  lines.SetDelimiters("\n");
  while (lines.NextToken()) {
    std::string line = lines.GetToken();
    if (CutBlanks(line).empty()) continue;
    const StringTokenizer tokenizer(line, " \t\r", false);
    const std::vector<std::string>& fields = tokenizer.GetTokens();
    // The number of fields decides what a line is: one or two name a final state, four or five an
    // arc, and any other number fails the load. A missing weight counts as 0.
    if (fields.size() == 1 || fields.size() == 2) {
      final_state_.push_back(FromStr<unsigned long long>(fields[0]));
      final_weight_.push_back(fields.size() == 2 ? FromStr<double>(fields[1]) : 0.0);
    } else if (fields.size() == 4 || fields.size() == 5) {
      SortableArc arc;
      arc.source = FromStr<unsigned long long>(fields[0]);
      arc.next = FromStr<unsigned long long>(fields[1]);
      arc.input = SymbolId(fields[2], inputSymbols);
      arc.output = SymbolId(fields[3], outputSymbols);
      arc.weight = fields.size() == 5 ? FromStr<double>(fields[4]) : 0.0;
      // Arcs may only join the last state of an earlier load, whose arcs end the arc arrays.
      if (arc.source + 1 < states_before) {
        // With 3 states from earlier loads, source 1 is refused since 1 + 1 < 3, while source 2
        // passes. A refusal empties the whole network, including what was loaded before.
        Clear();
        return false;
      }
      arcs.push_back(arc);
    } else {
      Clear();
      return false;
    }
  }

  // n arcs name at most 2n states, so state numbers beyond that leave gaps no network text fills; refusing
  // them keeps a stray large number from allocating billions of empty states.
  const unsigned long long state_limit = states_before + 2 * arcs.size();
  // For 3 arcs loaded into an empty network the limit is 6, so an arc naming state 7 fails the
  // load. The check precedes any growth of the state arrays.
  for (const SortableArc& arc : arcs) {
    if (arc.source > state_limit || arc.next > state_limit) {
      Clear();
      return false;
    }
  }

  std::sort(arcs.begin(), arcs.end(), CompareArcs);
  for (const SortableArc& arc : arcs) {
    // Sources arrive in ascending order, so after this call the arc's source is the last state and
    // arc_count_.back() is its counter. With arcs from states 0 and 2 only, state 1 is created on
    // the way with no arcs.
    AddStatesUpTo(arc.source);
    input_.push_back(arc.input);
    output_.push_back(arc.output);
    next_state_.push_back(arc.next);
    weight_.push_back(arc.weight);
    ++arc_count_.back();
  }
  // Target states are added only after all arcs are in place. For an arc from 0 to 5, adding state
  // 5 at once would make it the last state, and the arcs of state 1 would be counted there.
  for (const SortableArc& arc : arcs) AddStatesUpTo(arc.next);
  SortFinalStates();
  return true;
}

void WfstNetwork::AddStatesUpTo(unsigned long long state) {
  while (GetNumStates() <= state) {
    // A new state starts at the current end of the arc arrays, so the arcs appended next fall to
    // it.
    first_arc_.push_back(GetNumArcs());
    arc_count_.push_back(0);
  }
}

// Sorts an index list instead of the states, so that each weight stays with its state. The stable
// sort lets the first entry of a duplicate win: states 4, 2, 4 with weights 1.0, 0.5, 3.0 become
// 2, 4 with 0.5, 1.0.
void WfstNetwork::SortFinalStates() {
  std::vector<unsigned long long> order(final_state_.size());
  std::iota(order.begin(), order.end(), 0ULL);
  std::stable_sort(order.begin(), order.end(),
                   [this](unsigned long long a, unsigned long long b) { return final_state_[a] < final_state_[b]; });
  std::vector<unsigned long long> states;
  std::vector<double> weights;
  for (const unsigned long long i : order) {
    if (!states.empty() && states.back() == final_state_[i]) continue;
    states.push_back(final_state_[i]);
    weights.push_back(final_weight_[i]);
  }
  final_state_ = std::move(states);
  final_weight_ = std::move(weights);
}

bool WfstNetwork::IsFinalState(unsigned long long state) const {
  return std::binary_search(final_state_.begin(), final_state_.end(), state);
}

// A state that is not final also gives 0.0, the same as a final state without a weight; ask
// IsFinalState first, as WfstDecoder::Finish does.
double WfstNetwork::GetFinalWeight(unsigned long long state) const {
  const auto it = std::lower_bound(final_state_.begin(), final_state_.end(), state);
  if (it == final_state_.end() || *it != state) return 0.0;
  return final_weight_[it - final_state_.begin()];
}

IOutputStream& WfstNetwork::ToStream(IOutputStream& stream) const {
  const unsigned long long states = GetNumStates();
  const unsigned long long arcs = GetNumArcs();
  const unsigned long long finals = GetNumFinalStates();
  // The stream carries just three counts for eight arrays, so parallel arrays of different length
  // could not be read back.
  if (arc_count_.size() != states || output_.size() != arcs || next_state_.size() != arcs ||
      weight_.size() != arcs || final_weight_.size() != finals)
    throw StreamException("WfstNetwork::ToStream() Data is invalid.");
  if (states == 0 && arcs > 0) throw StreamException("WfstNetwork::ToStream() Invalid format.");
  stream << states << arcs << finals;
  // A network without states consists of the three counts alone.
  if (states == 0) return stream;
  // The arrays carry no labels here, so their order must match FromStream exactly.
  detail::WriteRawArray(stream, first_arc_);
  detail::WriteRawArray(stream, arc_count_);
  detail::WriteRawArray(stream, input_);
  detail::WriteRawArray(stream, output_);
  detail::WriteRawArray(stream, next_state_);
  detail::WriteRawArray(stream, weight_);
  detail::WriteRawArray(stream, final_state_);
  detail::WriteRawArray(stream, final_weight_);
  return stream;
}

IInputStream& WfstNetwork::FromStream(IInputStream& stream) {
  Clear();
  try {
    unsigned long long states = 0;
    unsigned long long arcs = 0;
    unsigned long long finals = 0;
    stream >> states >> arcs >> finals;
    if (states == 0 && arcs == 0) return stream;
    if (states == 0) throw StreamException("WfstNetwork::FromStream() Invalid format.");
    detail::ReadRawArray(stream, first_arc_, states);
    detail::ReadRawArray(stream, arc_count_, states);
    detail::ReadRawArray(stream, input_, arcs);
    detail::ReadRawArray(stream, output_, arcs);
    detail::ReadRawArray(stream, next_state_, arcs);
    detail::ReadRawArray(stream, weight_, arcs);
    detail::ReadRawArray(stream, final_state_, finals);
    detail::ReadRawArray(stream, final_weight_, finals);
    // Runs once all arrays are there, because its checks compare them with each other. A failure
    // ends in the handler below, which leaves the network empty.
    CheckStructure();
  } catch (...) {
    Clear();
    throw;
  }
  return stream;
}

void WfstNetwork::CheckStructure() const {
  const unsigned long long states = GetNumStates();
  const unsigned long long arcs = GetNumArcs();
  for (unsigned long long s = 0; s < states; ++s) {
    const unsigned long long first = first_arc_[s];
    // Written as a subtraction because first + count could overflow. With 10 arcs and first 8, a
    // count up to 2 passes; testing first > arcs beforehand keeps the difference from wrapping.
    if (first > arcs || arc_count_[s] > arcs - first)
      throw StreamException("WfstNetwork::FromStream() Arcs of state " + std::to_string(s) +
                            " lie beyond the " + std::to_string(arcs) + " arcs.");
    // Starts at the second arc, so a state with no arc or one arc has nothing to compare. Equal
    // inputs are allowed.
    for (unsigned long long a = first + 1; a < first + arc_count_[s]; ++a) {
      if (input_[a] < input_[a - 1])
        throw StreamException("WfstNetwork::FromStream() Arcs of state " + std::to_string(s) +
                              " are not sorted by input.");
    }
  }
  for (unsigned long long a = 0; a < arcs; ++a) {
    // The decoder indexes its per-state table with this number, so it must be below the state
    // count.
    if (next_state_[a] >= states)
      throw StreamException("WfstNetwork::FromStream() Arc " + std::to_string(a) + " leads to state " +
                            std::to_string(next_state_[a]) + " of " + std::to_string(states) + ".");
  }
  for (unsigned long long f = 1; f < final_state_.size(); ++f) {
    // Equal neighbours are refused too, in line with the list SortFinalStates leaves: ascending
    // and free of duplicates.
    if (final_state_[f] <= final_state_[f - 1])
      throw StreamException("WfstNetwork::FromStream() Final states are not in ascending order.");
  }
}

WfstArcList::WfstArcList(const WfstNetwork& network, unsigned long long state) : network_(network) {
  if (state >= network.GetNumStates())
    throw std::out_of_range("WfstArcList::WfstArcList() State " + std::to_string(state) + " is not in the " +
                            std::to_string(network.GetNumStates()) + " states.");
  first_ = network.first_arc_[state];
  count_ = network.arc_count_[state];
}

WfstArc WfstArcList::GetArc(unsigned long position) const {
  if (position >= count_)
    throw std::out_of_range("WfstArcList::GetArc() Position " + std::to_string(position) + " is not below " +
                            std::to_string(count_) + ".");
  // Positions count from the state's own first arc: with first_ 8, position 1 is arc 9 of the
  // network.
  return WfstArc(network_, first_ + position);
}

unsigned long WfstArcList::GetLowerBound(unsigned long symbol) const { return GetLowerBound(0, count_, symbol); }

unsigned long WfstArcList::GetUpperBound(unsigned long symbol) const { return GetUpperBound(0, count_, symbol); }

namespace {

// The epsilon rule of both bound searches: a search for epsilon that ends at `first` finds the state's
// epsilon arcs there, or none.
unsigned long EpsilonRule(unsigned long result, unsigned long first, unsigned long end, unsigned long symbol,
                          unsigned long long first_input) {
  // For inputs 4 and 7, an epsilon search that stops at 0 meets input 4 and returns the end, 2, so
  // a loop over epsilon arcs has nothing to visit. Other symbols keep the plain search result.
  if (result != first || symbol != IStringIdMapper::INVALID_ID) return result;
  return first_input == IStringIdMapper::INVALID_ID ? first : end;
}

}  // namespace

// Bounds and result are positions within the state, not in the whole network. A symbol without an
// arc yields the place where it would be inserted, so callers must still compare the input there.
unsigned long WfstArcList::GetLowerBound(unsigned long first, unsigned long end, unsigned long symbol) const {
  if (end < first)
    throw std::invalid_argument("WfstArcList::GetLowerBound() Begin index is larger than end index.");
  // An empty range returns here, since the epsilon rule reads the input at `first`.
  if (first == end) return first;
  if (end > count_) throw std::out_of_range("WfstArcList::GetLowerBound() End index is beyond the arcs.");
  const auto begin = network_.input_.begin() + first_;
  const unsigned long result = std::lower_bound(begin + first, begin + end, symbol) - begin;
  return EpsilonRule(result, first, end, symbol, begin[first]);
}

// Gives the position behind the last arc with the symbol: inputs 1, 3, 3, 5 and symbol 3 give 3,
// where the lower bound is 1. Without epsilon arcs, both searches for epsilon return `end`, which
// makes an empty span.
unsigned long WfstArcList::GetUpperBound(unsigned long first, unsigned long end, unsigned long symbol) const {
  if (end < first)
    throw std::invalid_argument("WfstArcList::GetUpperBound() Begin index is larger than end index.");
  if (first == end) return first;
  if (end > count_) throw std::out_of_range("WfstArcList::GetUpperBound() End index is beyond the arcs.");
  const auto begin = network_.input_.begin() + first_;
  const unsigned long result = std::upper_bound(begin + first, begin + end, symbol) - begin;
  return EpsilonRule(result, first, end, symbol, begin[first]);
}

}  // namespace dwsinger2
