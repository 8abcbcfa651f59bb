// FGLInterfacePainter: draws a window's draw element list with OpenGL into the bound target:
// boxes and borders from brushes (image files from the content folder, their draw types and
// margins, tint), texts from the font service's glyphs through a glyph atlas, gradients and
// lines, each clipped to its rectangle, in layer order (elements of one layer in the order
// recorded). A frame's elements are gathered into a few batches, one draw call each: an element
// joins an earlier batch of its state when nothing painted since overlaps it, so every pixel
// sees its elements in the recorded order.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Math/IntPoint.h"
#include "Math/Vector2D.h"
#include "Private/GLApi.h"

#include <map>
#include <string>
#include <vector>

class FSlateDrawElement;
class FSlateFontService;

class FGLInterfacePainter
{
public:
  bool Create(FString& OutError);
  void Destroy();

  /** Draws the elements over the bound target of Size pixels; Origin is the window's top-left
   *  corner in the elements' space. */
  void Draw(const TArray<FSlateDrawElement>& Elements, FIntPoint Size, const FVector2D& Origin, const FSlateFontService& Fonts);

  /** How many glyphs the atlas holds. */
  int32 GetAtlasGlyphCount() const { return static_cast<int32>(Glyphs.size()); }

  /** How many draw calls the last Draw made. */
  int32 GetDrawCount() const { return DrawCount; }

private:
  /** How a batch's pixels are coloured: the vertices' colour alone, the batch's image times the
   *  colour, or the colour with the glyph atlas's coverage as alpha; one program each. */
  enum EFill : uint8
  {
    Solid,
    Textured,
    Coverage,
  };
  struct FVertex
  {
    float X, Y, U, V, R, G, B, A;
  };
  /** What one draw call binds: its program, its texture (an image, or the atlas), its scissor
   *  rectangle, and whether it blends (what covers its pixels fully is written without). */
  struct FState
  {
    GLuint Texture = 0;
    EFill Fill = Solid;
    bool bOpaque = false;
    int32 Scissor[4] = {0, 0, 0, 0};
    bool operator==(const FState& Other) const;
  };
  /** A pixel rectangle, right and bottom excluded, rows from the top. */
  struct FPixelRect
  {
    int32 Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Overlaps(const FPixelRect& Other) const;
  };
  /** One draw call: the triangles of the elements that share its state, and each element's
   *  pixel bounds (what later elements are tested against before they may join an earlier batch). */
  struct FBatch
  {
    FState State;
    FPixelRect Bounds;
    std::vector<FPixelRect> Items;
    std::vector<FVertex> Vertices;
  };
  struct FAtlasGlyph
  {
    float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
    int32 Width = 0, Height = 0, Left = 0, Top = 0;
  };
  struct FImage
  {
    GLuint Texture = 0;
    int32 Width = 0;
    int32 Height = 0;
    /** Every pixel's alpha is full. */
    bool bOpaque = false;
  };
  /** A corner of a quad: where it is, where it samples, its colour. */
  struct FCorner
  {
    float X, Y, U, V;
    const float* Color;
  };

  void BeginElement(const FState& State);
  void EndElement();
  void Quad(float X0, float Y0, float X1, float Y1, float U0, float V0, float U1, float V1, const float* Color);
  void Corners(const FCorner& A, const FCorner& B, const FCorner& C, const FCorner& D);
  void DrawBox(const FSlateDrawElement& Element, const FState& Clip);
  void DrawText(const FSlateDrawElement& Element, const FState& Clip, const FSlateFontService& Fonts);
  void DrawGradient(const FSlateDrawElement& Element, const FState& Clip);
  void DrawLines(const FSlateDrawElement& Element, const FState& Clip);
  const FImage* FindImage(const FString& ResourceName);
  const FAtlasGlyph* FindGlyph(const FSlateFontService& Fonts, int32 FaceId, int32 PixelSize, uint32 GlyphIndex);
  void ClearAtlas();
  void Flush();

  GLuint Programs[3] = {0, 0, 0};
  GLint ViewSizeUniforms[3] = {-1, -1, -1};
  GLint TextureUniforms[3] = {-1, -1, -1};
  GLuint VertexArray = 0;
  GLuint VertexBuffer = 0;
  GLuint AtlasTexture = 0;
  int32 AtlasX = 0, AtlasY = 0, AtlasRowHeight = 0;
  FVector2D DrawOrigin;
  FIntPoint DrawSize;
  std::map<std::tuple<int32, int32, uint32>, FAtlasGlyph> Glyphs;
  std::map<std::string, FImage> Images;
  /** The element being painted: its state and its triangles, placed into a batch at its end. */
  FState ElementState;
  std::vector<FVertex> ElementVertices;
  std::vector<FBatch> Batches;
  std::vector<FVertex> Stream;
  int32 DrawCount = 0;
};
