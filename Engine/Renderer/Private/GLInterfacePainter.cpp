/*
 * Paints a list of Slate elements into the current framebuffer with few draw calls. Draw sorts the
 * elements by layer and turns each into triangles: BeginElement sets the state, a Draw method adds
 * vertices through Quad or Corners, and EndElement moves them into a batch of equal state where
 * the painting order allows it. Flush then uploads the batches as one stream and draws them in
 * order. Images and glyphs are loaded on first use and kept in textures; a full glyph atlas forces
 * a Flush in the middle of a text. Create must succeed first, and the GL context must be current
 * throughout.
 */
#include "Private/GLInterfacePainter.h"

#include "Containers/StringConv.h"
#include "IImageWrapperModule.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Private/GLPrograms.h"
#include "Rendering/DrawElements.h"
#include "SlateFontService.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

using namespace RendererGL;

DEFINE_LOG_CATEGORY_STATIC(LogInterfacePainter, Log, All);

namespace
{
// Glyph texture coordinates are fractions of this size, and a glyph larger than the atlas is not
// drawn.
constexpr int32 AtlasSize = 1024;
// A block of full coverage in the atlas's bottom-right corner: what a text's replacement boxes
// sample, so that they share the glyphs' draw call. Glyphs are packed above it.
constexpr int32 AtlasPackedHeight = AtlasSize - 4;
// The centre of texel 1022, the middle one of the 3 by 3 block at 1021 to 1023: 1022.5 / 1024. The
// same value serves for U and V.
constexpr float FullCoverage = (AtlasSize - 2 + 0.5f) / AtlasSize;
// How many batches back an element looks for one of its state.
constexpr size_t MaxLookBack = 64;

// Positions are pixels from the top left with Y downwards; the last line of main maps them to GL's
// clip space and flips Y. In an 800 by 600 view, (400, 150) becomes (0, 0.5).
const char* const VertexSource = R"(#version 330 core
layout(location = 0) in vec2 Position;
layout(location = 1) in vec2 TexCoord;
layout(location = 2) in vec4 Color;
uniform vec2 ViewSize;
out vec2 VTexCoord;
out vec4 VColor;
void main()
{
  VTexCoord = TexCoord;
  VColor = Color;
  gl_Position = vec4(Position.x / ViewSize.x * 2.0 - 1.0, 1.0 - Position.y / ViewSize.y * 2.0, 0.0, 1.0);
}
)";

// One program a fill, so that no pixel pays for a texture it does not read (a branch on the fill
// costs every pixel both fetches on a software rasteriser).
const char* const FragmentSources[3] = {
  R"(#version 330 core
in vec2 VTexCoord;
in vec4 VColor;
out vec4 FragColor;
void main()
{
  FragColor = VColor;
}
)",
  R"(#version 330 core
in vec2 VTexCoord;
in vec4 VColor;
uniform sampler2D Image;
out vec4 FragColor;
void main()
{
  FragColor = texture(Image, VTexCoord) * VColor;
}
)",
  R"(#version 330 core
in vec2 VTexCoord;
in vec4 VColor;
uniform sampler2D Image;
out vec4 FragColor;
void main()
{
  FragColor = vec4(VColor.rgb, VColor.a * texture(Image, VTexCoord).r);
}
)",
};

/** The tint as display colour (the elements' colours are linear). */
void ToDisplay(const FLinearColor& Color, bool bDisabled, float* Out)
{
  // Converts to sRGB bytes first, because the fragment programs multiply the tint with texture
  // values as stored and write the product without conversion.
  const FColor Display = Color.ToFColor(true);
  Out[0] = Display.R / 255.0f;
  Out[1] = Display.G / 255.0f;
  Out[2] = Display.B / 255.0f;
  // Alpha is not gamma encoded, so it is taken from the float and clamped. A disabled element ends
  // at 0.5 or less and so never counts as opaque.
  Out[3] = std::clamp(Color.A, 0.0f, 1.0f) * (bDisabled ? 0.5f : 1.0f);
}
}  // namespace

