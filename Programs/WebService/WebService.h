// The web service's endpoints: the JSON actions, the picture upload and the archive downloads,
// each checked against the installation's access key (endpoints and forms: README.md).
#pragma once

#include "Catalogue.h"
#include "DataStore.h"

#include <cstddef>
#include <string>

namespace httplib
{
class Server;
struct Request;
struct Response;
}  // namespace httplib

class FWebService
{
public:
  static constexpr size_t MaxActionBody = 8u << 20;  // JSON requests
  static constexpr size_t MaxUploadBody = 64u << 20;  // whole multipart uploads
  // Objects and arrays nested deeper than this are refused, as the client's own JSON reader does.
  static constexpr int MaxNesting = 512;
  // The most one saved configuration may take in the data folder, as it is stored (indented).
  static constexpr size_t MaxStoredConfig = 16u << 20;

  // BaseUrl is the scheme, host and port the server is reached at ("http://127.0.0.1:PORT"); the
  // addresses the service hands out (archives, uploads) start with it.
  FWebService(const FCatalogue& Catalogue, FDataStore& Store, std::string Key, std::string BaseUrl);

  // Registers the endpoints, the payload bound and the error replies on Server.
  void Mount(httplib::Server& Server);

private:
  struct FReply;

  void OnAction(const httplib::Request& Request, httplib::Response& Response);
  void OnUpload(const httplib::Request& Request, httplib::Response& Response);
  void OnArchive(const httplib::Request& Request, httplib::Response& Response);

  // The actions, one each; Body is the request object. Bad fields throw FBadRequest (a 400).
  FReply MaterialList(const nlohmann::ordered_json& Body) const;
  FReply DownloadMaterialIcon(const nlohmann::ordered_json& Body) const;
  FReply DownloadMaterialUrl(const nlohmann::ordered_json& Body) const;
  FReply ReadConfig(const nlohmann::ordered_json& Body) const;
  FReply SaveConfig(const nlohmann::ordered_json& Body) const;
  FReply SaveScreenshot(const nlohmann::ordered_json& Body) const;
  FReply SaveFullview(const nlohmann::ordered_json& Body) const;
  FReply ReadData(const nlohmann::ordered_json& Body) const;
  FReply SaveData(const nlohmann::ordered_json& Body) const;

  bool IsKey(const std::string& Candidate) const;
  std::string ArchiveUrl(const FCatalogueMaterial& Material) const;

  const FCatalogue& Catalogue;
  FDataStore& Store;
  const std::string Key;
  const std::string BaseUrl;
};
