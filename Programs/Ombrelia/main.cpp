// Ombrelia: the filter program. "Ombrelia.exe N <absolute path>" takes element N (from 1) of the
// "ImageFilter" array in Ombrelia.json beside the program, calls the quillmark export its "Filter"
// key names with the arguments of its "Params" object (keyed by the export's argument names) on the
// picture, and writes the result as PNG next to the picture (FilterResultName). The program works
// in its own folder, where the texture filters find their pictures. The source picture is only
// read. Exit code 0 only when the result is written; otherwise one line on stderr and the code of
// EExitCode.
#include "FilterResultName.h"

#include <quillmark.h>

#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// These values become the process's exit status through main. ListUnreadable also covers not
// finding or entering the program's folder, and FilterFailed also covers an exception that no step
// turned into an FFailure.
enum EExitCode : int
{
  Success = 0,
  BadArguments = 1,
  ListUnreadable = 2,
  OutOfRange = 3,
  PictureUnreadable = 4,
  BadFilter = 5,
  FilterFailed = 6,
  WriteFailed = 7,
};

// Ends the run with one line on stderr.
struct FFailure
{
  EExitCode Code;
  std::string Reason;
};

// FFailure does not derive from std::exception, so a Fail inside a try block here passes the
// handlers for library errors and reaches main with its own code. Being noreturn, it lets
// FindElement end without a return value.
[[noreturn]] void Fail(EExitCode Code, const std::string& Reason)
{
  throw FFailure{Code, Reason};
}

// Library messages can span lines, while the report on stderr must be one. "bad size\r\n" becomes
// "bad size": both breaks turn into spaces, which the loop at the end strips.
std::string OneLine(std::string Text)
{
  for (char& Character : Text)
  {
    if (Character == '\n' || Character == '\r')
    {
      Character = ' ';
    }
  }
  while (!Text.empty() && Text.back() == ' ')
  {
    Text.pop_back();
  }
  return Text;
}

// The kind decides how a JSON value is checked and where it goes: Texture and Mask load into
// FCall::Pictures, the other kinds into FCall::Numbers.
enum class EKind
{
  Int,
  Float,
  Double,
  // A picture file in the program's folder: the texture argument and its width, height and stride.
  Texture,
  // A picture file in the program's folder of the source's size: Inpaint's mask.
  Mask,
  // A word the export ignores: optional, 0 when absent.
  Ignored,
};

struct FArgument
{
  const char* Name;
  EKind Kind;
};

// The values of one call, in the order of the export's argument list after the common head.
struct FCall
{
  const unsigned char* Src = nullptr;
  unsigned char* Dst = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  std::vector<double> Numbers;
  // Holding the Mats here keeps the pixels behind Pic() alive until the export returns.
  std::vector<cv::Mat> Pictures;

  // The index counts numbers alone, skipping pictures, and is not checked. The casts rely on
  // ReadNumber having refused values outside the target type.
  int I(size_t Index) const { return static_cast<int>(Numbers[Index]); }
  float F(size_t Index) const { return static_cast<float>(Numbers[Index]); }
  double D(size_t Index) const { return Numbers[Index]; }
  const unsigned char* Pic(size_t Index) const { return Pictures[Index].data; }
  int PicWidth(size_t Index) const { return Pictures[Index].cols; }
  int PicHeight(size_t Index) const { return Pictures[Index].rows; }
  int PicStride(size_t Index) const { return static_cast<int>(Pictures[Index].step[0]); }
};

// One table row: Arguments drives the checking and reading in ApplyFilter, and Invoke then picks
// the values by index, so the two must agree in order and kind.
struct FExport
{
  const char* Name;
  std::vector<FArgument> Arguments;
  std::function<void(const FCall&)> Invoke;
};

// Expands to the names as written, so it works just where an FCall called C is in scope. Inpaint
// spells its head out because the mask comes between source and destination.
#define QM_HEAD C.Src, C.Dst, C.Width, C.Height, C.Stride