bool FGLInterfacePainter::Create(FString& OutError)
{
  for (int32 Fill = 0; Fill < 3; ++Fill)
  {
    // The fill is the index into the programs, so the order of FragmentSources has to agree with
    // the values of the fill enum that Flush uses.
    Programs[Fill] = LinkGLProgram(VertexSource, FragmentSources[Fill], OutError);
    if (Programs[Fill] == 0)
    {
      return false;
    }
    ViewSizeUniforms[Fill] = glGetUniformLocation(Programs[Fill], "ViewSize");
    // The first program has no Image, so its location is -1, which glUniform1i silently ignores.
    TextureUniforms[Fill] = glGetUniformLocation(Programs[Fill], "Image");
  }
  glGenVertexArrays(1, &VertexArray);
  glGenBuffers(1, &VertexBuffer);
  // The vertex array records the attribute layout and the buffer behind it, so Flush has only to
  // bind it. The offsets follow FVertex: position at float 0, texture coordinate at 2, colour at
  // 4.
  glBindVertexArray(VertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(FVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FVertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  glGenTextures(1, &AtlasTexture);
  glBindTexture(GL_TEXTURE_2D, AtlasTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, AtlasSize, AtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  // Glyph quads have their bitmap's size and start at whole pixels, so each texel lands on one
  // pixel and needs no filtering. GL's default minifying filter expects mipmaps, which the atlas
  // does not have.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The storage was allocated without contents; this zeroes it and writes the full-coverage block.
  ClearAtlas();
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

// Forgets the packed glyphs and wipes their texels. Pointers returned by FindGlyph dangle
// afterwards, and batches not yet drawn would sample the wrong texels, so flush before calling
// this in a frame.
void FGLInterfacePainter::ClearAtlas()
{
  std::vector<uint8> Pixels(static_cast<size_t>(AtlasSize) * AtlasSize, 0);
  for (int32 Y = AtlasSize - 3; Y < AtlasSize; ++Y)
  {
    std::fill_n(Pixels.begin() + static_cast<size_t>(Y) * AtlasSize + (AtlasSize - 3), 3, uint8(255));
  }
  glBindTexture(GL_TEXTURE_2D, AtlasTexture);
  // Rows are tightly packed single bytes. With GL's default alignment of 4, a glyph 5 pixels wide
  // would be read as if its rows were 8 bytes apart.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, AtlasSize, AtlasSize, GL_RED, GL_UNSIGNED_BYTE, Pixels.data());
  Glyphs.clear();
  // The atlas's first row and column stay clear.
  AtlasX = 1;
  AtlasY = 1;
  AtlasRowHeight = 0;
}

void FGLInterfacePainter::Destroy()
{
  for (auto& Entry : Images)
  {
    glDeleteTextures(1, &Entry.second.Texture);
  }
  Images.clear();
  // Create makes the first program before its other GL objects, so a zero here means there is
  // nothing more to delete. Zeroing the names makes a second call harmless, and GL ignores names
  // of 0 left by a Create that stopped early.
  if (Programs[0])
  {
    for (GLuint& Each : Programs)
    {
      glDeleteProgram(Each);
      Each = 0;
    }
    glDeleteVertexArrays(1, &VertexArray);
    glDeleteBuffers(1, &VertexBuffer);
    glDeleteTextures(1, &AtlasTexture);
  }
}

// Returns the cached texture of a picture, loading it on first use, or null when it cannot be
// loaded.
const FGLInterfacePainter::FImage* FGLInterfacePainter::FindImage(const FString& ResourceName)
{
  const std::string Key = ToUtf8(ResourceName);
  const auto Found = Images.find(Key);
  if (Found != Images.end())
  {
    return Found->second.Texture ? &Found->second : nullptr;
  }
  // The entry is made before loading, so a failed picture stays cached with texture 0: later
  // frames get null at once, without reading the file or logging again.
  FImage& Image = Images[Key];
  // A resource is a picture file: absolute, or relative to the content folder.
  const FString File = ResourceName.StartsWith(TEXT("/")) ? ResourceName : FPaths::GameContentDir() + ResourceName;
  TArray<uint8> Bytes;
  const TArray<uint8>* Raw = nullptr;
  IImageWrapperPtr Wrapper;
  if (FFileHelper::LoadFileToArray(Bytes, *File))
  {
    // The format is found by trying each decoder in turn, not from the file's extension. Wrapper
    // outlives the loop because the size is read from the decoder that succeeded.
    for (EImageFormat::Type Format : {EImageFormat::PNG, EImageFormat::JPEG, EImageFormat::BMP})
    {
      Wrapper = IImageWrapperModule::Get().CreateImageWrapper(Format);
      if (Wrapper && Wrapper->SetCompressed(Bytes.GetData(), Bytes.Num()) && Wrapper->GetRaw(ERGBFormat::RGBA, 8, Raw))
      {
        break;
      }
      // A failed attempt must not leave a pointer behind, as Raw alone tells success from failure
      // below.
      Raw = nullptr;
    }
  }
  if (!Raw)
  {
    UE_LOG(LogInterfacePainter, Warning, TEXT("The image %s does not load; its brush draws its tint"), *File);
    return nullptr;
  }
  Image.Width = Wrapper->GetWidth();
  Image.Height = Wrapper->GetHeight();
  Image.bOpaque = true;
  // Every fourth byte from index 3 is a pixel's alpha. The scan ends at the first one below 255;
  // an opaque picture can be drawn with blending off.
  for (int32 Alpha = 3; Alpha < Raw->Num() && Image.bOpaque; Alpha += 4)
  {
    Image.bOpaque = (*Raw)[Alpha] == 255;
  }
  glGenTextures(1, &Image.Texture);
  glBindTexture(GL_TEXTURE_2D, Image.Texture);
  // RGBA rows are multiples of 4 bytes. The value is set again because glyph uploads leave the
  // alignment at 1.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Image.Width, Image.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, Raw->GetData());
  // Without mipmaps the default minifying filter would leave the texture incomplete, and it would
  // sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return &Image;
}

// Returns the glyph's place in the atlas, rendering and packing it on first use, or null when it
// cannot be rendered or does not fit. It may flush and clear the atlas, so use the result before
// the next call.
const FGLInterfacePainter::FAtlasGlyph* FGLInterfacePainter::FindGlyph(const FSlateFontService& Fonts, int32 FaceId,
                                                                        int32 PixelSize, uint32 GlyphIndex)
{
  const auto Key = std::make_tuple(FaceId, PixelSize, GlyphIndex);
  const auto Found = Glyphs.find(Key);
  if (Found != Glyphs.end())
  {
    return &Found->second;
  }
  FGlyphBitmap Bitmap;
  // The 2 leaves a clear texel on both sides. The largest glyph allowed, 1018 high, just fits an
  // empty atlas: 1 + 1018 + 1 = 1020.
  if (!Fonts.RenderGlyph(FaceId, PixelSize, GlyphIndex, Bitmap) || Bitmap.Width > AtlasSize - 2 || Bitmap.Height > AtlasPackedHeight - 2)
  {
    return nullptr;
  }
  // Glyphs are packed in rows from left to right. A new row starts below the tallest glyph of the
  // current one, plus a clear texel.
  if (AtlasX + Bitmap.Width + 1 > AtlasSize)
  {
    AtlasX = 1;
    AtlasY += AtlasRowHeight + 1;
    AtlasRowHeight = 0;
  }
  if (AtlasY + Bitmap.Height + 1 > AtlasPackedHeight)
  {
    // The atlas is full: the frame's glyphs start it again. What was gathered so far, the text
    // being painted up to here too, is drawn first with the glyphs it points at.
    const FState Text = ElementState;
    // The order matters: EndElement hands over the text's vertices so far, Flush draws them while
    // their texels still exist, and only then is the atlas cleared. BeginElement reopens the text,
    // so its remaining glyphs go on in the same state.
    EndElement();
    Flush();
    ClearAtlas();
    BeginElement(Text);
  }
  // A glyph without ink, such as a space, uploads nothing but is still cached, so it is not
  // rendered again.
  if (Bitmap.Width > 0 && Bitmap.Height > 0)
  {
    glBindTexture(GL_TEXTURE_2D, AtlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, AtlasX, AtlasY, Bitmap.Width, Bitmap.Height, GL_RED, GL_UNSIGNED_BYTE,
                    Bitmap.Coverage.GetData());
  }
  FAtlasGlyph Glyph;
  Glyph.U0 = static_cast<float>(AtlasX) / AtlasSize;
  Glyph.V0 = static_cast<float>(AtlasY) / AtlasSize;
  Glyph.U1 = static_cast<float>(AtlasX + Bitmap.Width) / AtlasSize;
  Glyph.V1 = static_cast<float>(AtlasY + Bitmap.Height) / AtlasSize;
  Glyph.Width = Bitmap.Width;
  Glyph.Height = Bitmap.Height;
  Glyph.Left = Bitmap.Left;
  Glyph.Top = Bitmap.Top;
  AtlasX += Bitmap.Width + 1;
  // The row grows with its tallest glyph; its final height decides where the next row begins.
  AtlasRowHeight = std::max(AtlasRowHeight, Bitmap.Height);
  return &Glyphs.emplace(Key, Glyph).first->second;
}

// Equal states can share a draw call, so whatever Flush sets for a batch has to be compared here.
bool FGLInterfacePainter::FState::operator==(const FState& Other) const
{
  return Texture == Other.Texture && Fill == Other.Fill && bOpaque == Other.bOpaque && std::equal(Scissor, Scissor + 4, Other.Scissor);
}

// The comparisons are strict, so rectangles that merely touch do not overlap: one ending at 10 and
// one starting at 10 are apart.
bool FGLInterfacePainter::FPixelRect::Overlaps(const FPixelRect& Other) const
{
  return Left < Other.Right && Other.Left < Right && Top < Other.Bottom && Other.Top < Bottom;
}

// Starts collecting vertices for one element. The texture follows from the fill for coverage and
// solid, so stale values cannot split batches; only a textured state keeps the caller's texture.
void FGLInterfacePainter::BeginElement(const FState& State)
{
  ElementState = State;
  if (State.Fill == Coverage)
  {
    ElementState.Texture = AtlasTexture;
  }
  else if (State.Fill == Solid)
  {
    ElementState.Texture = 0;
  }
  ElementVertices.clear();
}

// Moves the collected vertices into a batch, joining an earlier one where that does not change the
// picture. On each way out ElementVertices is empty, so calling it without a new element does
// nothing.
void FGLInterfacePainter::EndElement()
{
  if (ElementVertices.empty())
  {
    return;
  }
  // The pixels the element can touch: its triangles' bounds within its scissor rectangle.
  float X0 = ElementVertices[0].X, Y0 = ElementVertices[0].Y, X1 = X0, Y1 = Y0;
  for (const FVertex& Vertex : ElementVertices)
  {
    X0 = std::min(X0, Vertex.X);
    Y0 = std::min(Y0, Vertex.Y);
    X1 = std::max(X1, Vertex.X);
    Y1 = std::max(Y1, Vertex.Y);
  }
  const int32* Scissor = ElementState.Scissor;
  // Turns GL's bottom-up scissor back into a row from the top. With a height of 600, a clip from
  // 100 to 300 is stored as bottom 300 and height 200, giving 600 - 300 - 200 = 100.
  const int32 ClipTop = DrawSize.Y - Scissor[1] - Scissor[3];
  FPixelRect Rect;
  Rect.Left = std::max(Scissor[0], static_cast<int32>(std::floor(X0)));
  Rect.Top = std::max(ClipTop, static_cast<int32>(std::floor(Y0)));
  Rect.Right = std::min(Scissor[0] + Scissor[2], static_cast<int32>(std::ceil(X1)));
  Rect.Bottom = std::min(ClipTop + Scissor[3], static_cast<int32>(std::ceil(Y1)));
  // Wholly clipped, so nothing of it would show.
  if (Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top)
  {
    ElementVertices.clear();
    return;
  }
  // The latest batch of this state the element may join: every batch after it must leave the
  // element's pixels alone, or the element would be painted under what was recorded before it.
  FBatch* Target = nullptr;
  for (size_t Back = 0; Back < Batches.size() && Back < MaxLookBack; ++Back)
  {
    FBatch& Batch = Batches[Batches.size() - 1 - Back];
    // Overlap with the matching batch itself is fine, because triangles within one draw call are
    // painted in order.
    if (Batch.State == ElementState)
    {
      Target = &Batch;
      break;
    }
    // The bounds are a cheap first test; the items are searched only when it hits, since a batch
    // of scattered elements can have wide bounds and still leave these pixels free.
    if (Batch.Bounds.Overlaps(Rect) &&
        std::any_of(Batch.Items.begin(), Batch.Items.end(), [&Rect](const FPixelRect& Item) { return Item.Overlaps(Rect); }))
    {
      break;
    }
  }
  // No batch could be joined: an overlap, the look-back limit or the end of the list stopped the
  // search. A new batch at the end keeps the order.
  if (!Target)
  {
    Target = &Batches.emplace_back();
    Target->State = ElementState;
    Target->Bounds = Rect;
  }
  FPixelRect& Bounds = Target->Bounds;
  Bounds.Left = std::min(Bounds.Left, Rect.Left);
  Bounds.Top = std::min(Bounds.Top, Rect.Top);
  Bounds.Right = std::max(Bounds.Right, Rect.Right);
  Bounds.Bottom = std::max(Bounds.Bottom, Rect.Bottom);
  Target->Items.push_back(Rect);
  Target->Vertices.insert(Target->Vertices.end(), ElementVertices.begin(), ElementVertices.end());
  ElementVertices.clear();
}

// Adds a four-sided shape as the triangles A, B, C and A, C, D. Give the corners in order around
// the shape, or the triangles will not cover it.
void FGLInterfacePainter::Corners(const FCorner& A, const FCorner& B, const FCorner& C, const FCorner& D)
{
  for (const FCorner* Corner : {&A, &B, &C, &A, &C, &D})
  {
    const float* Color = Corner->Color;
    ElementVertices.push_back({Corner->X, Corner->Y, Corner->U, Corner->V, Color[0], Color[1], Color[2], Color[3]});
  }
}

void FGLInterfacePainter::Quad(float X0, float Y0, float X1, float Y1, float U0, float V0, float U1, float V1, const float* C)
{
  // Drops empty and inverted rectangles, which DrawBox relies on when its margins leave no middle.
  if (X1 <= X0 || Y1 <= Y0)
  {
    return;
  }
  Corners({X0, Y0, U0, V0, C}, {X1, Y0, U1, V0, C}, {X1, Y1, U1, V1, C}, {X0, Y1, U0, V1, C});
}

// Draws a brush as one quad or as a grid of nine. If the image is absent or failed to load, the
// tint fills the whole rectangle whatever the brush's draw type.
void FGLInterfacePainter::DrawBox(const FSlateDrawElement& Element, const FState& Clip)
{
  const FSlateBrush& Brush = Element.GetBrush();
  if (Brush.DrawAs == ESlateBrushDrawType::NoDrawType)
  {
    return;
  }
  float Color[4];
  ToDisplay(Element.GetTint(), (Element.GetDrawEffects() & ESlateDrawEffect::DisabledEffect) != 0, Color);
  FState State = Clip;
  const FImage* Image = Brush.ResourceName.IsNone() ? nullptr : FindImage(Brush.ResourceName.ToString());
  if (Image)
  {
    State.Texture = Image->Texture;
    State.Fill = Textured;
  }
  // Blending may be switched off only if neither the tint nor a texel of the image lets the
  // background through.
  State.bOpaque = Color[3] >= 1.0f && (!Image || Image->bOpaque);
  BeginElement(State);
  const float X0 = Element.GetPosition().X - DrawOrigin.X;
  const float Y0 = Element.GetPosition().Y - DrawOrigin.Y;
  const float X3 = X0 + Element.GetSize().X;
  const float Y3 = Y0 + Element.GetSize().Y;
  if (Brush.DrawAs == ESlateBrushDrawType::Image || !Image)
  {
    Quad(X0, Y0, X3, Y3, 0, 0, 1, 1, Color);
    return;
  }
  // Box and border: the margins (fractions of the image) keep the image's pixel size at the
  // corners and edges; the middle stretches (a border leaves it out).
  const FMargin& M = Brush.Margin;
  // A brush without a size of its own falls back to the picture's pixel size.
  const float Width = Brush.ImageSize.X > 0 ? Brush.ImageSize.X : static_cast<float>(Image->Width);
  const float Height = Brush.ImageSize.Y > 0 ? Brush.ImageSize.Y : static_cast<float>(Image->Height);
  // The grid's column edges. With a 64 pixel image and margins of 0.25 in a box 200 wide from 0,
  // they are 0, 16, 184 and 200. In a box 20 wide the inner edges cross (16 and 4), and Quad drops
  // the middle column.
  const float Xs[4] = {X0, std::min(X0 + M.Left * Width, X3), std::max(X3 - M.Right * Width, X0), X3};
  const float Ys[4] = {Y0, std::min(Y0 + M.Top * Height, Y3), std::max(Y3 - M.Bottom * Height, Y0), Y3};
  const float Us[4] = {0, M.Left, 1 - M.Right, 1};
  const float Vs[4] = {0, M.Top, 1 - M.Bottom, 1};
  for (int32 Row = 0; Row < 3; ++Row)
  {
    for (int32 Column = 0; Column < 3; ++Column)
    {
      if (Row == 1 && Column == 1 && Brush.DrawAs == ESlateBrushDrawType::Border)
      {
        continue;
      }
      Quad(Xs[Column], Ys[Row], Xs[Column + 1], Ys[Row + 1], Us[Column], Vs[Row], Us[Column + 1], Vs[Row + 1], Color);
    }
  }
}

// Draws shaped text as one quad a glyph, sampling the atlas. Should FindGlyph restart the atlas,
// the text is split over two flushes, which leaves this loop unaffected.
void FGLInterfacePainter::DrawText(const FSlateDrawElement& Element, const FState& Clip, const FSlateFontService& Fonts)
{
  const FShapedText* Shaped = Fonts.Shape(Element.GetText(), Element.GetFont());
  if (!Shaped)
  {
    return;
  }
  float Color[4];
  ToDisplay(Element.GetTint(), (Element.GetDrawEffects() & ESlateDrawEffect::DisabledEffect) != 0, Color);
  FState Text = Clip;
  Text.Fill = Coverage;
  BeginElement(Text);
  // Pens at whole pixels from a whole-pixel start, as the font service measured the ink.
  const float Left = std::round(Element.GetPosition().X - DrawOrigin.X) + Shaped->InkInset;
  float Baseline = std::round(Element.GetPosition().Y - DrawOrigin.Y + Shaped->Ascender);
  for (const FShapedLine& Line : Shaped->Lines)
  {
    for (const FShapedGlyph& Shape : Line.Glyphs)
    {
      const float PenX = Left + FSlateFontService::PenPixel(Shape.X);
      if (Shape.bMissing)
      {
        // A replacement box: an outline the size of a wide character's ink, at full coverage.
        const float Side = FSlateFontService::MissingBoxSide(Shaped->PixelSize);
        const float Top = Baseline - Side;
        const float X1 = PenX + FSlateFontService::MissingBoxWidth(Shaped->PixelSize);
        // Top, bottom, left and right edge, each one pixel thick. The four texture coordinates are
        // equal, so each pixel samples the full-coverage block.
        Quad(PenX, Top, X1, Top + 1, FullCoverage, FullCoverage, FullCoverage, FullCoverage, Color);
        Quad(PenX, Baseline - 1, X1, Baseline, FullCoverage, FullCoverage, FullCoverage, FullCoverage, Color);
        Quad(PenX, Top, PenX + 1, Baseline, FullCoverage, FullCoverage, FullCoverage, FullCoverage, Color);
        Quad(X1 - 1, Top, X1, Baseline, FullCoverage, FullCoverage, FullCoverage, FullCoverage, Color);
        continue;
      }
      const FAtlasGlyph* Atlas = FindGlyph(Fonts, Shaped->FaceId, Shaped->PixelSize, Shape.GlyphIndex);
      if (!Atlas || Atlas->Width == 0)
      {
        continue;
      }
      const float X = PenX + Atlas->Left;
      // Y runs downwards, so the bitmap's rise above the baseline is subtracted: with the baseline
      // at 100, no pen offset and Top 12, the quad starts at row 88.
      const float Y = Baseline + FSlateFontService::PenPixel(Shape.Y) - Atlas->Top;
      Quad(X, Y, X + Atlas->Width, Y + Atlas->Height, Atlas->U0, Atlas->V0, Atlas->U1, Atlas->V1, Color);
    }
    // Rounding the step up keeps later baselines on whole pixels; a line height of 18.3 moves down
    // 19.
    Baseline += std::ceil(Shaped->LineHeight);
  }
}

// Cuts the rectangle into bands between neighbouring stops and lets the GPU blend the vertex
// colours across each. The stops are not sorted here, so they are expected in ascending order.
void FGLInterfacePainter::DrawGradient(const FSlateDrawElement& Element, const FState& Clip)
{
  const TArray<FSlateGradientStop>& Stops = Element.GetGradientStops();
  if (Stops.Num() == 0)
  {
    return;
  }
  FState State = Clip;
  // One translucent stop is enough to need blending, since its alpha spreads into the neighbouring
  // bands.
  State.bOpaque = std::all_of(Stops.begin(), Stops.end(), [](const FSlateGradientStop& Stop) { return Stop.Color.A >= 1.0f; });
  BeginElement(State);
  const float X0 = Element.GetPosition().X - DrawOrigin.X;
  const float Y0 = Element.GetPosition().Y - DrawOrigin.Y;
  const FVector2D Size = Element.GetSize();
  // A vertical gradient's stops run across (their X); a horizontal one's down (their Y).
  const bool bAcross = Element.GetGradientType() == Orient_Vertical;
  auto At = [&](int32 Index) { return bAcross ? Stops[Index].Position.X : Stops[Index].Position.Y; };
  auto ColorOf = [&](int32 Index, float* Out) {
    const FLinearColor& C = Stops[Index].Color;
    if (Element.IsGammaCorrected())
    {
      ToDisplay(C, false, Out);
    }
    else
    {
      Out[0] = C.R;
      Out[1] = C.G;
      Out[2] = C.B;
      Out[3] = C.A;
    }
  };
  const float Extent = bAcross ? Size.X : Size.Y;
  std::vector<float> Edges;
  std::vector<int32> Of;
  // Edges holds the band borders and Of the stop that colours each. The extra borders at both ends
  // repeat the outer stops' colours. For an extent of 100 with stops at 20 and 60, Edges is 0, 20,
  // 60, 100 and Of is 0, 0, 1, 1: flat to 20, a blend to 60, flat to the end.
  Edges.push_back(0.0f);
  Of.push_back(0);
  for (int32 Index = 0; Index < Stops.Num(); ++Index)
  {
    Edges.push_back(std::clamp(At(Index), 0.0f, Extent));
    Of.push_back(Index);
  }
  Edges.push_back(Extent);
  Of.push_back(Stops.Num() - 1);
  for (size_t Index = 0; Index + 1 < Edges.size(); ++Index)
  {
    // Skips bands without width, as when a stop sits at 0 or two stops share a position.
    if (Edges[Index + 1] <= Edges[Index])
    {
      continue;
    }
    float A[4];
    float B[4];
    ColorOf(Of[Index], A);
    ColorOf(Of[Index + 1], B);
    // Across: the band's left edge has the first colour; down: its top edge.
    const float Near = Edges[Index];
    const float Far = Edges[Index + 1];
    if (bAcross)
    {
      Corners({X0 + Near, Y0, 0, 0, A}, {X0 + Far, Y0, 0, 0, B}, {X0 + Far, Y0 + Size.Y, 0, 0, B}, {X0 + Near, Y0 + Size.Y, 0, 0, A});
    }
    else
    {
      Corners({X0, Y0 + Near, 0, 0, A}, {X0 + Size.X, Y0 + Near, 0, 0, A}, {X0 + Size.X, Y0 + Far, 0, 0, B}, {X0, Y0 + Far, 0, 0, B});
    }
  }
}

// Draws each segment between neighbouring points as its own rectangle, with nothing added at the
// joints. Fewer than two points draw nothing.
void FGLInterfacePainter::DrawLines(const FSlateDrawElement& Element, const FState& Clip)
{
  const TArray<FVector2D>& Points = Element.GetPoints();
  float C[4];
  ToDisplay(Element.GetTint(), (Element.GetDrawEffects() & ESlateDrawEffect::DisabledEffect) != 0, C);
  FState State = Clip;
  State.bOpaque = C[3] >= 1.0f;
  BeginElement(State);
  // Half the width to either side, with a floor that keeps thin lines at least one pixel wide.
  const float Half = std::max(0.5f, Element.GetThickness() * 0.5f);
  const FVector2D Base = Element.GetPosition() - DrawOrigin;
  for (int32 Index = 0; Index + 1 < Points.Num(); ++Index)
  {
    const FVector2D A = Base + Points[Index];
    const FVector2D B = Base + Points[Index + 1];
    const float DX = B.X - A.X;
    const float DY = B.Y - A.Y;
    const float Length = std::sqrt(DX * DX + DY * DY);
    // Repeated points have no direction, and the division below would be by zero.
    if (Length <= 0.0f)
    {
      continue;
    }
    // The segment's normal, scaled to half the thickness. From (0, 0) to (10, 0) with thickness 4
    // it is (0, 2), so the rectangle spans Y from -2 to 2.
    const float NX = -DY / Length * Half;
    const float NY = DX / Length * Half;
    Corners({A.X + NX, A.Y + NY, 0, 0, C}, {B.X + NX, B.Y + NY, 0, 0, C}, {B.X - NX, B.Y - NY, 0, 0, C}, {A.X - NX, A.Y - NY, 0, 0, C});
  }
}

// Uploads and draws the gathered batches, then forgets them. It relies on the viewport, blend
// function and uniforms that Draw has set, and may run more than once in a frame.
void FGLInterfacePainter::Flush()
{
  if (Batches.empty())
  {
    return;
  }
  // One vertex stream for the batches, drawn in their order.
  Stream.clear();
  for (const FBatch& Batch : Batches)
  {
    Stream.insert(Stream.end(), Batch.Vertices.begin(), Batch.Vertices.end());
  }
  glBindVertexArray(VertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
  // Replaces the buffer's whole storage, so the driver need not wait for earlier draws that still
  // read the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Stream.size() * sizeof(FVertex)), Stream.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  // The state of the previous batch, pointing into Batches, which must not change during the loop.
  // It starts null so that the first batch sets everything, whatever GL state was left behind.
  const FState* Bound = nullptr;
  GLint First = 0;
  for (const FBatch& Batch : Batches)
  {
    const FState& State = Batch.State;
    if (!Bound || State.Fill != Bound->Fill)
    {
      glUseProgram(Programs[State.Fill]);
    }
    if (!Bound || !std::equal(State.Scissor, State.Scissor + 4, Bound->Scissor))
    {
      glScissor(State.Scissor[0], State.Scissor[1], State.Scissor[2], State.Scissor[3]);
    }
    if (!Bound || State.bOpaque != Bound->bOpaque)
    {
      if (State.bOpaque)
      {
        glDisable(GL_BLEND);
      }
      else
      {
        glEnable(GL_BLEND);
      }
    }
    if (!Bound || State.Texture != Bound->Texture)
    {
      glBindTexture(GL_TEXTURE_2D, State.Texture);
    }
    Bound = &State;
    const GLsizei Count = static_cast<GLsizei>(Batch.Vertices.size());
    glDrawArrays(GL_TRIANGLES, First, Count);
    // Batches lie end to end in the stream: after one of 6 vertices, the next starts at vertex 6.
    First += Count;
    ++DrawCount;
  }
  glBindVertexArray(0);
  Batches.clear();
}

// Paints the elements into the bound framebuffer; Origin is the point of the elements' space that
// falls on the target's top-left pixel. On return, scissoring, blending and the depth test are
// off, so a caller that needs depth testing must enable it again.
void FGLInterfacePainter::Draw(const TArray<FSlateDrawElement>& Elements, FIntPoint Size, const FVector2D& Origin,
                               const FSlateFontService& Fonts)
{
  if (!Programs[0] || Size.X <= 0 || Size.Y <= 0)
  {
    return;
  }
  DrawOrigin = Origin;
  DrawSize = Size;
  DrawCount = 0;
  glViewport(0, 0, Size.X, Size.Y);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target gathers coverage: half-covering a pixel of alpha
  // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With the colour's factors it would stay at 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  for (int32 Fill = 0; Fill < 3; ++Fill)
  {
    // Uniforms belong to the program in use, so each program gets its own copy.
    glUseProgram(Programs[Fill]);
    glUniform2f(ViewSizeUniforms[Fill], static_cast<float>(Size.X), static_cast<float>(Size.Y));
    glUniform1i(TextureUniforms[Fill], 0);
  }

  // Layer order; one layer's elements in the order they were recorded.
  std::vector<int32> Order(static_cast<size_t>(Elements.Num()));
  std::iota(Order.begin(), Order.end(), 0);
  // Sorts indices, so the elements are not moved. The sort must be stable, or overlapping elements
  // of one layer could swap places.
  std::stable_sort(Order.begin(), Order.end(), [&Elements](int32 A, int32 B) { return Elements[A].GetLayer() < Elements[B].GetLayer(); });
  for (int32 Index : Order)
  {
    const FSlateDrawElement& Element = Elements[Index];
    // The clipping rectangle in the target's pixels (GL's rows from the bottom).
    const FSlateRect& ClipRect = Element.GetClippingRect();
    // Rounds outwards, so partly covered pixels stay inside: 10.4 to 20.2 becomes 10 to 21. The
    // clamp keeps the scissor within the target.
    const int32 Left = std::clamp(static_cast<int32>(std::floor(ClipRect.Left - Origin.X)), 0, Size.X);
    const int32 Top = std::clamp(static_cast<int32>(std::floor(ClipRect.Top - Origin.Y)), 0, Size.Y);
    const int32 Right = std::clamp(static_cast<int32>(std::ceil(ClipRect.Right - Origin.X)), 0, Size.X);
    const int32 Bottom = std::clamp(static_cast<int32>(std::ceil(ClipRect.Bottom - Origin.Y)), 0, Size.Y);
    if (Right <= Left || Bottom <= Top)
    {
      continue;
    }
    FState Clip;
    Clip.Scissor[0] = Left;
    // GL counts the scissor's Y from the bottom: in a target 600 high, a clip ending at row 200
    // starts at 400.
    Clip.Scissor[1] = Size.Y - Bottom;
    Clip.Scissor[2] = Right - Left;
    Clip.Scissor[3] = Bottom - Top;
    switch (Element.GetElementType())
    {
    case FSlateDrawElement::ET_Box:
      DrawBox(Element, Clip);
      break;
    case FSlateDrawElement::ET_Text:
      DrawText(Element, Clip, Fonts);
      break;
    case FSlateDrawElement::ET_Gradient:
      DrawGradient(Element, Clip);
      break;
    case FSlateDrawElement::ET_Line:
      DrawLines(Element, Clip);
      break;
    }
    // Also runs after a Draw method that returned early; there is then nothing collected and
    // nothing happens.
    EndElement();
  }
  Flush();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glUseProgram(0);
}
