// Registration of the "WebBrowser" module with the module manager; the module has no start-up or
// shut-down work of its own.
#include "Modules/ModuleManager.h"

IMPLEMENT_MODULE(FDefaultModuleImpl, WebBrowser)
