#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Moves the timeline's horizontal scroll bar (visible and total ranges in seconds) for a new play position.
// Near the end of the scrollable range the range grows by one visible width. With `centre` the play position
// is kept in the middle of the view; otherwise the view pages to it once it leaves the visible range. The bar
// tells its listeners asynchronously when the view moved.
void FollowPlayPosition(juce::ScrollBar& bar, double seconds, bool centre);
