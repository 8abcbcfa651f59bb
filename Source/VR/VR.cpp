// Registration of the game module: the primary game module "VR" on the default game-module
// implementation, linked statically into the program.
#include "VR.h"

#include "Modules/ModuleManager.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, VR, "VR");
