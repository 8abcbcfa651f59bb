#include "SlateFontService.h"

#include "Containers/StringConv.h"
#include "Logging/LogMacros.h"
#include "Misc/Paths.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogSlateFont, Log, All);

namespace
{
struct FFace
{
  FT_Face Face = nullptr;
  hb_font_t* Font = nullptr;
  int32 PixelSize = 0;
};

/** A rendered glyph's bitmap placement relative to its pen on the baseline (x right, y up). */
struct FInkBox
{
  int32 Left = 0;
  int32 Top = 0;
  int32 Width = 0;
  int32 Height = 0;
};

bool LoadRenderedGlyph(FT_Face Face, uint32 GlyphIndex)
{
  return FT_Load_Glyph(Face, GlyphIndex, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}
}  // namespace

struct FSlateFontService::FImpl
{
  FT_Library Library = nullptr;
  /** File -> face id; -1 for a file that did not load. */
  std::map<std::string, int32> FaceIds;
  /** Per face id: its file, and a face object per pixel size. */
  std::vector<std::string> Files;
  std::map<std::pair<int32, int32>, FFace> Faces;
  std::map<std::tuple<std::u16string, std::string, int32>, FShapedText> Runs;
  /** Per face id, pixel size and glyph: where its rendered bitmap lies (empty for no bitmap). */
  std::map<std::tuple<int32, int32, uint32>, FInkBox> InkBoxes;
  std::set<std::string> Warned;
  int32 ShapeCount = 0;
  mutable std::recursive_mutex Mutex;

  ~FImpl()
  {
    for (auto& Entry : Faces)
    {
      hb_font_destroy(Entry.second.Font);
      FT_Done_Face(Entry.second.Face);
    }
    if (Library)
    {
      FT_Done_FreeType(Library);
    }
  }

  int32 FaceIdOf(const std::string& File)
  {
    const auto Found = FaceIds.find(File);
    if (Found != FaceIds.end())
    {
      return Found->second;
    }
    FT_Face Probe = nullptr;
    int32 Id = -1;
    if (Library && FT_New_Face(Library, File.c_str(), 0, &Probe) == 0)
    {
      FT_Done_Face(Probe);
      Id = static_cast<int32>(Files.size());
      Files.push_back(File);
    }
    FaceIds[File] = Id;
    return Id;
  }

  /** The file a font name resolves to: a font file in the content folder, else the default. */
  int32 Resolve(const FSlateFontInfo& Info)
  {
    // No name, the styles' own "Default" and the typeface name "Regular" (the default family's
    // plain face, as the style asset writes it) mean the default font.
    const bool bDefault = Info.FontName.IsNone() || Info.FontName == FName(TEXT("Default")) || Info.FontName == FName(TEXT("Regular"));
    const FString Name = bDefault ? FString() : Info.FontName.ToString();
    if (!Name.IsEmpty())
    {
      std::vector<std::string> Candidates;
      const std::string Content = ToUtf8(FPaths::GameContentDir());
      const std::string Plain = ToUtf8(Name);
      for (const char* Extension : {"", ".ttf", ".otf", ".ttc"})
      {
        Candidates.push_back(Content + Plain + Extension);
        Candidates.push_back(Content + "Fonts/" + Plain + Extension);
      }
      std::error_code Error;
      for (const std::string& Candidate : Candidates)
      {
        // Font names come from styles in content: only files inside the content folder count.
        if (Plain.find("..") == std::string::npos && std::filesystem::is_regular_file(Candidate, Error))
        {
          const int32 Id = FaceIdOf(Candidate);
          if (Id >= 0)
          {
            return Id;
          }
        }
      }
      if (Warned.insert(Plain).second)
      {
        UE_LOG(LogSlateFont, Warning, TEXT("The font %s does not load; the default font is used"), *Name);
      }
    }
    const int32 Id = FaceIdOf(DefaultFontFile());
    if (Id < 0 && Warned.insert(DefaultFontFile()).second)
    {
      UE_LOG(LogSlateFont, Warning, TEXT("The default font %s does not load; texts are measured by the built-in metric"),
             *FromUtf8(DefaultFontFile()));
    }
    return Id;
  }

  FFace* FaceAt(int32 Id, int32 PixelSize)
  {
    if (Id < 0)
    {
      return nullptr;
    }
    const auto Key = std::make_pair(Id, PixelSize);
    auto Found = Faces.find(Key);
    if (Found != Faces.end())
    {
      return &Found->second;
    }
    FFace Face;
    if (FT_New_Face(Library, Files[Id].c_str(), 0, &Face.Face) != 0)
    {
      return nullptr;
    }
    FT_Set_Pixel_Sizes(Face.Face, 0, static_cast<FT_UInt>(PixelSize));
    Face.Font = hb_ft_font_create_referenced(Face.Face);
    Face.PixelSize = PixelSize;
    return &Faces.emplace(Key, Face).first->second;
  }