// Every export of quillmark.h, with the header's argument names after the common head. Numbers
// sit in FCall::Numbers and pictures in FCall::Pictures, each in argument order.
const std::vector<FExport>& Exports()
{
  using K = EKind;
  // Built on the first call and kept, so pointers to its rows stay valid. For Quillmark, "tex"
  // goes to Pictures and leaves halfLength, directions and gamma as Numbers 0, 1 and 2, read as
  // I(0), I(1) and D(2). A new argument in the middle shifts the later indexes.
  static const std::vector<FExport> Table = {
    {"Quillmark", {{"tex", K::Texture}, {"halfLength", K::Int}, {"directions", K::Int}, {"gamma", K::Double}},
     [](const FCall& C) { Quillmark(QM_HEAD, C.Pic(0), C.PicWidth(0), C.PicHeight(0), C.PicStride(0), C.I(0), C.I(1), C.D(2)); }},
    {"ColorQuillmark", {{"tex", K::Texture}, {"halfLength", K::Int}, {"directions", K::Int}, {"gamma", K::Double}},
     [](const FCall& C) { ColorQuillmark(QM_HEAD, C.Pic(0), C.PicWidth(0), C.PicHeight(0), C.PicStride(0), C.I(0), C.I(1), C.D(2)); }},
    {"L0Smoothing", {{"lambda", K::Float}, {"kappa", K::Float}},
     [](const FCall& C) { L0Smoothing(QM_HEAD, C.F(0), C.F(1)); }},
    {"OilPaint", {{"radius", K::Int}, {"levels", K::Int}},
     [](const FCall& C) { OilPaint(QM_HEAD, C.I(0), C.I(1)); }},
    {"Dermabrasion", {{"blurSize", K::Int}, {"mixPercent", K::Int}, {"midtoneLift", K::Int}},
     [](const FCall& C) { Dermabrasion(QM_HEAD, C.I(0), C.I(1), C.I(2)); }},
    {"GTA5Style", {{"ignored1", K::Ignored}, {"ignored2", K::Ignored}},
     [](const FCall& C) { GTA5Style(QM_HEAD, C.I(0), C.I(1)); }},
    {"LineDrawing", {{"flowRadius", K::Int}, {"flowIterations", K::Int}, {"sigmaC", K::Float}, {"sigmaM", K::Float}, {"ignored", K::Ignored}},
     [](const FCall& C) { LineDrawing(QM_HEAD, C.I(0), C.I(1), C.F(2), C.F(3), C.I(4)); }},
    {"VudoCQ", {{"strength", K::Float}}, [](const FCall& C) { VudoCQ(QM_HEAD, C.F(0)); }},
    {"VudoLifeSketch", {{"strength", K::Float}}, [](const FCall& C) { VudoLifeSketch(QM_HEAD, C.F(0)); }},
    {"VudoSnow", {{"strength", K::Float}}, [](const FCall& C) { VudoSnow(QM_HEAD, C.F(0)); }},
    {"VudoOilPaint", {{"strength", K::Float}}, [](const FCall& C) { VudoOilPaint(QM_HEAD, C.F(0)); }},
    {"CoherenceFilter", {{"sobelSize", K::Int}, {"blockSize", K::Int}, {"blend", K::Float}, {"iterations", K::Int}},
     [](const FCall& C) { CoherenceFilter(QM_HEAD, C.I(0), C.I(1), C.F(2), C.I(3)); }},
    {"Cartoon", {{"sigmaS", K::Float}, {"sigmaR", K::Float}}, [](const FCall& C) { Cartoon(QM_HEAD, C.F(0), C.F(1)); }},
    {"HighPassSharpen", {{"sigma", K::Float}, {"count", K::Int}},
     [](const FCall& C) { HighPassSharpen(QM_HEAD, C.F(0), C.I(1)); }},
    {"BoxFilter", {{"kernelSize", K::Int}}, [](const FCall& C) { BoxFilter(QM_HEAD, C.I(0)); }},
    {"GaussFilter", {{"sigma", K::Double}}, [](const FCall& C) { GaussFilter(QM_HEAD, C.D(0)); }},
    {"MedianFilter", {{"kernelSize", K::Int}}, [](const FCall& C) { MedianFilter(QM_HEAD, C.I(0)); }},
    {"Mosaic", {{"cellSize", K::Float}}, [](const FCall& C) { Mosaic(QM_HEAD, C.F(0)); }},
    {"FaceDetect", {{"scale", K::Float}, {"minNeighbours", K::Int}, {"minFaceWidth", K::Int}, {"maxFaceWidth", K::Int}},
     [](const FCall& C) { FaceDetect(QM_HEAD, C.F(0), C.I(1), C.I(2), C.I(3)); }},
    {"HazeRemoval", {{"radius", K::Int}, {"sigmaSpatial", K::Float}, {"sigmaColor", K::Float}, {"exponent", K::Float}, {"brighten", K::Float}},
     [](const FCall& C) { HazeRemoval(QM_HEAD, C.I(0), C.F(1), C.F(2), C.F(3), C.F(4)); }},
    {"BoundDehaze", {{"radius", K::Int}, {"c0", K::Float}, {"c1", K::Float}, {"delta", K::Float}},
     [](const FCall& C) { BoundDehaze(QM_HEAD, C.I(0), C.F(1), C.F(2), C.F(3)); }},
    {"DarkChannelDeHaze", {{"radius", K::Int}, {"guidedRadius", K::Int}, {"eps", K::Double}, {"exponent", K::Float}, {"brighten", K::Float}},
     [](const FCall& C) { DarkChannelDeHaze(QM_HEAD, C.I(0), C.I(1), C.D(2), C.F(3), C.F(4)); }},
    {"Inpaint", {{"mask", K::Mask}, {"radius", K::Int}, {"method", K::Int}},
     [](const FCall& C) { Inpaint(C.Src, C.Pic(0), C.Dst, C.Width, C.Height, C.Stride, C.I(0), C.I(1)); }},
    {"AutoLevel", {{"clip", K::Double}}, [](const FCall& C) { AutoLevel(QM_HEAD, C.D(0)); }},
    {"AutoContrast", {{"clip", K::Double}}, [](const FCall& C) { AutoContrast(QM_HEAD, C.D(0)); }},
    {"VudoXingMang", {{"strength", K::Float}}, [](const FCall& C) { VudoXingMang(QM_HEAD, C.F(0)); }},
    {"OilPaintWithTexture", {{"radius", K::Int}, {"levels", K::Int}, {"textureExponent", K::Float}},
     [](const FCall& C) { OilPaintWithTexture(QM_HEAD, C.I(0), C.I(1), C.F(2)); }},
    {"MSRCR", {{"scale", K::Int}, {"scaleCount", K::Int}, {"scaleMode", K::Int}, {"cvar", K::Float}},
     [](const FCall& C) { MSRCR(QM_HEAD, C.I(0), C.I(1), C.I(2), C.F(3)); }},
    {"Sketch", {{"level", K::Double}}, [](const FCall& C) { Sketch(QM_HEAD, C.D(0)); }},
    {"FindEdge", {}, [](const FCall& C) { FindEdge(QM_HEAD); }},
    {"Crayon", {{"ignored1", K::Ignored}, {"ignored2", K::Ignored}},
     [](const FCall& C) { Crayon(QM_HEAD, C.I(0), C.I(1)); }},
    {"DenseDehaze", {{"radius", K::Int}, {"c0", K::Float}, {"c1", K::Float}, {"delta", K::Float}},
     [](const FCall& C) { DenseDehaze(QM_HEAD, C.I(0), C.F(1), C.F(2), C.F(3)); }},
    {"TSmoothing", {{"radius", K::Int}, {"c0", K::Float}, {"c1", K::Float}, {"delta", K::Float}},
     [](const FCall& C) { TSmoothing(QM_HEAD, C.I(0), C.F(1), C.F(2), C.F(3)); }},
  };
  return Table;
}

