/*
 * Runs each connection as one request read against a deadline. process_and_close_socket wraps the
 * socket in a stream that starts with the header deadline and publishes it in thread-local
 * variables. The library then reads through that stream, and once the headers are in, its
 * pre-routing handler calls OnHeadersRead, which moves the deadline out to the one for the whole
 * request. This relies on the handler running on the same thread that reads the request.
 */
#include "WebServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace
{
using FClock = std::chrono::steady_clock;

// The connection's socket as the library's request processing reads and writes it. Reads stop
// at the deadline however the bytes trickle; writes keep the library's write time-out.
class FDeadlineStream final : public httplib::Stream
{
public:
  FDeadlineStream(socket_t InSocket, std::chrono::milliseconds InReadTimeout, std::chrono::milliseconds InWriteTimeout,
                  FClock::time_point InDeadline)
    : Socket(InSocket), ReadTimeout(InReadTimeout), WriteTimeout(InWriteTimeout), Deadline(InDeadline)
  {
  }

  void SetDeadline(FClock::time_point InDeadline) { Deadline = InDeadline; }

  bool is_readable() const override { return Wait(POLLIN, ReadWait()); }
  bool is_writable() const override { return Wait(POLLOUT, WriteTimeout); }

  // Waits before receiving, so that recv is not left blocking past the deadline. Returns -1 on a
  // time-out or error and 0 when the peer has closed; a receive interrupted by a signal is tried
  // again.
  ssize_t read(char* Ptr, size_t Size) override
  {
    if (!Wait(POLLIN, ReadWait()))
    {
      return -1;
    }
    ssize_t Count;
    while ((Count = ::recv(Socket, Ptr, Size, 0)) < 0 && errno == EINTR)
    {
    }
    return Count;
  }

  ssize_t write(const char* Ptr, size_t Size) override
  {
    if (!Wait(POLLOUT, WriteTimeout))
    {
      return -1;
    }
    ssize_t Count;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE.
    while ((Count = ::send(Socket, Ptr, Size, MSG_NOSIGNAL)) < 0 && errno == EINTR)
    {
    }
    return Count;
  }

  void get_remote_ip_and_port(std::string& Ip, int& Port) const override { Describe(true, Ip, Port); }
  void get_local_ip_and_port(std::string& Ip, int& Port) const override { Describe(false, Ip, Port); }
  socket_t socket() const override { return Socket; }

private:
  // The shorter of the silence time-out and the time left: with 5000 ms allowed and 1200 ms left
  // it gives 1200.
  std::chrono::milliseconds ReadWait() const
  {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - FClock::now());
    // Clamped at 0 because poll takes a negative time-out as "wait for ever"; 300 ms past the
    // deadline would otherwise pass -300.
    return std::max(std::chrono::milliseconds(0), std::min(ReadTimeout, Left));
  }

  bool Wait(short Events, std::chrono::milliseconds Timeout) const
  {
    pollfd Poll{Socket, Events, 0};
    int Ready;
    while ((Ready = ::poll(&Poll, 1, static_cast<int>(Timeout.count()))) < 0 && errno == EINTR)
    {
    }
    // A hang-up or socket error counts as ready, so the recv or send that follows reports it at
    // once. A poll result of 0 is the time-out.
    return Ready > 0 && (Poll.revents & (Events | POLLHUP | POLLERR)) != 0;
  }

  // When the lookup fails or the address is not IPv4, Ip becomes empty and Port keeps the caller's
  // value.
  void Describe(bool bRemote, std::string& Ip, int& Port) const
  {
    sockaddr_in Address{};
    socklen_t Length = sizeof(Address);
    const int Result = bRemote ? ::getpeername(Socket, reinterpret_cast<sockaddr*>(&Address), &Length)
                               : ::getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
    char Text[INET_ADDRSTRLEN] = "";
    if (Result == 0 && Address.sin_family == AF_INET)
    {
      ::inet_ntop(AF_INET, &Address.sin_addr, Text, sizeof(Text));
      Port = ntohs(Address.sin_port);
    }
    Ip = Text;
  }

  socket_t Socket;
  std::chrono::milliseconds ReadTimeout;
  std::chrono::milliseconds WriteTimeout;
  FClock::time_point Deadline;
};

// The stream and start of the request this worker thread is reading.
thread_local FDeadlineStream* CurrentStream = nullptr;
thread_local FClock::time_point CurrentStart;

// 5 s and 250000 µs give 5250 ms; anything below a millisecond is dropped.
std::chrono::milliseconds ToMilliseconds(time_t Seconds, time_t Microseconds)
{
  return std::chrono::milliseconds(static_cast<int64_t>(Seconds) * 1000 + Microseconds / 1000);
}
}  // namespace

FWebServer::FWebServer()
{
  new_task_queue = [] { return new httplib::ThreadPool(WorkerCount); };
  // Unhandled lets the normal routing go on; the handler is there only for its moment, between
  // headers and body.
  set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    OnHeadersRead();
    return HandlerResponse::Unhandled;
  });
}

void FWebServer::OnHeadersRead()
{
  if (CurrentStream != nullptr)
  {
    // Counted from the connection's start, not from now: headers that took 4 s leave 56 s for the
    // body.
    CurrentStream->SetDeadline(CurrentStart + RequestDeadline);
  }
}

bool FWebServer::process_and_close_socket(socket_t Socket)
{
  bool bServed = false;
  {
    const FClock::time_point Start = FClock::now();
    FDeadlineStream Stream(Socket, ToMilliseconds(read_timeout_sec_, read_timeout_usec_),
                           ToMilliseconds(write_timeout_sec_, write_timeout_usec_), Start + HeaderDeadline);
    CurrentStream = &Stream;
    CurrentStart = Start;
    bool bClosed = false;
    // One request per connection: a kept-alive connection would let a client restart its deadline.
    bServed = process_request(Stream, true, bClosed, nullptr);
    // Cleared before Stream goes out of scope, since the pool thread lives on and would otherwise
    // keep a pointer to a dead object.
    CurrentStream = nullptr;
  }
  ::shutdown(Socket, SHUT_RDWR);
  ::close(Socket);
  return bServed;
}
