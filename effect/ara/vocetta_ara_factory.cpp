#include <iterator>

#include "effect/ara/vocetta_audio_processor.h"
#include "effect/ara/vocetta_document_controller.h"

namespace {

// Tempo entries and bar signatures, in the host's content-type numbers.
constexpr int ANALYSABLE_CONTENT_TYPES[] = {20, 21};

dwara::ARAFactory MakeFactory() {
  dwara::ARAFactory factory;
  factory.structSize = dwara::ARA_FACTORY_STRUCT_SIZE;
  factory.lowestSupportedApiGeneration = 3;
  factory.highestSupportedApiGeneration = 5;
  factory.factoryID = "com.Duskwell.Vocetta.factory";
  factory.plugInName = VocettaAudioProcessor::NAME;
  factory.manufacturerName = "Duskwell";
  factory.informationURL = DW_PLUGIN_INFORMATION_URL;
  factory.version = "1.12.2.1";
  factory.documentArchiveID = "com.Duskwell.Vocetta.aradocumentarchive.1.12.2.1";
  factory.analyzeableContentTypesCount = std::size(ANALYSABLE_CONTENT_TYPES);
  factory.analyzeableContentTypes = ANALYSABLE_CONTENT_TYPES;
  factory.initializeARA = dwara::InitializeARA;
  factory.uninitializeARA = dwara::UninitializeARA;
  factory.createDocumentController = dwara::CreateDocumentController<VocettaDocumentController>;
  return factory;
}

}  // namespace

namespace vocetta {

const dwara::ARAFactory* createARAFactory() {
  static const dwara::ARAFactory factory = MakeFactory();
  return &factory;
}

}  // namespace vocetta
