/*
 * Answers the service's HTTP requests from a material catalogue and a data store. Mount registers
 * the routes; JSON actions all arrive at one route, where OnAction checks the body and the key,
 * finds the action in a table and sends the reply its method returns. Those methods report bad
 * input by throwing FBadRequest, which becomes a 400, while other runtime errors become a 500.
 * Pictures take two requests: an upload stores the file and returns its address, then
 * SaveScreenshot or SaveFullview files the picture that address names.
 */
#include "WebService.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace
{
const char* const JsonType = "application/json; charset=utf-8";

// The scene parameters that "SaveData" stores and "ReadData" gives back, in their wire order.
const char* const SceneParamKeys[] = {"ThinClouds", "CloudsLight", "SkyGlobal_R", "SkyGlobal_G",
                                      "SkyGlobal_B", "SkyGlobal_A", "Vignette",   "Saturation",
                                      "Contrast",    "Exposure",    "HBAO"};

// A type of its own so that OnAction can tell a caller's mistake from a failure of the service;
// being a runtime_error too, it must be caught before that base.
struct FBadRequest : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

// Default covers only an absent key: without one the absence is an error, and a present value of
// the wrong type is refused either way. 3.9 gives 3 and -3.9 gives -3.
int64_t ReadInt(const json& Body, const char* Key, std::optional<int64_t> Default)
{
  const auto It = Body.find(Key);
  if (It == Body.end())
  {
    if (!Default)
    {
      throw FBadRequest(std::string("missing number ") + Key);
    }
    return *Default;
  }
  if (It->is_number_integer())
  {
    return It->get<int64_t>();
  }
  // Numbers travel as "%.17g" text; one with a fraction is cut towards zero, as the client does.
  const double Value = It->is_number() ? It->get<double>() : NAN;
  // Strings, booleans and null arrive here as NAN and share this refusal. The bound of 2^31 also
  // keeps the cast below within range.
  if (!std::isfinite(Value) || std::fabs(Value) >= 2147483648.0)
  {
    throw FBadRequest(std::string(Key) + " must be a number");
  }
  return static_cast<int64_t>(std::trunc(Value));
}

// As with ReadInt, Default stands in only for an absent key; a null or a number under the key is
// refused.
std::string ReadString(const json& Body, const char* Key, std::optional<std::string> Default)
{
  const auto It = Body.find(Key);
  if (It == Body.end() && Default)
  {
    return *Default;
  }
  if (It == Body.end() || !It->is_string())
  {
    throw FBadRequest(std::string(Key) + " must be a string");
  }
  return It->get<std::string>();
}

// Loads the whole file into memory, in binary so that no byte is translated. A file that cannot be
// opened throws, which ends as a 500.
std::string ReadFile(const fs::path& Path)
{
  std::ifstream File(Path, std::ios::binary);
  if (!File)
  {
    throw std::runtime_error("cannot read " + Path.string());
  }
  return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

std::string PercentEncode(const std::string& Text)
{
  static const char Hex[] = "0123456789ABCDEF";
  std::string Out;
  // Taken as unsigned because isalnum must not get a negative value and the shift below must give
  // an index from 0 to 15. "+" is 0x2B, so it becomes "%2B"; UTF-8 text is encoded byte by byte.
  for (const unsigned char C : Text)
  {
    if (std::isalnum(C) || C == '-' || C == '.' || C == '_' || C == '~')
    {
      Out += static_cast<char>(C);
    }
    else
    {
      Out += '%';
      Out += Hex[C >> 4];
      Out += Hex[C & 15];
    }
  }
  return Out;
}

// The stored upload an address names: what follows its last "/uploads/".
std::string UploadNameOf(const std::string& Url)
{
  const size_t At = Url.rfind("/uploads/");
  return At == std::string::npos ? std::string() : Url.substr(At + 9);
}

// Parses one request body. Deeper nesting than MaxNesting is refused (TooDeep set): copying or
// freeing such a tree recurses once a level and would overflow the stack.
json ParseBody(const std::string& Text, int MaxNesting, bool& bTooDeep)
{
  bTooDeep = false;
  json Parsed = json::parse(
    Text,
    [&](int Depth, json::parse_event_t, json&) {
      // Once set, the flag stays set, so everything parsed afterwards is dropped and the tree
      // stops growing.
      bTooDeep = bTooDeep || Depth >= MaxNesting;
      return !bTooDeep;
    },
    false);
  // Text that is not JSON also comes back discarded, since the last parse argument turns
  // exceptions off; only bTooDeep tells the two cases apart.
  return bTooDeep ? json(json::value_t::discarded) : Parsed;
}

// The bytes Value takes when stored indented one tab a level at Depth, counted without building
// the text (which can be hundreds of times the request for deeply nested values).
size_t StoredSize(const json& Value, size_t Depth)
{
  if (!Value.is_structured())
  {
    return Value.dump().size();
  }
  // For {"a":1} at depth 0 this gives 3, the member adds 3 + 1 and its key 3 + 2, 12 in all. The
  // indented text has 11 bytes: a separator is counted after the last member too, so the sum errs
  // upwards.
  size_t Size = 2 + Depth + 1;  // brackets, and the closing one's line and indent
  for (auto It = Value.begin(); It != Value.end(); ++It)
  {
    // Indentation dominates at depth: an empty array inside a container at Depth 500 adds 503 +
    // 504 = 1007 bytes for two brackets in the request.
    Size += Depth + 3 + StoredSize(*It, Depth + 1);  // line, indent, separator
    if (Value.is_object())
    {
      // The key is dumped as JSON so that its quotes and escapes count; the 2 is for the colon and
      // the space.
      Size += json(It.key()).dump().size() + 2;
    }
  }
  return Size;
}

// Uploads report their status as text ("ok" or "error") and the other endpoints as a number, so
// bTextStatus picks the form the caller reads.
void SetError(httplib::Response& Response, int Code, const std::string& Message, bool bTextStatus = false)
{
  Response.status = Code;
  const json Body = bTextStatus ? json{{"status", "error"}, {"error", Message}} : json{{"status", 0}, {"error", Message}};
  Response.set_content(Body.dump(), JsonType);
}
}  // namespace

// Carries its own content type because one action, the icon download, answers with a JPEG instead
// of JSON.
struct FWebService::FReply
{
  int Code = 200;
  std::string Body;
  std::string ContentType = JsonType;

  static FReply Json(const json& Value, int Code = 200) { return FReply{Code, Value.dump(), JsonType}; }
};

FWebService::FWebService(const FCatalogue& InCatalogue, FDataStore& InStore, std::string InKey, std::string InBaseUrl)
  : Catalogue(InCatalogue)
  , Store(InStore)
  , Key(std::move(InKey))
  , BaseUrl(std::move(InBaseUrl))
{
  // Besides refusing to run without a key, this protects IsKey, which takes a remainder by the
  // key's length.
  if (Key.empty())
  {
    throw std::invalid_argument("the access key must not be empty");
  }
}

// The handlers capture this, so the service must live for as long as the server may call them.
void FWebService::Mount(httplib::Server& Server)
{
  // The limit holds for the whole server, so it is the larger one for uploads; OnAction applies
  // its own lower limit.
  Server.set_payload_max_length(MaxUploadBody);
  Server.Post("/api", [this](const httplib::Request& Req, httplib::Response& Res) { OnAction(Req, Res); });
  Server.Post("/upload", [this](const httplib::Request& Req, httplib::Response& Res) { OnUpload(Req, Res); });
  // The one to ten digits captured here are what OnArchive converts, so the number always fits 64
  // bits.
  Server.Get(R"(/materials/(\d{1,10})\.7z)",
             [this](const httplib::Request& Req, httplib::Response& Res) { OnArchive(Req, Res); });
  Server.set_error_handler([](const httplib::Request&, httplib::Response& Res) {
    // This handler also runs for error replies the endpoints made themselves; the test keeps their
    // more exact message or page.
    if (Res.body.empty())
    {
      SetError(Res, Res.status, Res.status == 404 ? "not found" : "request refused");
    }
  });
  // Catches what a handler lets through, such as an archive file that OnArchive cannot read.
  Server.set_exception_handler([](const httplib::Request&, httplib::Response& Res, std::exception_ptr) {
    SetError(Res, 500, "internal error");
  });
  // Paths only: a query string may carry the access key.
  Server.set_logger([](const httplib::Request& Req, const httplib::Response& Res) {
    std::fprintf(stderr, "%s %s %d\n", Req.method.c_str(), Req.path.c_str(), Res.status);
  });
}

bool FWebService::IsKey(const std::string& Candidate) const
{
  // Compares every byte whatever the first difference, so timing tells nothing about the key.
  unsigned char Difference = Candidate.size() == Key.size() ? 0 : 1;
  // The key is repeated to the candidate's length. With the key "abc", the candidate "abcabc"
  // matches in every byte, but the differing length already set Difference to 1 and nothing clears
  // it. An empty candidate skips the loop and fails by length too.
  for (size_t i = 0; i < Candidate.size(); ++i)
  {
    Difference |= static_cast<unsigned char>(Candidate[i] ^ Key[i % Key.size()]);
  }
  return Difference == 0;
}

// The key travels in the address because OnArchive reads it from the query; encoding it keeps a
// "&" or "+" in the key from changing that query.
std::string FWebService::ArchiveUrl(const FCatalogueMaterial& Material) const
{
  return BaseUrl + "/materials/" + std::to_string(Material.Id) + ".7z?key=" + PercentEncode(Key);
}

// The order of the checks matters: size before parsing, nesting before the tree is used, and the
// key before the action, so an unknown action is reported only to a caller with the key.
void FWebService::OnAction(const httplib::Request& Request, httplib::Response& Response)
{
  using FAction = FReply (FWebService::*)(const json&) const;
  static const std::pair<const char*, FAction> Actions[] = {
    {"MaterialList", &FWebService::MaterialList},
    {"DownloadMaterialIcon", &FWebService::DownloadMaterialIcon},
    {"DownloadMaterialUrl", &FWebService::DownloadMaterialUrl},
    {"ReadConfig", &FWebService::ReadConfig},
    {"SaveConfig", &FWebService::SaveConfig},
    {"SaveScreenshot", &FWebService::SaveScreenshot},
    {"SaveFullview", &FWebService::SaveFullview},
    {"ReadData", &FWebService::ReadData},
    {"SaveData", &FWebService::SaveData},
  };

  if (Request.body.size() > MaxActionBody)
  {
    return SetError(Response, 413, "request too large");
  }
  bool bTooDeep = false;
  const json Body = ParseBody(Request.body, MaxNesting, bTooDeep);
  if (bTooDeep)
  {
    return SetError(Response, 400, "objects and arrays are nested too deeply");
  }
  if (Body.is_discarded() || !Body.is_object())
  {
    return SetError(Response, 400, "the body must be one JSON object");
  }
  const auto KeyIt = Body.find("key");
  // A missing key, one that is not a string and a wrong one all get the same reply.
  if (KeyIt == Body.end() || !KeyIt->is_string() || !IsKey(KeyIt->get<std::string>()))
  {
    return SetError(Response, 403, "access key refused");
  }
  const auto ActionIt = Body.find("action");
  // An absent action or one that is not text becomes empty, matches no name in the table and ends
  // as unknown.
  const std::string Action = ActionIt != Body.end() && ActionIt->is_string() ? ActionIt->get<std::string>() : "";
  for (const auto& [Name, Handler] : Actions)
  {
    if (Action != Name)
    {
      continue;
    }
    try
    {
      const FReply Reply = (this->*Handler)(Body);
      Response.status = Reply.Code;
      Response.set_content(Reply.Body, Reply.ContentType.c_str());
    }
    catch (const FBadRequest& Error)
    {
      // The message of a bad request goes back to the caller; for other failures the detail goes
      // to stderr and the caller gets a general text.
      SetError(Response, 400, Error.what());
    }
    catch (const std::runtime_error& Error)
    {
      std::fprintf(stderr, "%s failed: %s\n", Name, Error.what());
      SetError(Response, 500, "cannot store or read the data");
    }
    return;
  }
  SetError(Response, 400, "unknown action");
}

// The key comes from the parameters here because the body is a form, not JSON. Errors use the text
// status throughout.
void FWebService::OnUpload(const httplib::Request& Request, httplib::Response& Response)
{
  if (!IsKey(Request.get_param_value("key")))
  {
    return SetError(Response, 403, "access key refused", true);
  }
  if (!Request.is_multipart_form_data() || !Request.has_file("file"))
  {
    return SetError(Response, 400, "expected a multipart form with the field \"file\"", true);
  }
  const httplib::MultipartFormData File = Request.get_file_value("file");
  // An empty picture (what a client sends for a file it could not read) is refused, not filed.
  if (File.content.empty())
  {
    return SetError(Response, 400, "the file is empty", true);
  }
  try
  {
    // The address is built from the name the store returns, not the one the client sent;
    // UploadNameOf later takes that name back out of it.
    const std::string Name = Store.StoreUpload(File.filename, File.content);
    Response.set_content(json{{"status", "ok"}, {"url", BaseUrl + "/uploads/" + Name}}.dump(), JsonType);
  }
  catch (const std::runtime_error& Error)
  {
    std::fprintf(stderr, "upload failed: %s\n", Error.what());
    SetError(Response, 500, "cannot store the file", true);
  }
}

void FWebService::OnArchive(const httplib::Request& Request, httplib::Response& Response)
{
  if (!IsKey(Request.get_param_value("key")))
  {
    return SetError(Response, 403, "access key refused");
  }
  const FCatalogueMaterial* Material = Catalogue.FindMaterial(std::stoll(Request.matches[1].str()));
  if (!Material)
  {
    return SetError(Response, 404, "no such material");
  }
  Response.set_content(ReadFile(Catalogue.ArchivePath(*Material)), "application/x-7z-compressed");
}

FWebService::FReply FWebService::MaterialList(const json& Body) const
{
  int64_t ParentId = 0;
  // Both fields are optional. The listing runs as its own statement so that ParentId, handed over
  // as its third argument, is read for the reply only afterwards.
  json Materials = Catalogue.ListEntries(ReadInt(Body, "ParentId", 0), ReadString(Body, "CategoryName", ""), ParentId);
  return FReply::Json(json{{"ParentId", ParentId}, {"Materials", std::move(Materials)}});
}

FWebService::FReply FWebService::DownloadMaterialIcon(const json& Body) const
{
  const FCatalogueMaterial* Material = Catalogue.FindMaterial(ReadInt(Body, "Id", std::nullopt));
  if (!Material)
  {
    // Unlike DownloadMaterialUrl, which answers an unknown material with a 200 and size 0, this
    // one is a 404.
    return FReply::Json(json{{"status", 0}, {"error", "no such material"}}, 404);
  }
  return FReply{200, ReadFile(Catalogue.IconPath(*Material)), "image/jpeg"};
}

FWebService::FReply FWebService::DownloadMaterialUrl(const json& Body) const
{
  // An unknown material answers with no file: the client then tells the user the download failed.
  const FCatalogueMaterial* Material = Catalogue.FindMaterial(ReadInt(Body, "Id", std::nullopt));
  if (!Material)
  {
    return FReply::Json(json{{"FileSize", 0}, {"FileUrl", ""}});
  }
  // Throws when the archive is not on disk; the filesystem error is a runtime_error, so OnAction
  // turns it into a 500.
  const auto Size = static_cast<int64_t>(fs::file_size(Catalogue.ArchivePath(*Material)));
  return FReply::Json(json{{"FileSize", Size}, {"FileUrl", ArchiveUrl(*Material)}});
}

FWebService::FReply FWebService::ReadConfig(const json&) const
{
  json Reply = Store.ReadConfig().value_or(json::object());
  // Set after the stored configuration is read, so the catalogue's categories replace any stored
  // under that name and are present even when nothing was saved.
  Reply["MaterialCategory"] = Catalogue.CategoryOptions();
  return FReply::Json(Reply);
}

FWebService::FReply FWebService::SaveConfig(const json& Body) const
{
  const auto Scenes = Body.find("Scenes");
  const auto Materials = Body.find("Materials");
  const bool bScenes = Scenes != Body.end() && Scenes->is_object();
  // The array test must come first; an empty array passes.
  const bool bMaterials = Materials != Body.end() && Materials->is_array() &&
                          std::all_of(Materials->begin(), Materials->end(), [](const json& E) { return E.is_object(); });
  if (!bScenes || !bMaterials)
  {
    throw FBadRequest("expected the object Scenes and the array of objects Materials");
  }
  // Only these two members are copied, so the request's key and action do not reach the stored
  // file.
  json Config{{"Scenes", *Scenes}, {"Materials", *Materials}};
  // A small body can still make an indented file hundreds of times its size.
  if (StoredSize(Config, 0) > MaxStoredConfig)
  {
    return FReply::Json(json{{"status", 0}, {"error", "the configuration is too large to store"}}, 413);
  }
  Store.SaveConfig(Config);
  return FReply::Json(json{{"status", 1}});
}

FWebService::FReply FWebService::SaveScreenshot(const json& Body) const
{
  // Only the name after the last "/uploads/" counts; the rest of the address is not compared.
  const std::string Name = UploadNameOf(ReadString(Body, "url", std::nullopt));
  if (!Store.HasUpload(Name))
  {
    throw FBadRequest("url names no uploaded picture");
  }
  Store.FileScreenshot(Name);
  return FReply::Json(json{{"status", 1}});
}

FWebService::FReply FWebService::SaveFullview(const json& Body) const
{
  const std::string Name = UploadNameOf(ReadString(Body, "url", std::nullopt));
  if (!Store.HasUpload(Name))
  {
    throw FBadRequest("url names no uploaded picture");
  }
  // The aid returned here is the number the panorama pages take in their query.
  return FReply::Json(json{{"status", 1}, {"aid", Store.FileFullview(Name)}});
}

FWebService::FReply FWebService::ReadData(const json&) const
{
  const std::optional<json> Params = Store.ReadSceneParams();
  if (!Params)
  {
    return FReply::Json(json{{"status", 0}});  // nothing stored yet: nothing for the client to load
  }
  json Reply{{"status", 2}};
  // Merges the stored parameters beside the status. SaveData stores only the listed names, none of
  // which is "status", so the 2 is not overwritten.
  Reply.update(*Params);
  return FReply::Json(Reply);
}

// All eleven parameters must be present as numbers: one missing refuses the whole save before the
// store is touched. Other members of the body are ignored, and the stored order is that of
// SceneParamKeys, not the request's.
FWebService::FReply FWebService::SaveData(const json& Body) const
{
  json Params = json::object();
  for (const char* Name : SceneParamKeys)
  {
    const auto It = Body.find(Name);
    if (It == Body.end() || !It->is_number())
    {
      throw FBadRequest(std::string("missing number ") + Name);
    }
    Params[Name] = *It;
  }
  Store.SaveSceneParams(Params);
  return FReply::Json(json{{"status", 1}});
}
