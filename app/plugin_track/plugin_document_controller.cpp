/*
 * Fills the ARA factory record that a host reads to learn the plug-in's identity and to create
 * document controllers. The identifiers and the plug-in name come from the caller, the rest is
 * common to the plug-ins that use it.
 */
#include "app/plugin_track/plugin_document_controller.h"

dwara::ARAFactory MakePluginARAFactory(const char* factoryID, const char* plugInName, const char* documentArchiveID) {
  dwara::ARAFactory factory;
  factory.structSize = dwara::ARA_FACTORY_STRUCT_SIZE;
  factory.lowestSupportedApiGeneration = 3;
  factory.highestSupportedApiGeneration = 5;
  factory.factoryID = factoryID;
  factory.plugInName = plugInName;
  factory.manufacturerName = "Duskwell";
  factory.informationURL = DW_PLUGIN_INFORMATION_URL;
  factory.version = "1.12.2.1";
  factory.documentArchiveID = documentArchiveID;
  factory.initializeARA = dwara::InitializeARA;
  factory.uninitializeARA = dwara::UninitializeARA;
  factory.createDocumentController = dwara::CreateDocumentController<PluginDocumentControllerSpecialisation>;
  return factory;
}

namespace cantorel {

const dwara::ARAFactory* createARAFactory() {
  // The record is static, so the returned pointer stays valid after the call and repeated calls
  // give the same address.
  static const dwara::ARAFactory factory =
      MakePluginARAFactory("com.Duskwell.Cantorel.factory", "Arvelle Song Editor",
                           "com.Duskwell.Cantorel.aradocumentarchive.1.12.2.1");
  return &factory;
}

}  // namespace cantorel
