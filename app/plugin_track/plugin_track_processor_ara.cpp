/*
 * Passes content changes of a musical context to `context_` and tempo requests to `follower_`,
 * ignoring the update scopes.
 */
#include "app/plugin_track/plugin_track_processor.h"

void PluginTrackProcessor::doUpdateMusicalContextContent(dwara::ARAMusicalContext* context,
                                                          dwara::ARAContentUpdateScopes) {
  context_.ContentChanged(context);
}

void PluginTrackProcessor::UpdateTempo() { follower_.UpdateTempo(); }