#undef QM_HEAD

// The link /proc/self/exe leads to the running executable, so the answer depends neither on the
// working directory nor on how the program was called.
std::filesystem::path ProgramFolder()
{
  std::error_code Error;
  const std::filesystem::path Self = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (Error)
  {
    Fail(ListUnreadable, "cannot find the program's own folder: " + Error.message());
  }
  return Self.parent_path();
}

// A positive decimal number without sign; 0 when the text is not one.
long long ParseIndex(const std::string& Text)
{
  if (Text.empty() || Text.size() > 10)
  {
    return 0;
  }
  long long Value = 0;
  for (const char Character : Text)
  {
    // A sign, space or point refuses the whole text: "+5" and "5.0" give 0, while "007" gives 7.
    if (Character < '0' || Character > '9')
    {
      return 0;
    }
    Value = Value * 10 + (Character - '0');
  }
  return Value;
}

nlohmann::ordered_json LoadList(const std::filesystem::path& ListPath)
{
  std::ifstream Stream(ListPath, std::ios::binary);
  if (!Stream)
  {
    Fail(ListUnreadable, "cannot read the filter list " + ListPath.string());
  }
  std::stringstream Text;
  Text << Stream.rdbuf();
  // The list may start with a UTF-8 byte order mark, which the parser skips.
  nlohmann::ordered_json List = nlohmann::ordered_json::parse(Text.str(), nullptr, false);
  if (List.is_discarded() || !List.is_object())
  {
    Fail(ListUnreadable, "the filter list " + ListPath.string() + " is not a JSON object");
  }
  return List;
}

