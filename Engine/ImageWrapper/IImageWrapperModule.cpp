/*
 * Registers the module under the name ImageWrapper, which Get must pass unchanged to the module
 * manager to find it, and picks the concrete wrapper class for a format; callers see only the
 * shared IImageWrapper pointer.
 */
#include "IImageWrapperModule.h"

#include "Formats/BmpImageWrapper.h"
#include "Formats/JpegImageWrapper.h"
#include "Formats/PngImageWrapper.h"
#include "Modules/ModuleManager.h"

IMPLEMENT_MODULE(IImageWrapperModule, ImageWrapper)

IImageWrapperModule& IImageWrapperModule::Get()
{
  return FModuleManager::LoadModuleChecked<IImageWrapperModule>(TEXT("ImageWrapper"));
}

IImageWrapperPtr IImageWrapperModule::CreateImageWrapper(const EImageFormat::Type InFormat) const
{
  switch (InFormat)
  {
  case EImageFormat::PNG:
    return MakeShared<FPngImageWrapper>();
  case EImageFormat::JPEG:
    return MakeShared<FJpegImageWrapper>();
  case EImageFormat::BMP:
    return MakeShared<FBmpImageWrapper>();
  default:
    return nullptr;
  }
}
