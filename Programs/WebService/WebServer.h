// FWebServer: the HTTP server the service runs on, with a deadline for reading each request.
// The library's own read time-out counts only silence, so a client sending one byte a second
// would hold a worker for ever; here each connection serves one request, whose headers must
// arrive within HeaderDeadline and whose headers and body within RequestDeadline.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

class FWebServer : public httplib::Server
{
public:
  static constexpr std::chrono::seconds HeaderDeadline{5};
  static constexpr std::chrono::seconds RequestDeadline{60};
  // Enough workers that a few slow clients leave room for the others while their deadlines run.
  static constexpr size_t WorkerCount = 32;

  FWebServer();

  // From a request handler (pre-routing): the headers are in; the body may now take until the
  // request deadline.
  static void OnHeadersRead();

private:
  bool process_and_close_socket(socket_t Socket) override;
};