// Element Number of the list's "ImageFilter" array, counting only objects as the panel does.
const nlohmann::ordered_json& FindElement(const nlohmann::ordered_json& List, long long Number)
{
  const auto Filters = List.find("ImageFilter");
  long long Count = 0;
  // A missing key or a value that is not an array counts as an empty list, and the message then
  // reports 0.
  if (Filters != List.end() && Filters->is_array())
  {
    for (const nlohmann::ordered_json& Element : *Filters)
    {
      // For {A}, "note", {B}, number 2 yields B because the string is not counted, and number 3
      // fails with a count of 2. The reference points into List, which must outlive it.
      if (Element.is_object() && ++Count == Number)
      {
        return Element;
      }
    }
  }
  Fail(OutOfRange, "filter " + std::to_string(Number) + " is not in the list, which holds " + std::to_string(Count));
}

// A picture file named by a parameter: a plain name in the program's folder.
cv::Mat LoadFolderPicture(const std::string& Export, const std::string& Argument, const nlohmann::ordered_json& Value)
{
  if (!Value.is_string())
  {
    Fail(BadFilter, Export + ": parameter \"" + Argument + "\" must be a file name");
  }
  const std::string Name = Value.get<std::string>();
  // Both separators and the dot names are refused, so the name stays a direct entry of the working
  // directory, which Run has set to the program's folder.
  if (Name.empty() || Name == "." || Name == ".." || Name.find_first_of("/\\") != std::string::npos)
  {
    Fail(BadFilter, Export + ": parameter \"" + Argument + "\" must name a file in the program's folder");
  }
  // Same flags as for the source: three channels of eight bits with no rotation from metadata, so
  // a mask's size can be compared directly. A failed read yields an empty Mat.
  cv::Mat Picture = cv::imread(Name, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
  if (Picture.empty())
  {
    Fail(BadFilter, Export + ": cannot read the picture \"" + Name + "\" of parameter \"" + Argument + "\"");
  }
  return Picture;
}

double ReadNumber(const std::string& Export, const FArgument& Argument, const nlohmann::ordered_json& Value)
{
  if (!Value.is_number())
  {
    Fail(BadFilter, Export + ": parameter \"" + Argument.Name + "\" must be a number");
  }
  const double Number = Value.get<double>();
  // Ignored values are still passed on through I(), so they need the same check as Int.
  if (Argument.Kind == EKind::Int || Argument.Kind == EKind::Ignored)
  {
    // 3.0 passes; 3.5 is not whole and 2147483648 is above INT_MAX. Converting an out-of-range
    // double to int would be undefined behaviour.
    if (!(std::floor(Number) == Number && Number >= INT_MIN && Number <= INT_MAX))
    {
      Fail(BadFilter, Export + ": parameter \"" + Argument.Name + "\" must be a whole number");
    }
  }
  else if (Argument.Kind == EKind::Float && std::isfinite(Number) && std::fabs(Number) > 3.4028234663852886e38)
  {
    // 1e39 ends here because it exceeds the largest finite float; a Double argument takes it
    // unchanged.
    Fail(BadFilter, Export + ": parameter \"" + Argument.Name + "\" is out of range");
  }
  return Number;
}

// Validates the name, the parameters and the pictures before the export runs, then replaces
// Picture with the result. A failure throws and leaves Picture as the source.
void ApplyFilter(const nlohmann::ordered_json& Element, cv::Mat& Picture)
{
  const auto FilterKey = Element.find("Filter");
  if (FilterKey == Element.end() || !FilterKey->is_string())
  {
    Fail(BadFilter, "the filter's \"Filter\" key is missing or not a string");
  }
  const std::string Name = FilterKey->get<std::string>();
  const FExport* Export = nullptr;
  for (const FExport& Candidate : Exports())
  {
    if (Name == Candidate.Name)
    {
      Export = &Candidate;
    }
  }
  if (Export == nullptr)
  {
    Fail(BadFilter, "unknown filter export \"" + Name + "\"");
  }

  // Static, so that Params can refer to it when "Params" is absent, which suits an export without
  // required arguments such as FindEdge.
  static const nlohmann::ordered_json NoParams = nlohmann::ordered_json::object();
  const auto ParamsKey = Element.find("Params");
  if (ParamsKey != Element.end() && !ParamsKey->is_object())
  {
    Fail(BadFilter, Name + ": \"Params\" must be an object");
  }
  const nlohmann::ordered_json& Params = ParamsKey == Element.end() ? NoParams : *ParamsKey;
  // Unknown keys are looked for before missing ones, so "Radius" for OilPaint is reported as
  // unknown rather than as a missing "radius".
  for (const auto& [Key, Value] : Params.items())
  {
    bool bKnown = false;
    for (const FArgument& Argument : Export->Arguments)
    {
      bKnown = bKnown || Key == Argument.Name;
    }
    if (!bKnown)
    {
      Fail(BadFilter, Name + ": unknown parameter \"" + Key + "\"");
    }
  }

  // The export reads Src and writes Dst, so each needs its own buffer. Both are packed rows of the
  // same size, which lets one stride describe them: 100 pixels across make 300 bytes.
  cv::Mat Result = Picture.clone();
  FCall Call;
  Call.Src = Picture.data;
  Call.Dst = Result.data;
  Call.Width = Picture.cols;
  Call.Height = Picture.rows;
  Call.Stride = static_cast<int>(Picture.step[0]);
  // Walks the table's order, not that of the JSON keys, because Invoke finds its values by
  // position.
  for (const FArgument& Argument : Export->Arguments)
  {
    const auto Value = Params.find(Argument.Name);
    if (Value == Params.end())
    {
      if (Argument.Kind != EKind::Ignored)
      {
        Fail(BadFilter, Name + ": parameter \"" + Argument.Name + "\" is missing");
      }
      // Holds the place of the absent value; without it C.I(1) in GTA5Style would read past the
      // end of Numbers.
      Call.Numbers.push_back(0);
      continue;
    }
    if (Argument.Kind == EKind::Texture || Argument.Kind == EKind::Mask)
    {
      Call.Pictures.push_back(LoadFolderPicture(Name, Argument.Name, *Value));
      // Inpaint receives no size for the mask, just the picture's width, height and stride, so a
      // smaller mask would be read beyond its end.
      if (Argument.Kind == EKind::Mask && Call.Pictures.back().size() != Picture.size())
      {
        Fail(BadFilter, Name + ": the mask \"" + Value->get<std::string>() + "\" is not of the picture's size");
      }
      continue;
    }
    Call.Numbers.push_back(ReadNumber(Name, Argument, *Value));
  }

  // cv::Exception comes first because it derives from std::exception; its err field is the bare
  // message, without the source position that what() adds.
  try
  {
    Export->Invoke(Call);
  }
  catch (const cv::Exception& Error)
  {
    Fail(FilterFailed, Name + " failed: " + OneLine(Error.err));
  }
  catch (const std::exception& Error)
  {
    Fail(FilterFailed, Name + " failed: " + OneLine(Error.what()));
  }
  Picture = Result;
}

// Writes the PNG under a temporary name in the result's folder, then renames it, so the result
// name never holds a partial file.
void WriteResult(const cv::Mat& Picture, const std::string& ResultPath)
{
  std::vector<unsigned char> Bytes;
  try
  {
    if (!cv::imencode(".png", Picture, Bytes))
    {
      Fail(WriteFailed, "cannot encode the result as PNG");
    }
  }
  catch (const cv::Exception& Error)
  {
    Fail(WriteFailed, "cannot encode the result as PNG: " + OneLine(Error.err));
  }
  // The process number keeps two runs on the same picture from writing to one temporary file, and
  // staying in the same folder matters because rename does not work across file systems.
  const std::string TemporaryPath = ResultPath + ".part" + std::to_string(getpid());
  FILE* File = std::fopen(TemporaryPath.c_str(), "wb");
  if (File == nullptr)
  {
    Fail(WriteFailed, "cannot write " + TemporaryPath + ": " + std::strerror(errno));
  }
  const bool bWritten = std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size();
  // Kept before fclose, which may set errno itself.
  const int WriteError = errno;
  // fwrite may just fill a buffer, so a full disk can first show when fclose flushes it; both
  // results must be good before the rename.
  const bool bClosed = std::fclose(File) == 0;
  if (!bWritten || !bClosed)
  {
    std::remove(TemporaryPath.c_str());
    Fail(WriteFailed, "cannot write " + TemporaryPath + ": " + std::strerror(bWritten ? errno : WriteError));
  }
  if (std::rename(TemporaryPath.c_str(), ResultPath.c_str()) != 0)
  {
    const int RenameError = errno;
    std::remove(TemporaryPath.c_str());
    Fail(WriteFailed, "cannot write " + ResultPath + ": " + std::strerror(RenameError));
  }
}

// The first step that fails sets the exit code: arguments, folder and list, filter number,
// picture, filter, writing. A wrong filter number is thus reported even when the picture is
// unreadable too.
int Run(int ArgumentCount, char** Arguments)
{
  // The reasons go to stderr as one line; the library's own warnings would add more.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  if (ArgumentCount != 3)
  {
    Fail(BadArguments, "usage: Ombrelia.exe <filter number from 1> <absolute picture path>");
  }
  const long long Number = ParseIndex(Arguments[1]);
  if (Number <= 0)
  {
    Fail(BadArguments, std::string("the filter number \"") + Arguments[1] + "\" is not a number from 1");
  }
  const std::string SourcePath = Arguments[2];
  // The working directory changes below, after which a relative path would point into the
  // program's folder.
  if (SourcePath.empty() || SourcePath[0] != '/')
  {
    Fail(BadArguments, "the picture path \"" + SourcePath + "\" is not absolute");
  }

  const std::filesystem::path Folder = ProgramFolder();
  std::error_code Error;
  // Textures and masks are opened by bare name, so this must come before ApplyFilter.
  std::filesystem::current_path(Folder, Error);
  if (Error)
  {
    Fail(ListUnreadable, "cannot enter the program's folder " + Folder.string() + ": " + Error.message());
  }
  const nlohmann::ordered_json List = LoadList(Folder / "Ombrelia.json");
  const nlohmann::ordered_json& Element = FindElement(List, Number);

  cv::Mat Picture;
  try
  {
    Picture = cv::imread(SourcePath, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
  }
  catch (const cv::Exception&)
  {
    // imread reports some failures with an empty Mat and others with an exception; releasing makes
    // both end in the check below.
    Picture.release();
  }
  if (Picture.empty())
  {
    Fail(PictureUnreadable, "cannot read the picture " + SourcePath);
  }

  ApplyFilter(Element, Picture);
  WriteResult(Picture, Ombrelia::FilterResultName(SourcePath));
  return Success;
}

} // namespace

int main(int ArgumentCount, char** Arguments)
{
  try
  {
    return Run(ArgumentCount, Arguments);
  }
  catch (const FFailure& Failure)
  {
    std::cerr << "Ombrelia: " << Failure.Reason << std::endl;
    return Failure.Code;
  }
  catch (const std::exception& Error)
  {
    std::cerr << "Ombrelia: " << OneLine(Error.what()) << std::endl;
    // Reached by what no step converted, such as a failed allocation, so the run still ends with
    // one line and a nonzero code.
    return FilterFailed;
  }
}
