#include "engine/foundation/crf/dw_crf_tagger.h"

#include <algorithm>

namespace dwsinger2::crf {

namespace {

// How far a template may look before or after the current token.
constexpr long long MAX_CONTEXT = 8;
// Scores of partial paths start below every reachable score.
constexpr double NO_SCORE = -1e37;

// Reads the digits at `p` into `value`; false when there are none or the number exceeds `limit`.
bool ReadNumber(const std::string& text, size_t& p, long long limit, long long& value) {
  const size_t start = p;
  value = 0;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
    value = value * 10 + (text[p] - '0');
    if (value > limit) return false;
    ++p;
  }
  return p > start;
}

}  // namespace

void Tagger::Clear() {
  tokens_.clear();
  best_.clear();
}

bool Tagger::Add(unsigned long size, const char* const* columns) {
  if (size < model_.GetColumnCount()) {
    error_ = "# x is small: size=" + std::to_string(size) + " xsize=" + std::to_string(model_.GetColumnCount());
    return false;
  }
  tokens_.emplace_back(columns, columns + size);
  return true;
}

bool Tagger::ApplyTemplate(const std::string& templ, unsigned long position, std::string& feature) const {
  feature.clear();
  for (size_t p = 0; p < templ.size(); ++p) {
    if (templ[p] != '%') {
      feature += templ[p];
      continue;
    }
    // %x[row,col]
    if (templ.compare(p, 3, "%x[") != 0) return false;
    p += 3;
    long long sign = 1;
    if (p < templ.size() && templ[p] == '-') {
      sign = -1;
      ++p;
    }
    long long row = 0;
    long long column = 0;
    if (!ReadNumber(templ, p, MAX_CONTEXT, row) || p >= templ.size() || templ[p++] != ',') return false;
    if (!ReadNumber(templ, p, model_.GetColumnCount() - 1LL, column)) return false;
    if (p >= templ.size() || templ[p] != ']') return false;
    const long long index = static_cast<long long>(position) + sign * row;
    const long long size = static_cast<long long>(tokens_.size());
    if (index < 0) {
      feature += "_B-" + std::to_string(-index);
    } else if (index >= size) {
      feature += "_B+" + std::to_string(index - size + 1);
    } else {
      feature += tokens_[index][column];
    }
  }
  return true;
}

bool Tagger::AddFeatureCosts(const std::vector<std::string>& templates, unsigned long position,
                             unsigned long span, std::vector<double>& costs) {
  const std::vector<float>& weights = model_.GetWeights();
  std::string feature;
  for (const std::string& templ : templates) {
    if (!ApplyTemplate(templ, position, feature)) {
      error_ = "format error: " + templ;
      return false;
    }
    const long long id = model_.GetFeatureIndex().Find(feature);
    if (id < 0) continue;
    if (static_cast<unsigned long long>(id) + span > weights.size()) {
      error_ = "feature id " + std::to_string(id) + " lies beyond the " + std::to_string(weights.size()) +
               " weights";
      return false;
    }
    for (unsigned long k = 0; k < span; ++k) costs[k] += weights[id + k];
  }
  return true;
}

bool Tagger::Parse() {
  best_.clear();
  const unsigned long n = tokens_.size();
  if (n == 0) return true;
  const unsigned long labels = model_.GetLabels().size();

  // score[i * labels + y]: the best score of a path over tokens 0..i that ends in label y; from[...]: the
  // label of token i - 1 on that path.
  std::vector<double> score(n * labels, 0.0);
  std::vector<unsigned long> from(n * labels, 0);
  std::vector<double> unigram(labels);
  std::vector<double> bigram(labels * labels);
  for (unsigned long i = 0; i < n; ++i) {
    std::fill(unigram.begin(), unigram.end(), 0.0);
    if (!AddFeatureCosts(model_.GetUnigramTemplates(), i, labels, unigram)) return false;
    if (i == 0) {
      std::copy(unigram.begin(), unigram.end(), score.begin());
      continue;
    }
    std::fill(bigram.begin(), bigram.end(), 0.0);
    if (!AddFeatureCosts(model_.GetBigramTemplates(), i, labels * labels, bigram)) return false;
    for (unsigned long y = 0; y < labels; ++y) {
      double best = NO_SCORE;
      for (unsigned long previous = 0; previous < labels; ++previous) {
        const double candidate = score[(i - 1) * labels + previous] + bigram[previous * labels + y];
        if (candidate > best) {
          best = candidate;
          from[i * labels + y] = previous;
        }
      }
      score[i * labels + y] = best + unigram[y];
    }
  }

  unsigned long last = 0;
  for (unsigned long y = 1; y < labels; ++y)
    if (score[(n - 1) * labels + y] > score[(n - 1) * labels + last]) last = y;
  best_.resize(n);
  for (unsigned long i = n; i > 0; --i) {
    best_[i - 1] = last;
    last = from[(i - 1) * labels + last];
  }
  return true;
}

}  // namespace dwsinger2::crf