  /** The ink of a glyph as the painter draws it: the bitmap RenderGlyph makes. */
  FInkBox InkOf(int32 Id, FFace& Face, uint32 GlyphIndex)
  {
    const auto Key = std::make_tuple(Id, Face.PixelSize, GlyphIndex);
    const auto Found = InkBoxes.find(Key);
    if (Found != InkBoxes.end())
    {
      return Found->second;
    }
    FInkBox Box;
    if (LoadRenderedGlyph(Face.Face, GlyphIndex) && Face.Face->glyph->bitmap.width > 0 && Face.Face->glyph->bitmap.rows > 0)
    {
      const FT_GlyphSlot Slot = Face.Face->glyph;
      Box = {Slot->bitmap_left, Slot->bitmap_top, static_cast<int32>(Slot->bitmap.width), static_cast<int32>(Slot->bitmap.rows)};
    }
    InkBoxes.emplace(Key, Box);
    return Box;
  }
};

const char* FSlateFontService::DefaultFontFile()
{
  return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

FSlateFontService::FSlateFontService() : Impl(MakeUnique<FImpl>())
{
  if (FT_Init_FreeType(&Impl->Library) != 0)
  {
    Impl->Library = nullptr;
    UE_LOG(LogSlateFont, Warning, TEXT("FreeType does not start; texts are measured by the built-in metric"));
  }
}

FSlateFontService::~FSlateFontService() = default;

bool FSlateFontService::IsAvailable() const
{
  std::lock_guard<std::recursive_mutex> Guard(Impl->Mutex);
  return Impl->FaceIdOf(DefaultFontFile()) >= 0;
}

int32 FSlateFontService::PixelSizeOf(int32 FontSize)
{
  return std::max(1, static_cast<int32>(std::lround(FontSize * 96.0 / 72.0)));
}

const FShapedText* FSlateFontService::Shape(const FString& Text, const FSlateFontInfo& InFontInfo) const
{
  std::lock_guard<std::recursive_mutex> Guard(Impl->Mutex);
  const int32 PixelSize = PixelSizeOf(InFontInfo.Size);
  const std::u16string Units(*Text, static_cast<size_t>(Text.Len()));
  const std::string FontName = InFontInfo.FontName.IsNone() ? std::string() : ToUtf8(InFontInfo.FontName.ToString());
  const auto Key = std::make_tuple(Units, FontName, PixelSize);
  const auto Found = Impl->Runs.find(Key);
  if (Found != Impl->Runs.end())
  {
    return &Found->second;
  }
  const int32 FaceId = Impl->Resolve(InFontInfo);
  FFace* Face = Impl->FaceAt(FaceId, PixelSize);
  if (!Face)
  {
    return nullptr;
  }
  ++Impl->ShapeCount;
  FShapedText Shaped;
  Shaped.FaceId = FaceId;
  Shaped.PixelSize = PixelSize;
  const FT_Size_Metrics& Metrics = Face->Face->size->metrics;
  Shaped.Ascender = static_cast<float>(Metrics.ascender) / 64.0f;
  Shaped.LineHeight = static_cast<float>(Metrics.height) / 64.0f;
  TArray<FString> Lines;
  Text.ParseIntoArray(Lines, TEXT("\n"), false);
  if (Lines.Num() == 0)
  {
    Lines.Add(FString());
  }
  // The ink's reach, in whole pixels from the line's pen start (the painter rounds each pen there):
  // right of it per line, left of it and below the baseline over all lines.
  TArray<float> InkRights;
  float InkLeft = 0.0f;
  float InkBelow = 0.0f;
  for (const FString& LineText : Lines)
  {
    FShapedLine Line;
    float InkRight = 0.0f;
    hb_buffer_t* Buffer = hb_buffer_create();
    hb_buffer_add_utf16(Buffer, reinterpret_cast<const uint16_t*>(*LineText), LineText.Len(), 0, LineText.Len());
    hb_buffer_guess_segment_properties(Buffer);
    hb_shape(Face->Font, Buffer, nullptr, 0);
    unsigned int Count = 0;
    const hb_glyph_info_t* Infos = hb_buffer_get_glyph_infos(Buffer, &Count);
    const hb_glyph_position_t* Positions = hb_buffer_get_glyph_positions(Buffer, &Count);
    float Pen = 0.0f;
    for (unsigned int Index = 0; Index < Count; ++Index)
    {
      FShapedGlyph Glyph;
      Glyph.GlyphIndex = Infos[Index].codepoint;
      Glyph.bMissing = Infos[Index].codepoint == 0;
      Glyph.X = Pen + static_cast<float>(Positions[Index].x_offset) / 64.0f;
      Glyph.Y = -static_cast<float>(Positions[Index].y_offset) / 64.0f;
      Pen += static_cast<float>(Positions[Index].x_advance) / 64.0f;
      const float PenX = PenPixel(Glyph.X);
      if (Glyph.bMissing)
      {
        InkRight = std::max(InkRight, std::ceil(PenX + MissingBoxWidth(PixelSize)));
        InkLeft = std::min(InkLeft, PenX);
      }
      else
      {
        const FInkBox Ink = Impl->InkOf(FaceId, *Face, Glyph.GlyphIndex);
        if (Ink.Width > 0)
        {
          InkRight = std::max(InkRight, PenX + static_cast<float>(Ink.Left + Ink.Width));
          InkLeft = std::min(InkLeft, PenX + static_cast<float>(Ink.Left));
          InkBelow = std::max(InkBelow, PenPixel(Glyph.Y) + static_cast<float>(Ink.Height - Ink.Top));
        }
      }
      Line.Glyphs.Add(Glyph);
    }
    hb_buffer_destroy(Buffer);
    Line.Width = std::ceil(Pen);
    InkRights.Add(InkRight);
    Shaped.Lines.Add(std::move(Line));
  }
  // Ink left of the first pen moves the pen right, so that the text's box starts at its ink.
  Shaped.InkInset = -InkLeft;
  float Widest = 0.0f;
  for (int32 Index = 0; Index < Shaped.Lines.Num(); ++Index)
  {
    FShapedLine& Line = Shaped.Lines[Index];
    Line.Width = Shaped.InkInset + std::max(Line.Width, InkRights[Index]);
    Widest = std::max(Widest, Line.Width);
  }
  // The painter's first baseline is at most the ascender rounded up below the top; lines follow at
  // whole line heights, and the last line's descenders belong to the text.
  const float LineStep = std::ceil(Shaped.LineHeight);
  const float Lowest = std::ceil(Shaped.Ascender) + LineStep * static_cast<float>(Shaped.Lines.Num() - 1) + InkBelow;
  Shaped.Size = FVector2D(Widest, std::max(LineStep * static_cast<float>(Shaped.Lines.Num()), Lowest));
  return &Impl->Runs.emplace(Key, std::move(Shaped)).first->second;
}

FVector2D FSlateFontService::Measure(const FString& Text, const FSlateFontInfo& InFontInfo) const
{
  const FShapedText* Shaped = Shape(Text, InFontInfo);
  return Shaped ? Shaped->Size : FSlateFontMeasure::Measure(Text, InFontInfo);
}

float FSlateFontService::GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo) const
{
  const FShapedText* Shaped = Shape(FString(), InFontInfo);
  return Shaped ? std::ceil(Shaped->LineHeight) : FSlateFontMeasure::GetMaxCharacterHeight(InFontInfo);
}

bool FSlateFontService::RenderGlyph(int32 FaceId, int32 PixelSize, uint32 GlyphIndex, FGlyphBitmap& OutBitmap) const
{
  std::lock_guard<std::recursive_mutex> Guard(Impl->Mutex);
  FFace* Face = Impl->FaceAt(FaceId, PixelSize);
  if (!Face || !LoadRenderedGlyph(Face->Face, GlyphIndex))
  {
    return false;
  }
  const FT_GlyphSlot Slot = Face->Face->glyph;
  OutBitmap.Width = static_cast<int32>(Slot->bitmap.width);
  OutBitmap.Height = static_cast<int32>(Slot->bitmap.rows);
  OutBitmap.Left = Slot->bitmap_left;
  OutBitmap.Top = Slot->bitmap_top;
  OutBitmap.Coverage.SetNum(OutBitmap.Width * OutBitmap.Height);
  for (int32 Row = 0; Row < OutBitmap.Height; ++Row)
  {
    const uint8* Source = Slot->bitmap.buffer + static_cast<ptrdiff_t>(Row) * Slot->bitmap.pitch;
    std::copy(Source, Source + OutBitmap.Width, OutBitmap.Coverage.GetData() + Row * OutBitmap.Width);
  }
  return true;
}

int32 FSlateFontService::GetShapeCount() const
{
  std::lock_guard<std::recursive_mutex> Guard(Impl->Mutex);
  return Impl->ShapeCount;
}
