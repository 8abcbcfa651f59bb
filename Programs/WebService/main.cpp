// WebService: the material web service the walk-through program talks to, on loopback only.
//   WEBSERVICE_KEY=<key> WebService --port <n> --catalogue <folder> --data <folder>
// Port 0 picks a free port. The first line on stdout is "listening on 127.0.0.1:<port>".
// SIGTERM or SIGINT stops it; it exits 0 after a clean stop.
#include "Catalogue.h"
#include "DataStore.h"
#include "Pages.h"
#include "WebServer.h"
#include "WebService.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <sys/socket.h>
#include <string>
#include <thread>

namespace
{
const char* const Host = "127.0.0.1";

struct FOptions
{
  int Port = -1;
  std::string Catalogue;
  std::string Data;
};

int Usage(const char* Message)
{
  std::fprintf(stderr,
               "WebService: %s\n"
               "usage: WEBSERVICE_KEY=<key> WebService --port <0-65535> --catalogue <folder> --data <folder>\n",
               Message);
  return 2;
}

std::optional<FOptions> ParseOptions(int Argc, char** Argv)
{
  FOptions Options;
  for (int i = 1; i + 1 < Argc; i += 2)
  {
    const std::string Name = Argv[i];
    const std::string Value = Argv[i + 1];
    if (Name == "--port")
    {
      char* End = nullptr;
      const long Port = std::strtol(Value.c_str(), &End, 10);
      if (Value.empty() || *End != '\0' || Port < 0 || Port > 65535)
      {
        return std::nullopt;
      }
      Options.Port = static_cast<int>(Port);
    }
    else if (Name == "--catalogue")
    {
      Options.Catalogue = Value;
    }
    else if (Name == "--data")
    {
      Options.Data = Value;
    }
    else
    {
      return std::nullopt;
    }
  }
  if (Argc % 2 == 0 || Options.Port < 0 || Options.Catalogue.empty() || Options.Data.empty())
  {
    return std::nullopt;
  }
  return Options;
}
}  // namespace

int main(int Argc, char** Argv)
{
  const std::optional<FOptions> Options = ParseOptions(Argc, Argv);
  if (!Options)
  {
    return Usage("bad or missing options");
  }
  const char* Key = std::getenv("WEBSERVICE_KEY");
  if (!Key || !*Key)
  {
    return Usage("the access key is not set (environment variable WEBSERVICE_KEY)");
  }

  // The stop signals are taken by one waiting thread; every other thread, the server's pool
  // included, inherits this mask and never sees them.
  sigset_t StopSignals;
  sigemptyset(&StopSignals);
  sigaddset(&StopSignals, SIGTERM);
  sigaddset(&StopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &StopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  try
  {
    const FCatalogue Catalogue = FCatalogue::Load(Options->Catalogue);
    FDataStore Store(Options->Data);

    FWebServer Server;
    // Address reuse only: the library's default also shares the port, which would let a second
    // server bind a port already in use and take part of its connections.
    Server.set_socket_options([](socket_t Socket) {
      const int Yes = 1;
      setsockopt(Socket, SOL_SOCKET, SO_REUSEADDR, &Yes, sizeof(Yes));
    });
    const int Port = Options->Port == 0 ? Server.bind_to_any_port(Host)
                                        : (Server.bind_to_port(Host, Options->Port) ? Options->Port : -1);
    if (Port <= 0)
    {
      std::fprintf(stderr, "WebService: cannot listen on %s:%d\n", Host, Options->Port);
      return 1;
    }
    FWebService Service(Catalogue, Store, Key, "http://" + std::string(Host) + ":" + std::to_string(Port));
    Service.Mount(Server);
    MountPages(Server, Store);

    std::atomic<bool> bListenEnded{false};
    std::thread Waiter([&] {
      int Signal = 0;
      sigwait(&StopSignals, &Signal);
      // A stop asked for before the server runs would be lost, so it is repeated until it took.
      while (!bListenEnded)
      {
        Server.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });

    std::printf("listening on %s:%d\n", Host, Port);
    std::fflush(stdout);
    const bool bListened = Server.listen_after_bind();
    bListenEnded = true;
    pthread_kill(Waiter.native_handle(), SIGTERM);  // wakes the waiter when no signal came
    Waiter.join();
    return bListened ? 0 : 1;
  }
  catch (const std::exception& Error)
  {
    std::fprintf(stderr, "WebService: %s\n", Error.what());
    return 1;
  }
}
