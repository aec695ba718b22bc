#include "plugin/processor/plugin_document_controller.h"

namespace {

dwara::ARAFactory MakeFactory() {
  dwara::ARAFactory factory;
  factory.structSize = dwara::ARA_FACTORY_STRUCT_SIZE;
  factory.lowestSupportedApiGeneration = 3;
  factory.highestSupportedApiGeneration = 5;
  factory.factoryID = "com.Duskwell.Cantorel.factory";
  factory.plugInName = "Arvelle Song Editor";
  factory.manufacturerName = "Duskwell";
  factory.informationURL = DW_PLUGIN_INFORMATION_URL;
  factory.version = "1.12.2.1";
  factory.documentArchiveID = "com.Duskwell.Cantorel.aradocumentarchive.1.12.2.1";
  factory.initializeARA = dwara::InitializeARA;
  factory.uninitializeARA = dwara::UninitializeARA;
  factory.createDocumentController = dwara::CreateDocumentController<PluginDocumentControllerSpecialisation>;
  return factory;
}

}  // namespace

const dwara::ARAFactory* createARAFactory() {
  static const dwara::ARAFactory factory = MakeFactory();
  return &factory;
}
