// What the Http suites share: pumping the game-thread queue the way the engine loop does, a
// request run to its completion with everything its callbacks saw, a small cpp-httplib server on
// loopback and a listening socket that never answers.
#pragma once

#include "Http.h"
#include "Async/TaskGraph.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace HttpTesting
{
inline int32 PumpGameThread() { return FGameThreadTasks::Pump(); }
inline bool OnGameThread() { return IsInGameThread(); }

// Pumps the game-thread queue until Done holds. The limit guards against a hang; it is no speed check.
inline bool PumpUntil(const std::function<bool()>& Done, std::chrono::seconds Limit = std::chrono::seconds(60))
{
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  while (!Done())
  {
    if (std::chrono::steady_clock::now() > Deadline)
    {
      return false;
    }
    PumpGameThread();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct FProgressStep
{
  int32 Sent = 0;
  int32 Received = 0;
  bool bOnGameThread = false;
  bool bInPump = false;
  int CompletionsBefore = 0;
};

// One request and what reached its delegates. Callbacks are only expected while Pump runs.
class FHttpCall
{
public:
  explicit FHttpCall(TSharedRef<IHttpRequest> InRequest) : Request(InRequest)
  {
    Request->OnProcessRequestComplete().BindLambda(
      [this](FHttpRequestPtr InRequest, FHttpResponsePtr InResponse, bool bInSucceeded)
      {
        ++Completions;
        CompletedRequest = InRequest;
        Response = InResponse;
        bSucceeded = bInSucceeded;
        bCompletedOnGameThread = OnGameThread() && bInPump;
        StatusInCompletion = InRequest->GetStatus();
      });
    Request->OnRequestProgress().BindLambda(
      [this](FHttpRequestPtr, int32 Sent, int32 Received)
      { Progress.push_back({Sent, Received, OnGameThread(), bInPump, Completions}); });
  }
  // The request may outlive this record (the module holds it while it runs).
  ~FHttpCall()
  {
    Request->OnProcessRequestComplete().Unbind();
    Request->OnRequestProgress().Unbind();
  }
  FHttpCall(const FHttpCall&) = delete;
  FHttpCall& operator=(const FHttpCall&) = delete;

  // Starts the request and pumps until its completion has run.
  bool Run()
  {
    bStarted = Request->ProcessRequest();
    CompletionsBeforePump = Completions;
    return Wait();
  }

  // Pumps until the completion has run. The limit guards against a hang; it is no speed check.
  bool Wait(std::chrono::seconds Limit = std::chrono::seconds(60))
  {
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (Completions == 0)
    {
      if (std::chrono::steady_clock::now() > Deadline)
      {
        return false;
      }
      bInPump = true;
      PumpGameThread();
      bInPump = false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The body of the response as bytes.
  std::string Body() const
  {
    if (!Response.IsValid())
    {
      return std::string();
    }
    const TArray<uint8>& Content = Response->GetContent();
    return std::string(reinterpret_cast<const char*>(Content.GetData()), static_cast<size_t>(Content.Num()));
  }

  TSharedRef<IHttpRequest> Request;
  bool bStarted = false;
  int Completions = 0;
  int CompletionsBeforePump = 0;
  FHttpRequestPtr CompletedRequest;
  FHttpResponsePtr Response;
  bool bSucceeded = false;
  bool bCompletedOnGameThread = false;
  EHttpRequestStatus::Type StatusInCompletion = EHttpRequestStatus::NotStarted;
  std::vector<FProgressStep> Progress;
  bool bInPump = false;
};

// A cpp-httplib server on 127.0.0.1 and a free port, serving on its own thread.
class FLocalServer
{
public:
  explicit FLocalServer(const std::function<void(httplib::Server&)>& AddRoutes)
  {
    AddRoutes(Server);
    // Binding also listens, so requests wait in the backlog until the thread accepts them.
    Port = Server.bind_to_any_port("127.0.0.1");
    Thread = std::thread([this] { Server.listen_after_bind(); });
  }
  ~FLocalServer()
  {
    // Closes the connections the module keeps alive, which the server would otherwise wait out.
    FHttpModule::Get().ShutdownModule();
    Server.stop();
    Thread.join();
  }
  std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(Port) + Path; }

  httplib::Server Server;
  int Port = 0;
  std::thread Thread;
};

// A socket on a free loopback port that listens and never accepts or reads: the kernel completes
// connections to it, and then nothing ever answers.
class FSilentListener
{
public:
  FSilentListener()
  {
    Socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = 0;
    socklen_t Length = sizeof(Address);
    if (Socket >= 0 && bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0 && listen(Socket, 8) == 0 &&
        getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length) == 0)
    {
      Port = ntohs(Address.sin_port);
    }
  }
  ~FSilentListener()
  {
    if (Socket >= 0)
    {
      close(Socket);
    }
  }
  std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(Port) + Path; }

  int Socket = -1;
  int Port = 0;
};

inline FString ToFString(const std::string& Utf8) { return FromUtf8(Utf8); }
}  // namespace HttpTesting
