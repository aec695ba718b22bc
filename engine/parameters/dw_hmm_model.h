#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_hmm_question_table.h"
#include "engine/parameters/dw_hmm_tree.h"
#include "engine/parameters/dw_pdf_info.h"
#include "engine/parameters/dw_stream_position.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// One set of decision trees with their Gaussian PDFs: a stream's model, a duration model or an
// available-range model. A PDF is P = 2·L·W + M floats (means, variances, and on a multi-space stream
// the voiced weight); the PDFs of all trees lie back to back.
class HmmModel : public IPdfSelector, public IStreamable {
 public:
  // The pool must outlive the model.
  explicit HmmModel(LabelPatternPool& pool) : pool_(pool), questions_(pool) {}

  // Reads the tree region (none when its begin is not below its end) and the PDF region, both absolute
  // ranges of the file. False for L or W of 0, a PDF size beyond 32 bits, a region the file does not
  // hold, trees that do not load, or trees that lead outside their PDFs; the model is then cleared.
  // A PDF region shorter than its counts announce throws StreamException "Failed to load voice file.".
  bool Load(IInputRandomAccessStream& file, bool enciphered, const StreamPosition& pdf, const StreamPosition& tree,
            unsigned long vector_length, unsigned long windows, bool msd);
  // The questions and trees of a tree region; false (model cleared) on the first that fails.
  bool LoadTree(IInputStream& text);
  // One PDF count per tree (one when there are no trees), then the PDFs, from a region of `length`
  // bytes. Throws StreamException "Failed to load voice file." when the region holds fewer.
  void LoadPdf(IInputStream& bytes, std::uint64_t length, unsigned long vector_length, unsigned long windows,
               bool msd);

  // The PDF of the first tree that serves the info's state and context (tree 0 when none does), or null
  // when there is none.
  const float* Select(const PdfInfo& info) const override;
  // The first tree that serves the state and context; 0 when none does.
  unsigned long GetTreeIndex(unsigned long state, const AnalyzedContext& context) const;
  // That tree's leaf for the context; 0 for index 0 of a model without trees. Throws std::out_of_range
  // for an index at or past the number of trees.
  unsigned long GetPdfIndex(unsigned long tree_index, const AnalyzedContext& context) const;
  // Whether every tree leads to PDFs of its own for every context.
  bool CheckTrees() const;
  void Clear();

  std::uint32_t GetVectorLength() const { return vector_length_; }
  std::uint32_t GetNumWindows() const { return windows_; }
  bool IsMsd() const { return msd_; }
  std::uint32_t GetPdfSize() const { return pdf_size_; }
  // PDFs of all trees.
  std::uint64_t GetNumPdfs() const { return pdf_size_ == 0 ? 0 : pdfs_.size() / pdf_size_; }
  // PDFs of tree `tree`; 0 for a tree the model does not hold.
  std::uint64_t GetNumPdfs(size_t tree) const;
  const std::vector<float>& GetPdfs() const { return pdfs_; }
  const std::vector<std::uint32_t>& GetFirstPdfs() const { return first_pdfs_; }
  size_t GetNumTrees() const { return trees_.size(); }
  const HmmTree& GetTree(size_t index) const { return *trees_.at(index); }
  const HmmQuestionTable& GetQuestions() const { return questions_; }

  // L, W, M, the counts of floats, first-PDF entries and trees, the floats, the first-PDF entries, the
  // questions and the trees. Reading refuses a model whose trees would lead outside its PDFs.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  bool SetLayout(unsigned long vector_length, unsigned long windows, bool msd);

  LabelPatternPool& pool_;
  std::uint32_t vector_length_ = 0;
  std::uint32_t windows_ = 0;
  bool msd_ = false;
  std::uint32_t pdf_size_ = 0;
  std::vector<float> pdfs_;
  std::vector<std::uint32_t> first_pdfs_;  // per tree: the PDFs of all earlier trees
  HmmQuestionTable questions_;
  std::vector<std::unique_ptr<HmmTree>> trees_;
};

// How a key of a voice's positions table stands: absent, with exactly one range (copied to `range`), or
// with another number of ranges.
enum class HmmRangeLookup { ABSENT, ONE, MALFORMED };
HmmRangeLookup FindSingleRange(const std::map<std::string, std::vector<StreamPosition>>& positions,
                               const std::string& key, StreamPosition& range);

}  // namespace dwsinger2
