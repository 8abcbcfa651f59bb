// The "ImageWrapper" module: makes image wrappers for the picture formats it knows (PNG and JPEG
// on libpng and libjpeg-turbo, BMP read-only). Safe to use from any thread; each wrapper belongs to
// the thread that uses it.
#pragma once

#include "IImageWrapper.h"
#include "Modules/ModuleInterface.h"

class IImageWrapperModule : public IModuleInterface
{
public:
  // The module, loaded through the module manager when it was not yet (what
  // FModuleManager::LoadModuleChecked<IImageWrapperModule>("ImageWrapper") returns).
  static IImageWrapperModule& Get();

  // A new, empty wrapper for InFormat; null for a format the module has no wrapper for.
  IImageWrapperPtr CreateImageWrapper(const EImageFormat::Type InFormat) const;
};
