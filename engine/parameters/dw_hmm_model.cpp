/*
 * Loads decision trees and their PDF tables from a voice file or a binary stream and finds the PDF
 * for a state and context. Trees are read first, because the PDF region opens with one count per
 * tree. The counts become start offsets into a single float array, and selection adds the leaf
 * number a tree returns to that tree's offset. Both ways of loading end in the same consistency
 * check, on which later selection relies.
 */
#include "engine/parameters/dw_hmm_model.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/parameters/dw_hmm_region.h"

namespace dwsinger2 {

namespace {

const char* const SHORT_PDF_REGION = "Failed to load voice file.";

// The HTS state number of a tree header "{patterns}[s]"; false for a token that is no header.
bool TreeHeaderState(const std::string& token, unsigned long& state) {
  const size_t open = token.find('[');
  if (open == std::string::npos) return false;
  const size_t close = token.find(']', open + 1);
  if (close == std::string::npos) return false;
  state = FromStr<unsigned long>(token.substr(open + 1, close - open - 1));
  return true;
}

}  // namespace

// A stream with vector length 25, 3 windows and a voiced weight gets 2 x 75 + 1 = 151 floats per
// PDF. Both factors are held to 32 bits so that their 64-bit product cannot wrap, and the fields
// are written only once every limit has been passed.
bool HmmModel::SetLayout(unsigned long vector_length, unsigned long windows, bool msd) {
  constexpr std::uint64_t LIMIT = std::numeric_limits<std::uint32_t>::max();
  if (vector_length > LIMIT || windows > LIMIT) return false;
  const std::uint64_t means = std::uint64_t{vector_length} * windows;
  // Leaves room for doubling and for the extra weight within 32 bits.
  if (means > (LIMIT - 1) / 2) return false;
  vector_length_ = static_cast<std::uint32_t>(vector_length);
  windows_ = static_cast<std::uint32_t>(windows);
  msd_ = msd;
  pdf_size_ = static_cast<std::uint32_t>(2 * means + (msd ? 1 : 0));
  return true;
}

void HmmModel::Clear() {
  vector_length_ = 0;
  windows_ = 0;
  msd_ = false;
  pdf_size_ = 0;
  pdfs_.clear();
  first_pdfs_.clear();
  questions_.Clear();
  trees_.clear();
}

bool HmmModel::Load(IInputRandomAccessStream& file, bool enciphered, const StreamPosition& pdf,
                    const StreamPosition& tree, unsigned long vector_length, unsigned long windows, bool msd) {
  if (vector_length == 0 || windows == 0) return false;
  Clear();
  MemoryStream region;
  // The order matters: LoadPdf takes the number of counts from trees_, and region is reused, so it
  // must hold the PDF bytes when the chain ends.
  const bool loaded = SetLayout(vector_length, windows, msd) &&
                      (tree.begin >= tree.end || (ReadHmmRegion(file, enciphered, tree, region) && LoadTree(region))) &&
                      ReadHmmRegion(file, enciphered, pdf, region);
  if (!loaded) {
    Clear();
    return false;
  }
  LoadPdf(region, region.GetBuffer().size(), vector_length, windows, msd);
  if (!CheckTrees()) {
    Clear();
    return false;
  }
  return true;
}

bool HmmModel::LoadTree(IInputStream& text) {
  StreamTokenizer tokenizer(text);
  unsigned long state = 0;
  while (tokenizer.NextToken()) {
    const std::string token = tokenizer.GetToken();
    bool loaded = true;
    if (token == "QS") {
      // Tokens that are neither a question nor a tree header with a non-zero state are passed over
      // without an error.
      std::string name;
      loaded = questions_.LoadQuestion(text, name);
    } else if (TreeHeaderState(token, state) && state != 0) {
      auto tree = std::make_unique<HmmTree>(pool_, questions_);
      loaded = tree->Load(token, text);
      // HTS numbers emitting states from 2, while the engine counts from 0, so a header ending in
      // "[2]" serves state 0.
      tree->SetState(state - 2);
      trees_.push_back(std::move(tree));
    }
    if (!loaded) {
      Clear();
      return false;
    }
  }
  return true;
}

// The trees must already be in place. With two trees, counts 3 and 2 and 151 floats per PDF, the
// offsets become 0 and 3, the total 5, and the region must hold 8 + 5 x 151 x 4 = 3028 bytes.
void HmmModel::LoadPdf(IInputStream& bytes, std::uint64_t length, unsigned long vector_length, unsigned long windows,
                       bool msd) {
  pdfs_.clear();
  first_pdfs_.clear();
  if (!SetLayout(vector_length, windows, msd)) throw StreamException(SHORT_PDF_REGION);
  const std::uint64_t tree_count = std::max<std::uint64_t>(1, trees_.size());
  // Also keeps the subtraction of the count bytes further down from going below zero.
  if (length / 4 < tree_count) throw StreamException(SHORT_PDF_REGION);
  try {
    const std::vector<std::uint32_t> counts = ReadArray<std::uint32_t>(bytes, tree_count);
    std::uint64_t total = 0;
    for (const std::uint32_t count : counts) {
      first_pdfs_.push_back(static_cast<std::uint32_t>(total));
      total += count;
      // Offsets are stored in 32 bits; stopping here means the cast in the next turn loses
      // nothing.
      if (total > std::numeric_limits<std::uint32_t>::max()) throw StreamException(SHORT_PDF_REGION);
    }
    // The counts are checked against the region before anything is sized by them.
    const std::uint64_t floats_available = (length - 4 * tree_count) / 4;
    // Dividing the available floats, rather than multiplying the total, keeps the comparison free
    // of overflow.
    if (pdf_size_ == 0 || total > floats_available / pdf_size_) throw StreamException(SHORT_PDF_REGION);
    pdfs_ = ReadArray<float>(bytes, total * pdf_size_);
  } catch (const StreamException&) {
    // Empties both tables together, so no offsets remain without their PDFs, and gives read errors
    // the same message as a bad count.
    pdfs_.clear();
    first_pdfs_.clear();
    throw StreamException(SHORT_PDF_REGION);
  }
}

std::uint64_t HmmModel::GetNumPdfs(size_t tree) const {
  if (tree >= first_pdfs_.size()) return 0;
  // The next tree's offset ends this tree's share, and the total ends the last one's. Offsets 0
  // and 3 with 5 PDFs give 3 and 2; a falling offset yields 0 instead of wrapping.
  const std::uint64_t next = tree + 1 < first_pdfs_.size() ? first_pdfs_[tree + 1] : GetNumPdfs();
  return next > first_pdfs_[tree] ? next - first_pdfs_[tree] : 0;
}

// The offsets must start at 0, never fall and stay within the total, with one entry even when
// there are no trees. Only then does each tree's own share mean anything to its Check.
bool HmmModel::CheckTrees() const {
  if (first_pdfs_.size() != std::max<size_t>(1, trees_.size())) return false;
  for (size_t t = 0; t < first_pdfs_.size(); ++t) {
    const std::uint64_t next = t + 1 < first_pdfs_.size() ? first_pdfs_[t + 1] : GetNumPdfs();
    if (first_pdfs_[t] > next || (t == 0 && first_pdfs_[0] != 0)) return false;
  }
  for (size_t t = 0; t < trees_.size(); ++t) {
    if (!trees_[t]->Check(GetNumPdfs(t))) return false;
  }
  return true;
}

// Load order decides when several trees serve the same state and context.
unsigned long HmmModel::GetTreeIndex(unsigned long state, const AnalyzedContext& context) const {
  for (size_t t = 0; t < trees_.size(); ++t) {
    if (trees_[t]->Serves(state, context)) return t;
  }
  return 0;
}

unsigned long HmmModel::GetPdfIndex(unsigned long tree_index, const AnalyzedContext& context) const {
  // Without trees the model has a single PDF group, and its first PDF serves every context.
  if (trees_.empty() && tree_index == 0) return 0;
  if (tree_index >= trees_.size()) throw std::out_of_range("SymthModel::GetPdfIndex() Tree index is out of range.");
  return trees_[tree_index]->SearchNode(context);
}

// With offset 3 and leaf 1 the index is 4, so at 151 floats per PDF the result points at float
// 604. The pointer leads into pdfs_ and is good only until the model is cleared or loaded again.
// The first test also keeps an empty offset table from being indexed.
const float* HmmModel::Select(const PdfInfo& info) const {
  if (first_pdfs_.empty() || pdf_size_ == 0) return nullptr;
  const unsigned long tree = GetTreeIndex(info.state, info.context);
  const std::uint64_t index = std::uint64_t{first_pdfs_[tree]} + GetPdfIndex(tree, info.context);
  if (index >= GetNumPdfs()) return nullptr;
  return pdfs_.data() + index * pdf_size_;
}

IInputStream& HmmModel::FromStream(IInputStream& stream) {
  Clear();
  std::uint32_t vector_length = 0;
  std::uint32_t windows = 0;
  std::uint8_t msd = 0;
  std::uint32_t float_count = 0;
  std::uint32_t first_count = 0;
  std::uint32_t tree_count = 0;
  stream >> vector_length >> windows >> msd >> float_count >> first_count >> tree_count;
  std::vector<float> pdfs = ReadArray<float>(stream, float_count);
  std::vector<std::uint32_t> first_pdfs = ReadArray<std::uint32_t>(stream, first_count);
  stream >> questions_;
  // Trees are created as they arrive, so a corrupt count fails at the stream's end.
  for (std::uint32_t t = 0; t < tree_count; ++t) {
    auto tree = std::make_unique<HmmTree>(pool_, questions_);
    stream >> *tree;
    trees_.push_back(std::move(tree));
  }
  // A cleared model is written with no offsets at all, which CheckTrees would reject, so it has to
  // be let through separately.
  const bool empty = float_count == 0 && first_count == 0 && tree_count == 0;
  // The PDF size is derived again from the layout, and the floats must make up whole PDFs; the
  // zero test avoids a division by zero for an empty model.
  const bool layout = SetLayout(vector_length, windows, msd != 0) && (pdf_size_ == 0 || float_count % pdf_size_ == 0);
  pdfs_ = std::move(pdfs);
  first_pdfs_ = std::move(first_pdfs);
  if (!layout || (!empty && !CheckTrees())) {
    Clear();
    throw StreamException("Failed to load HMM model: its PDF table and trees do not agree");
  }
  return stream;
}

// Writes all counts ahead of the arrays, since FromStream needs them to size its reads. The PDF
// size is left out because it follows from the layout fields.
IOutputStream& HmmModel::ToStream(IOutputStream& stream) const {
  stream << vector_length_ << windows_ << static_cast<std::uint8_t>(msd_ ? 1 : 0)
         << static_cast<std::uint32_t>(pdfs_.size()) << static_cast<std::uint32_t>(first_pdfs_.size())
         << static_cast<std::uint32_t>(trees_.size());
  WriteArray(stream, pdfs_);
  WriteArray(stream, first_pdfs_);
  stream << questions_;
  for (const auto& tree : trees_) stream << *tree;
  return stream;
}

// Writes range only for ONE; in the other cases the caller's value stays as it was.
HmmRangeLookup FindSingleRange(const std::map<std::string, std::vector<StreamPosition>>& positions,
                               const std::string& key, StreamPosition& range) {
  const auto found = positions.find(key);
  if (found == positions.end()) return HmmRangeLookup::ABSENT;
  if (found->second.size() != 1) return HmmRangeLookup::MALFORMED;
  range = found->second.front();
  return HmmRangeLookup::ONE;
}

}  // namespace dwsinger2
