// The web service's request handling, served in this process on a loopback port. Input: a mode
// byte, then either a whole raw request, or the body of a POST /api (as it comes, or as the
// members of an object that carries the key and an action chosen by the next byte). Every reply
// is one of the service's codes (a 500 means the data folder failed, which must not happen here),
// a JSON reply is JSON, the data folder holds only the service's own files, each readable, and a
// configuration saved reads back as it was sent.
#include "Catalogue.h"
#include "DataStore.h"
#include "FuzzInput.h"
#include "Pages.h"
#include "WebServer.h"
#include "WebService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

const std::string Key = "fuzz|7|key";

struct FRunning
{
  fs::path Data;
  int Port = 0;
};

// Starts the service once; it runs until the process ends (its objects are never freed).
const FRunning& Service()
{
  static const FRunning Running = [] {
    FRunning Made;
    std::string Pattern = (fs::temp_directory_path() / "fuzz-webservice-XXXXXX").string();
    if (mkdtemp(Pattern.data()) == nullptr)
    {
      std::abort();
    }
    Made.Data = fs::path(Pattern) / "data";
    const FCatalogue* Catalogue = new FCatalogue(FCatalogue::Load(WEBSERVICE_CATALOGUE));
    FDataStore* Store = new FDataStore(Made.Data);
    FWebServer* Server = new FWebServer();
    Made.Port = Server->bind_to_any_port("127.0.0.1");
    FWebService* Service = new FWebService(*Catalogue, *Store, Key, "http://127.0.0.1:" + std::to_string(Made.Port));
    Service->Mount(*Server);
    MountPages(*Server, *Store);
    Server->set_logger([](const httplib::Request&, const httplib::Response&) {});
    std::thread([Server] { Server->listen_after_bind(); }).detach();
    return Made;
  }();
  return Running;
}

[[noreturn]] void Fail(const std::string& What, const std::string& Request)
{
  std::fprintf(stderr, "web service: %s\nrequest: %.300s\n", What.c_str(), Request.c_str());
  std::abort();
}

struct FReply
{
  int Code = 0;  // 0: no reply
  std::string Body;
};

// Sends Request whole, ends the sending side and reads the reply until the server closes.
FReply Exchange(const std::string& Request)
{
  int Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_port = htons(static_cast<uint16_t>(Service().Port));
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  FReply Reply;
  // Thousands of short connections can use up the loopback's free ports for a while.
  int Tries = 0;
  while (connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0)
  {
    if (++Tries > 200)
    {
      Fail("cannot connect", Request);
    }
    close(Socket);
    usleep(50000);
    Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  }
  for (size_t Sent = 0; Sent < Request.size();)
  {
    const ssize_t Count = send(Socket, Request.data() + Sent, Request.size() - Sent, MSG_NOSIGNAL);
    if (Count < 0 && errno == EINTR)
    {
      continue;
    }
    if (Count <= 0)
    {
      break;  // the server may refuse before it has read everything
    }
    Sent += static_cast<size_t>(Count);
  }
  shutdown(Socket, SHUT_WR);
  std::string Raw;
  char Buffer[65536];
  pollfd Poll{Socket, POLLIN, 0};
  // A guard far beyond the server's own deadlines. The fuzzer's own timer signal interrupts
  // waits, which are then taken up again.
  for (;;)
  {
    const int Ready = poll(&Poll, 1, 20000);
    if (Ready < 0 && errno == EINTR)
    {
      continue;
    }
    if (Ready != 1)
    {
      break;
    }
    const ssize_t Count = recv(Socket, Buffer, sizeof(Buffer), 0);
    if (Count < 0 && errno == EINTR)
    {
      continue;
    }
    if (Count <= 0)
    {
      break;
    }
    Raw.append(Buffer, static_cast<size_t>(Count));
  }
  // Closed with a reset, which also ends the server side's wait, so that ports are not held.
  const linger Abort{1, 0};
  setsockopt(Socket, SOL_SOCKET, SO_LINGER, &Abort, sizeof(Abort));
  close(Socket);
  if (Raw.rfind("HTTP/1.1 ", 0) == 0 && Raw.size() >= 12)
  {
    Reply.Code = std::atoi(Raw.c_str() + 9);
    const size_t BodyAt = Raw.find("\r\n\r\n");
    Reply.Body = BodyAt == std::string::npos ? std::string() : Raw.substr(BodyAt + 4);
  }
  return Reply;
}

