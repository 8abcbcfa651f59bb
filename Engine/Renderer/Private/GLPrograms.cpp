/*
 * Holds the GLSL sources of the forward, post and panorama passes as text and turns them into
 * linked programs. Create sends each pair of sources through Link, which compiles both stages with
 * Compile, and then looks up the uniform locations that drawing code sets by. The post source
 * first passes through WithNearPlane, which writes a C++ constant into it. Post and panorama share
 * one vertex stage that needs no vertex data. Failures travel upwards as a zero name or false,
 * with GL's log in OutError. These functions call GL directly, so a context must be current on the
 * calling thread.
 */
#include "Private/GLPrograms.h"

#include "Private/ViewMatrices.h"

#include <string>

using namespace RendererGL;

namespace
{
// The attribute locations 0, 1 and 2 must stay equal to the EMeshAttribute slots that the mesh
// upload uses. WorldNormal leaves here without unit length, and interpolation would shorten it
// anyway, so the fragment stage normalises it.
const char* const ForwardVertexSource = R"GLSL(
#version 330 core
layout(location = 0) in vec3 InPosition;
layout(location = 1) in vec3 InNormal;
layout(location = 2) in vec2 InUV;
uniform mat4 ViewProjection;
uniform mat4 Model;
uniform mat3 NormalMatrix;
out vec3 WorldPosition;
out vec3 WorldNormal;
out vec2 UV;
void main()
{
  vec4 World = Model * vec4(InPosition, 1.0);
  WorldPosition = World.xyz;
  WorldNormal = NormalMatrix * InNormal;
  UV = InUV;
  gl_Position = ViewProjection * World;
}
)GLSL";

// Lighting in the world frame (Z up): the sun by Lambert's law, the sky as a hemisphere light,
// brighter on surfaces that face up. The relief of NormalIntensity tilts the normal along the slope
// of the base texture's brightness, as a bump map would.
const char* const ForwardFragmentSource = R"GLSL(
#version 330 core
in vec3 WorldPosition;
in vec3 WorldNormal;
in vec2 UV;
uniform vec3 CameraPosition;
uniform vec3 SunDirection;
uniform vec3 SunColor;
uniform vec3 SkyColor;
uniform vec4 BaseColor;
uniform sampler2D BaseTexture;
uniform float Saturation;
uniform float NormalIntensity;
uniform float UvScale;
uniform vec2 UvRotation;
uniform float Highlight;
out vec4 OutColor;

const vec3 LumaWeights = vec3(0.2126, 0.7152, 0.0722);
const vec3 HighlightColor = vec3(0.25, 0.55, 1.0);
const float ReliefDepth = 1.0;

void main()
{
  vec2 Scaled = UV * UvScale;
  vec2 Turned = vec2(UvRotation.x * Scaled.x - UvRotation.y * Scaled.y, UvRotation.y * Scaled.x + UvRotation.x * Scaled.y);
  vec4 Texel = texture(BaseTexture, Turned);

  vec3 Albedo = BaseColor.rgb * Texel.rgb;
  Albedo = max(mix(vec3(dot(Albedo, LumaWeights)), Albedo, Saturation), 0.0);

  vec3 N = normalize(WorldNormal);
  if (dot(N, CameraPosition - WorldPosition) < 0.0)
  {
    N = -N;
  }
  float Height = dot(Texel.rgb, LumaWeights) * NormalIntensity * ReliefDepth;
  vec3 dPdx = dFdx(WorldPosition);
  vec3 dPdy = dFdy(WorldPosition);
  vec3 R1 = cross(dPdy, N);
  vec3 R2 = cross(N, dPdx);
  float Det = dot(dPdx, R1);
  vec3 Gradient = sign(Det) * (dFdx(Height) * R1 + dFdy(Height) * R2);
  if (NormalIntensity > 0.0 && abs(Det) > 0.0)
  {
    N = normalize(abs(Det) * N - Gradient);
  }

  vec3 ToSun = -normalize(SunDirection);
  vec3 Light = SunColor * max(dot(N, ToSun), 0.0) + SkyColor * (0.3 + 0.2 * N.z);
  vec3 Color = Albedo * Light;
  Color = mix(Color, HighlightColor, 0.4 * clamp(Highlight, 0.0, 1.0));
  OutColor = vec4(Color, 1.0);
}
)GLSL";

