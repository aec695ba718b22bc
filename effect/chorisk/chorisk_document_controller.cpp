/*
 * Gives the host the effect's ARA factory record and, through the controller named in it, the
 * playback renderers. The record starts from the shared plug-in factory and is then given this
 * effect's content types and controller.
 */
#include "effect/chorisk/chorisk_document_controller.h"

#include <array>

#include "effect/chorisk/chorisk_processor.h"
#include "effect/chorisk/plugin_playback_renderer.h"

std::unique_ptr<dwara::ARAPlaybackRenderer> ChoriskDocumentControllerSpecialisation::doCreatePlaybackRenderer() {
  return std::make_unique<PluginPlaybackRenderer>();
}

namespace chorisk {
namespace {

// The host may analyse tempo entries and bar signatures for the effect.
constexpr std::array<int, 2> CONTENT_TYPES{20, 21};

dwara::ARAFactory MakeFactory() {
  dwara::ARAFactory factory = MakePluginARAFactory("com.Duskwell.Chorisk.factory", ChoriskProcessor::NAME,
                                                   "com.Duskwell.Chorisk.aradocumentarchive.1.12.2.1");
  factory.analyzeableContentTypesCount = CONTENT_TYPES.size();
  // The record keeps a pointer, not a copy; the array has static storage, so it stays valid for
  // every copy of the record.
  factory.analyzeableContentTypes = CONTENT_TYPES.data();
  factory.createDocumentController = dwara::CreateDocumentController<ChoriskDocumentControllerSpecialisation>;
  return factory;
}

}  // namespace

const dwara::ARAFactory* createARAFactory() {
  static const dwara::ARAFactory factory = MakeFactory();
  // The address is the same on each call and stays valid until the program ends.
  return &factory;
}

}  // namespace chorisk
