/*
 * Forwards a changed ARA musical context to context_, whatever the update scopes, and tempo
 * updates to follower_.
 */
#include "plugin/processor/singer_plugin_processor.h"

void SingerPluginProcessor::doUpdateMusicalContextContent(dwara::ARAMusicalContext* context,
                                                          dwara::ARAContentUpdateScopes) {
  context_.ContentChanged(context);
}

void SingerPluginProcessor::UpdateTempo() { follower_.UpdateTempo(); }
