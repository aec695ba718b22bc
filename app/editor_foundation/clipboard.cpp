/*
 * Keeps one clip as a tree that carries the source id and at most one child, with the curve data
 * in a map beside it. The content is copied on the way in and out, because juce::ValueTree handles
 * share their data and a later edit would otherwise reach the clip.
 */
#include "app/editor_foundation/clipboard.h"

#include "app/document/singer_tags.h"

void Clipboard::Set(int sourceId, const juce::ValueTree& tree, const std::map<int, std::vector<double>>& curves) {
  clip_ = juce::ValueTree(TAG_CLIPBOARD);
  curves_.clear();
  clip_.setProperty(CLIPPED_SOURCE_NAME, sourceId, nullptr);
  // A clip made only of curves has no child, which Get turns back into an invalid tree.
  if (tree.isValid()) clip_.appendChild(tree.createCopy(), nullptr);
  curves_ = curves;
}

void Clipboard::Get(int& sourceId, juce::ValueTree& tree, std::map<int, std::vector<double>>& curves) const {
  if (!clip_.isValid()) return;
  sourceId = ClippedSource();
  tree = clip_.getNumChildren() > 0 ? clip_.getChild(0).createCopy() : juce::ValueTree();
  curves = curves_;
}

bool Clipboard::IsClipped(int sourceId) const { return clip_.isValid() && ClippedSource() == sourceId; }

bool Clipboard::IsMarkClipped() const { return IsClipped(10) || IsClipped(11) || IsClipped(12) || IsClipped(13); }

int Clipboard::ClippedSource() const { return clip_.getProperty(CLIPPED_SOURCE_NAME, -1); }