// One triangle that covers the picture.
const char* const FullScreenVertexSource = R"GLSL(
#version 330 core
void main()
{
  vec2 Corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  gl_Position = vec4(Corner * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// Ambient occlusion from the depth buffer (each sample counts by how far it rises above the
// surface's plane, so flat surfaces stay unshaded), then exposure, saturation, contrast around
// middle grey and vignette, then the sRGB encoding of the 8-bit picture.
const char* const PostFragmentSource = R"GLSL(
#version 330 core
uniform sampler2D SceneColor;
uniform sampler2D SceneDepth;
uniform vec2 TexelSize;
uniform vec2 ProjectionScale;
uniform float Exposure;
uniform float Saturation;
uniform float Contrast;
uniform float Vignette;
uniform float AmbientOcclusion;
out vec4 OutColor;

const float NearPlane = NEAR_PLANE;
const float OcclusionRadius = 40.0;
const int OcclusionSamples = 12;
const vec3 LumaWeights = vec3(0.2126, 0.7152, 0.0722);

vec3 ViewPosition(vec2 UV, float Depth)
{
  float Distance = NearPlane / max(1.0 - Depth, 1e-7);
  vec2 Ndc = UV * 2.0 - 1.0;
  return vec3(Ndc * Distance / ProjectionScale, -Distance);
}

float Occlusion(vec2 UV)
{
  float Depth = texture(SceneDepth, UV).r;
  vec3 P = ViewPosition(UV, Depth);
  vec3 N = normalize(cross(dFdx(P), dFdy(P)));
  if (Depth >= 1.0)
  {
    return 0.0;
  }
  if (dot(N, P) > 0.0)
  {
    N = -N;
  }
  float RadiusInPixels = clamp(OcclusionRadius * ProjectionScale.y / (2.0 * TexelSize.y * -P.z), 3.0, 96.0);
  float Sum = 0.0;
  for (int I = 0; I < OcclusionSamples; ++I)
  {
    float Angle = (float(I) + 0.5) * 2.39996;
    float Reach = RadiusInPixels * sqrt((float(I) + 0.5) / float(OcclusionSamples));
    vec2 SampleUV = UV + vec2(cos(Angle), sin(Angle)) * Reach * TexelSize;
    float SampleDepth = texture(SceneDepth, SampleUV).r;
    if (SampleDepth >= 1.0)
    {
      continue;
    }
    vec3 ToSample = ViewPosition(SampleUV, SampleDepth) - P;
    float Distance = length(ToSample);
    float Falloff = 1.0 - smoothstep(OcclusionRadius, 2.0 * OcclusionRadius, Distance);
    Sum += max(dot(N, ToSample / max(Distance, 1e-4)) - 0.1, 0.0) * Falloff;
  }
  return Sum / float(OcclusionSamples);
}

vec3 EncodeSRGB(vec3 C)
{
  vec3 Low = C * 12.92;
  vec3 High = 1.055 * pow(C, vec3(1.0 / 2.4)) - 0.055;
  return mix(High, Low, vec3(lessThanEqual(C, vec3(0.0031308))));
}

void main()
{
  vec2 UV = gl_FragCoord.xy * TexelSize;
  vec3 C = texture(SceneColor, UV).rgb;
  float Shade = AmbientOcclusion > 0.0 ? Occlusion(UV) : 0.0;
  C *= clamp(1.0 - AmbientOcclusion * 0.5 * Shade, 0.0, 1.0);
  C *= Exposure;
  C = max(mix(vec3(dot(C, LumaWeights)), C, Saturation), 0.0);
  C = 0.18 * pow(C / 0.18, vec3(Contrast));
  vec2 FromCentre = (UV - 0.5) * 2.0;
  C *= 1.0 - Vignette * smoothstep(0.3, 1.4, dot(FromCentre, FromCentre));
  OutColor = vec4(EncodeSRGB(clamp(C, 0.0, 1.0)), 1.0);
}
)GLSL";

// Longitude runs across the picture (its centre along Forward, increasing to the Right), latitude
// up it; each direction is looked up in the cube map in GL's frame.
const char* const PanoramaFragmentSource = R"GLSL(
#version 330 core
uniform samplerCube Cube;
uniform vec2 OutputSize;
uniform vec3 Forward;
uniform vec3 Right;
out vec4 OutColor;

const float Pi = 3.14159265358979;

void main()
{
  vec2 UV = gl_FragCoord.xy / OutputSize;
  float Longitude = (UV.x - 0.5) * 2.0 * Pi;
  float Latitude = (UV.y - 0.5) * Pi;
  vec3 Direction = cos(Latitude) * (cos(Longitude) * Forward + sin(Longitude) * Right) + sin(Latitude) * vec3(0.0, 0.0, 1.0);
  OutColor = vec4(texture(Cube, vec3(Direction.y, Direction.z, -Direction.x)).rgb, 1.0);
}
)GLSL";