std::string Post(const std::string& Path, const std::string& Body, const char* Type = "application/json")
{
  return "POST " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + Type +
         "\r\nContent-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body;
}

// The data folder holds the service's files only, and each JSON file reads.
void CheckDataFolder(const std::string& Request)
{
  for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Service().Data))
  {
    const fs::path Relative = fs::relative(Entry.path(), Service().Data);
    const std::string Name = Relative.string();
    if (Name == "uploads" || Name.rfind("uploads/", 0) == 0)
    {
      continue;
    }
    if (Name != "config.json" && Name != "sceneparams.json" && Name != "screenshots.json" && Name != "fullviews.json")
    {
      Fail("a file of another name in the data folder: " + Name, Request);
    }
    std::ifstream File(Entry.path());
    const std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    if (json::parse(Text, nullptr, false).is_discarded())
    {
      Fail("an unreadable " + Name, Request);
    }
  }
}

const char* const Actions[] = {"MaterialList", "DownloadMaterialIcon", "DownloadMaterialUrl", "ReadConfig", "SaveConfig",
                               "SaveScreenshot", "SaveFullview",        "ReadData",            "SaveData"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  FFuzzInput In(Data, Size);
  const uint8_t Mode = In.Byte() % 3;
  std::string Request;
  std::string ApiBody;
  if (Mode == 0)
  {
    Request = In.Rest();
  }
  else
  {
    const char* Action = Actions[In.Byte() % (sizeof(Actions) / sizeof(Actions[0]))];
    const std::string Rest = In.Rest();
    ApiBody = Mode == 1 ? Rest
                        : R"({"key":)" + json(Key).dump() + R"(,"action":")" + Action + "\"" +
                            (Rest.empty() ? "" : "," + Rest) + "}";
    Request = Post("/api", ApiBody);
  }
  const FReply Reply = Exchange(Request);
  const int Code = Reply.Code;
  if (Code != 0 && Code != 200 && Code != 400 && Code != 403 && Code != 404 && Code != 405 && Code != 413 &&
      Code != 414 && Code != 431 && Code != 416 && Code != 501 && Code != 505)
  {
    Fail("reply code " + std::to_string(Code), Request);
  }
  if (Mode != 0 && Code == 0)
  {
    Fail("no reply to a whole request", Request);
  }
  const json Parsed = json::parse(Reply.Body, nullptr, false);
  const bool bIcon = Code == 200 && Reply.Body.rfind("\xFF\xD8", 0) == 0;
  if (Mode != 0 && !bIcon && (Parsed.is_discarded() || !Parsed.is_object()))
  {
    Fail("a reply that is not a JSON object: " + Reply.Body.substr(0, 100), Request);
  }
  const json Sent = json::parse(ApiBody, nullptr, false);
  if (Code == 200 && Sent.is_object() && Sent.value("action", "") == "SaveConfig")
  {
    const FReply Read = Exchange(Post("/api", R"({"key":)" + json(Key).dump() + R"(,"action":"ReadConfig"})"));
    const json Stored = json::parse(Read.Body, nullptr, false);
    if (Stored.is_discarded() || Stored["Scenes"] != Sent["Scenes"] || Stored["Materials"] != Sent["Materials"])
    {
      Fail("a saved configuration reads back otherwise", Request);
    }
  }
  CheckDataFolder(Request);
  return 0;
}
