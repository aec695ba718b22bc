/*
 * Builds, checks and reads key-signature marks; MarkTrack stores and edits them and asks
 * CreateDefaultMark for the mark that follows a clear.
 */
#include "app/document/key_track.h"

#include <algorithm>

#include "app/document/singer_tags.h"

// Clear has to run here, not in a base constructor, because it calls this class's
// CreateDefaultMark.
KeyTrack::KeyTrack() : MarkTrack(TAG_SCORE) { Clear(nullptr); }

juce::ValueTree KeyTrack::CreateKeyMark(int clock, unsigned long mode, int fifths) {
  juce::ValueTree mark(TAG_KEY);
  mark.setProperty(ATTRIBUTE_CLOCK, std::max(clock, 0), nullptr);
  mark.setProperty(ATTRIBUTE_FIFTHS, fifths, nullptr);
  mark.setProperty(ATTRIBUTE_MODE, static_cast<int>(mode), nullptr);
  return mark;
}

bool KeyTrack::IsValidEvent(const juce::ValueTree& event) const {
  return HasExactly(event, TAG_KEY, {ATTRIBUTE_CLOCK, ATTRIBUTE_FIFTHS, ATTRIBUTE_MODE}) &&
         event[ATTRIBUTE_CLOCK].isInt() && event[ATTRIBUTE_FIFTHS].isInt() && event[ATTRIBUTE_MODE].isInt();
}

juce::ValueTree KeyTrack::CreateDefaultMark() const { return CreateKeyMark(0, 0, 0); }

bool KeyTrack::GetKeySignature(int index, int& clock, unsigned long& mode, int& fifths) const {
  const int count = events_.getNumChildren();
  if (count == 0) {
    clock = 0;
    mode = 0;
    fifths = 0;
    return false;
  }
  // The empty case has returned by now, since clamp needs an upper bound of at least 0. With three
  // marks, index 5 reads mark 2 and returns false.
  const juce::ValueTree mark = events_.getChild(std::clamp(index, 0, count - 1));
  clock = mark[ATTRIBUTE_CLOCK];
  // var has no conversion to unsigned long, so the value passes through int.
  mode = static_cast<unsigned long>(static_cast<int>(mark[ATTRIBUTE_MODE]));
  fifths = mark[ATTRIBUTE_FIFTHS];
  return IsIndexInRange(index);
}