// On success the caller owns OutShader and must delete it. On failure the shader is already
// deleted and OutShader is 0, so the caller has nothing to release for this stage.
bool Compile(GLenum Stage, const std::string& Source, GLuint& OutShader, FString& OutError)
{
  OutShader = glCreateShader(Stage);
  const char* Text = Source.c_str();
  // The null length array tells GL that the text ends at its zero byte. GL copies the source
  // during the call, so Text need not outlive it.
  glShaderSource(OutShader, 1, &Text, nullptr);
  glCompileShader(OutShader);
  GLint Compiled = GL_FALSE;
  glGetShaderiv(OutShader, GL_COMPILE_STATUS, &Compiled);
  if (Compiled == GL_TRUE)
  {
    return true;
  }
  // The zeroed buffer gives an empty string if the driver writes no log. A longer log is cut to
  // 2047 characters and its terminator.
  char Log[2048] = {};
  glGetShaderInfoLog(OutShader, sizeof(Log), nullptr, Log);
  OutError = FString(TEXT("shader compilation failed: ")) + FString(Log);
  glDeleteShader(OutShader);
  OutShader = 0;
  return false;
}

// Returns a program the caller must delete, or 0 with OutError set. The vertex stage is compiled
// first, and a failure there means the fragment stage is not tried, so its errors show only once
// the vertex stage compiles.
GLuint Link(const std::string& VertexSource, const std::string& FragmentSource, FString& OutError)
{
  GLuint Vertex = 0;
  GLuint Fragment = 0;
  if (!Compile(GL_VERTEX_SHADER, VertexSource, Vertex, OutError))
  {
    return 0;
  }
  if (!Compile(GL_FRAGMENT_SHADER, FragmentSource, Fragment, OutError))
  {
    // Compile has already released the failed fragment shader, which leaves only the vertex shader
    // to clean up.
    glDeleteShader(Vertex);
    return 0;
  }
  GLuint Program = glCreateProgram();
  glAttachShader(Program, Vertex);
  glAttachShader(Program, Fragment);
  glLinkProgram(Program);
  // Deleting an attached shader only marks it: GL frees it when the program that holds it goes.
  // Doing this before the link check covers the success and failure paths alike.
  glDeleteShader(Vertex);
  glDeleteShader(Fragment);
  GLint Linked = GL_FALSE;
  glGetProgramiv(Program, GL_LINK_STATUS, &Linked);
  if (Linked != GL_TRUE)
  {
    char Log[2048] = {};
    glGetProgramInfoLog(Program, sizeof(Log), nullptr, Log);
    OutError = FString(TEXT("shader linking failed: ")) + FString(Log);
    glDeleteProgram(Program);
    return 0;
  }
  return Program;
}

// Replaces the first NEAR_PLANE in Source, which must contain it, since std::string::replace
// throws when find returns npos. The post shader recovers distance as NearPlane / (1 - Depth), so
// depth 0 is the near plane itself, 0.5 is twice as far and 0.9 ten times. The constant must
// therefore match the projection that wrote the depth.
std::string WithNearPlane(const char* Source)
{
  std::string Text = Source;
  const std::string Token = "NEAR_PLANE";
  Text.replace(Text.find(Token), Token.size(), std::to_string(ViewNearPlane));
  return Text;
}
}  // namespace

bool FGLPrograms::Create(FString& OutError)
{
  // All three are linked before any result is tested, so if several fail, OutError keeps the
  // message of the last one.
  Forward.Program = Link(ForwardVertexSource, ForwardFragmentSource, OutError);
  Post.Program = Link(FullScreenVertexSource, WithNearPlane(PostFragmentSource), OutError);
  // The shared vertex stage builds its triangle from gl_VertexID: 0, 1 and 2 give (-1,-1), (3,-1)
  // and (-1,3) in clip space, which covers the whole viewport. A draw of three vertices without
  // attributes is enough.
  Panorama.Program = Link(FullScreenVertexSource, PanoramaFragmentSource, OutError);
  // Destroy skips names that are 0, so it releases just the programs that did link.
  if (Forward.Program == 0 || Post.Program == 0 || Panorama.Program == 0)
  {
    Destroy();
    return false;
  }

  const GLuint F = Forward.Program;
  // A location belongs to one program and one link of it, hence the separate lookups for each
  // pass. A uniform the linker dropped as unused yields -1, which glUniform calls ignore.
  Forward.ViewProjection = glGetUniformLocation(F, "ViewProjection");
  Forward.Model = glGetUniformLocation(F, "Model");
  Forward.NormalMatrix = glGetUniformLocation(F, "NormalMatrix");
  Forward.CameraPosition = glGetUniformLocation(F, "CameraPosition");
  // This is the direction the light travels: the shader negates it to get the vector towards the
  // sun.
  Forward.SunDirection = glGetUniformLocation(F, "SunDirection");
  Forward.SunColor = glGetUniformLocation(F, "SunColor");
  // Weighted by 0.3 + 0.2 * N.z, so a surface facing up gets 0.5 of it, a wall 0.3 and a surface
  // facing down 0.1.
  Forward.SkyColor = glGetUniformLocation(F, "SkyColor");
  Forward.BaseColor = glGetUniformLocation(F, "BaseColor");
  Forward.BaseTexture = glGetUniformLocation(F, "BaseTexture");
  Forward.Saturation = glGetUniformLocation(F, "Saturation");
  Forward.NormalIntensity = glGetUniformLocation(F, "NormalIntensity");
  Forward.UvScale = glGetUniformLocation(F, "UvScale");
  // A cosine and sine pair, applied after UvScale. (1, 0) leaves the coordinates alone, while (0,
  // 1) takes (1, 0) to (0, 1), a quarter turn.
  Forward.UvRotation = glGetUniformLocation(F, "UvRotation");
  Forward.Highlight = glGetUniformLocation(F, "Highlight");

  const GLuint P = Post.Program;
  Post.SceneColor = glGetUniformLocation(P, "SceneColor");
  Post.SceneDepth = glGetUniformLocation(P, "SceneDepth");
  // The size of one pixel in texture coordinates, 1 / width and 1 / height. It also sizes the
  // occlusion radius: with ProjectionScale.y 1, height 1000 and distance 400, 40 / (2 * 0.001 *
  // 400) gives 50 pixels, within the limits of 3 and 96.
  Post.TexelSize = glGetUniformLocation(P, "TexelSize");
  Post.ProjectionScale = glGetUniformLocation(P, "ProjectionScale");
  Post.Exposure = glGetUniformLocation(P, "Exposure");
  Post.Saturation = glGetUniformLocation(P, "Saturation");
  // An exponent around 0.18, which stays fixed: with 2, a value of 0.36 becomes 0.18 * 2 * 2 =
  // 0.72, and darker values sink.
  Post.Contrast = glGetUniformLocation(P, "Contrast");
  Post.Vignette = glGetUniformLocation(P, "Vignette");
  // Zero skips the sampling loop altogether. At 1, an average occlusion of 0.4 scales the colour
  // by 1 - 0.5 * 0.4 = 0.8.
  Post.AmbientOcclusion = glGetUniformLocation(P, "AmbientOcclusion");

  const GLuint Q = Panorama.Program;
  Panorama.Cube = glGetUniformLocation(Q, "Cube");
  Panorama.OutputSize = glGetUniformLocation(Q, "OutputSize");
  // A quarter of the width right of centre gives longitude Pi / 2 and so looks along Right.
  // Forward and Right should be perpendicular unit vectors in the horizontal plane, because the
  // shader adds world Z as the up axis.
  Panorama.Forward = glGetUniformLocation(Q, "Forward");
  Panorama.Right = glGetUniformLocation(Q, "Right");
  return true;
}

void FGLPrograms::Destroy()
{
  // The loop runs over pointers so that each name is zeroed in place, which makes a repeated call
  // harmless. The uniform locations keep their old values and mean nothing until Create succeeds
  // again.
  for (GLuint* Program : {&Forward.Program, &Post.Program, &Panorama.Program})
  {
    if (*Program != 0)
    {
      glDeleteProgram(*Program);
      *Program = 0;
    }
  }
}

// Opens the file-local Link to other renderer code. The caller owns the returned program.
GLuint LinkGLProgram(const std::string& VertexSource, const std::string& FragmentSource, FString& OutError)
{
  return Link(VertexSource, FragmentSource, OutError);
}
