// Requests against small servers of the test's own on loopback: what is refused before it leaves,
// the protocols fetched (redirects included), the time-out, cancelling, the module's hold on a
// running request, shutdown, the headers on the wire and what the log may show.
#include "HttpTestSupport.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

using namespace HttpTesting;

namespace
{

TSharedRef<IHttpRequest> MakeRequest(const std::string& Url, const char* Verb = "GET")
{
  TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
  Request->SetURL(ToFString(Url));
  Request->SetVerb(ToFString(Verb));
  return Request;
}

// A port on which nothing listens.
int ClosedPort()
{
  const FSilentListener Taken;
  return Taken.Port;
}

// A server on a free loopback port that answers each connection with a reply announcing 1000 bytes
// and then sends one byte every 200 ms, so that no inactivity time-out ever fires.
class FTricklingServer
{
public:
  FTricklingServer() : Listener(), Thread([this] { Serve(); }) {}
  ~FTricklingServer()
  {
    bStop = true;
    Thread.join();
  }
  std::string Url() const { return Listener.Url("/slow"); }

private:
  void Serve()
  {
    while (!bStop)
    {
      pollfd Poll{Listener.Socket, POLLIN, 0};
      if (poll(&Poll, 1, 50) != 1)
      {
        continue;
      }
      const int Client = accept(Listener.Socket, nullptr, nullptr);
      const std::string Head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
      send(Client, Head.data(), Head.size(), MSG_NOSIGNAL);
      // Bounded: at most 1000 bytes, about 200 s, and the test stops it much sooner.
      for (int Sent = 0; Sent < 1000 && !bStop && send(Client, "x", 1, MSG_NOSIGNAL) == 1; ++Sent)
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      close(Client);
    }
  }

  FSilentListener Listener;
  std::atomic<bool> bStop{false};
  std::thread Thread;
};

class CurlHttpRequestTest : public testing::Test
{
protected:
  void TearDown() override
  {
    FHttpModule::Get().SetHttpTimeout(30.0f);
    FHttpModule::Get().SetHttpTotalTimeout(300.0f);
    FHttpModule::Get().SetMaxResponseBodySize(int64(64) << 20);
  }
};
}  // namespace

TEST_F(CurlHttpRequestTest, RefusedRequestCompletesAsFailedAtTheNextPump)
{
  struct FCase
  {
    const char* What;
    std::string Url;
    const char* Verb;
  };
  const FCase Cases[] = {
    {"empty address", "", "GET"},
    {"verb with a blank", "http://127.0.0.1:1/", "GET / HTTP/1.1"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.What);
    FHttpCall Call(MakeRequest(Case.Url, Case.Verb));
    EXPECT_FALSE(Call.Request->ProcessRequest());
    EXPECT_EQ(Call.Completions, 0) << "completed inside ProcessRequest";
    EXPECT_EQ(Call.Request->GetStatus(), EHttpRequestStatus::Processing);
    Call.bInPump = true;
    PumpGameThread();
    Call.bInPump = false;
    ASSERT_EQ(Call.Completions, 1);
    EXPECT_TRUE(Call.bCompletedOnGameThread);
    EXPECT_FALSE(Call.bSucceeded);
    EXPECT_FALSE(Call.Response.IsValid());
    EXPECT_EQ(Call.StatusInCompletion, EHttpRequestStatus::Failed);
    EXPECT_EQ(Call.Request->GetStatus(), EHttpRequestStatus::Failed);
  }
}

TEST_F(CurlHttpRequestTest, OnlyHttpAndHttpsAreFetchedForRedirectsToo)
{
  FLocalServer Server(
    [](httplib::Server& S)
    {
      S.Get("/ok", [](const httplib::Request&, httplib::Response& R) { R.set_content("fine", "text/plain"); });
      S.Get("/to-ok", [](const httplib::Request&, httplib::Response& R) { R.set_redirect("/ok"); });
      S.Get("/to-file", [](const httplib::Request&, httplib::Response& R) { R.set_redirect("file:///etc/passwd"); });
      S.Get("/to-ftp", [](const httplib::Request&, httplib::Response& R) { R.set_redirect("ftp://127.0.0.1/"); });
    });
  struct FCase
  {
    std::string Url;
    bool bFetched;
  };
  const FCase Cases[] = {
    {"file:///etc/passwd", false},
    {"FILE:///etc/passwd", false},
    {"ftp://127.0.0.1:" + std::to_string(Server.Port) + "/", false},
    {"gopher://127.0.0.1:" + std::to_string(Server.Port) + "/", false},
    {Server.Url("/to-file"), false},
    {Server.Url("/to-ftp"), false},
    {Server.Url("/to-ok"), true},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Url);
    FHttpCall Call(MakeRequest(Case.Url));
    ASSERT_TRUE(Call.Run());
    EXPECT_EQ(Call.bSucceeded, Case.bFetched);
    EXPECT_EQ(Call.Request->GetStatus(), Case.bFetched ? EHttpRequestStatus::Succeeded : EHttpRequestStatus::Failed);
    if (Case.bFetched)
    {
      ASSERT_TRUE(Call.Response.IsValid());
      EXPECT_EQ(Call.Response->GetResponseCode(), 200);
      EXPECT_EQ(Call.Body(), "fine");
      EXPECT_EQ(ToUtf8(Call.Response->GetURL()), Case.Url);
    }
    else
    {
      EXPECT_FALSE(Call.Response.IsValid());
    }
  }
}

TEST_F(CurlHttpRequestTest, ServerThatNeverAnswersFailsAtTheTimeOut)
{
  const FSilentListener Silent;
  ASSERT_GT(Silent.Port, 0);
  FHttpModule::Get().SetHttpTimeout(0.5f);
  TSharedRef<IHttpRequest> Request = MakeRequest(Silent.Url("/api"), "POST");
  Request->SetContentAsString(TEXT("{}"));
  FHttpCall Call(Request);
  const auto Start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Call.Run());
  // Not before the time-out (how long after it is no concern of this test).
  EXPECT_GE(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(500));
  EXPECT_FALSE(Call.bSucceeded);
  EXPECT_FALSE(Call.Response.IsValid());
  EXPECT_EQ(Call.Request->GetStatus(), EHttpRequestStatus::Failed);
}

// A reply whose bytes keep trickling in fails at the total time limit, the module's or the
// request's own, though the inactivity time-out never fires.
TEST_F(CurlHttpRequestTest, TricklingReplyFailsAtTheTotalTimeLimit)
{
  const FTricklingServer Server;
  struct FCase
  {
    const char* What;
    float ModuleLimit;
    float RequestLimit;  // 0: none
    float Expected;
  };
  const FCase Cases[] = {{"the module's limit", 1.0f, 0.0f, 1.0f}, {"the request's own limit", 300.0f, 1.5f, 1.5f}};
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.What);
    FHttpModule::Get().SetHttpTotalTimeout(Case.ModuleLimit);
    TSharedRef<IHttpRequest> Request = MakeRequest(Server.Url());
    if (Case.RequestLimit > 0.0f)
    {
      Request->SetTimeout(Case.RequestLimit);
    }
    FHttpCall Call(Request);
    const auto Start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Call.Run());
    EXPECT_GE(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(static_cast<int>(Case.Expected * 1000)));
    EXPECT_FALSE(Call.bSucceeded);
    EXPECT_FALSE(Call.Response.IsValid());
  }
}

// A reply body over the limit fails the request, announced or sent in chunks; a request may allow
// itself more than the module.
TEST_F(CurlHttpRequestTest, BodyOverItsLimitFailsTheRequest)
{
  const std::string Big(3u << 20, 'b');
  FLocalServer Server(
    [&Big](httplib::Server& S)
    {
      S.Get("/fixed", [&Big](const httplib::Request&, httplib::Response& R) { R.set_content(Big, "text/plain"); });
      S.Get("/chunked",
            [&Big](const httplib::Request&, httplib::Response& R)
            {
              R.set_chunked_content_provider("text/plain",
                                             [&Big](size_t Offset, httplib::DataSink& Sink)
                                             {
                                               if (Offset >= Big.size())
                                               {
                                                 Sink.done();
                                                 return true;
                                               }
                                               return Sink.write(Big.data() + Offset, std::min<size_t>(65536, Big.size() - Offset));
                                             });
            });
    });
  struct FCase
  {
    int64 ModuleLimit;
    int64 RequestLimit;  // 0: none
    bool bSucceeds;
  };
  const FCase Cases[] = {{1 << 20, 0, false}, {1 << 20, 4 << 20, true}, {64 << 20, 0, true}, {64 << 20, 2 << 20, false}};
  for (const char* Path : {"/fixed", "/chunked"})
  {
    for (const FCase& Case : Cases)
    {
      SCOPED_TRACE(testing::Message() << Path << " module " << Case.ModuleLimit << " request " << Case.RequestLimit);
      FHttpModule::Get().SetMaxResponseBodySize(Case.ModuleLimit);
      TSharedRef<IHttpRequest> Request = MakeRequest(Server.Url(Path));
      if (Case.RequestLimit > 0)
      {
        Request->SetMaxResponseBodySize(Case.RequestLimit);
      }
      FHttpCall Call(Request);
      ASSERT_TRUE(Call.Run());
      EXPECT_EQ(Call.bSucceeded, Case.bSucceeds);
      EXPECT_EQ(Call.Body().size(), Case.bSucceeds ? Big.size() : 0u);
    }
  }
}

TEST_F(CurlHttpRequestTest, TimeOutSettingRefusesWhatIsNotAPositiveNumber)
{
  FHttpModule& Module = FHttpModule::Get();
  EXPECT_EQ(Module.GetHttpTimeout(), 30.0f);
  for (const float Bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
  {
    Module.SetHttpTimeout(Bad);
    EXPECT_EQ(Module.GetHttpTimeout(), 30.0f) << Bad;
  }
  Module.SetHttpTimeout(2.5f);
  EXPECT_EQ(Module.GetHttpTimeout(), 2.5f);
  EXPECT_EQ(Module.GetHttpTotalTimeout(), 300.0f);
  Module.SetHttpTotalTimeout(-2.0f);
  EXPECT_EQ(Module.GetHttpTotalTimeout(), 300.0f);
  EXPECT_EQ(Module.GetMaxResponseBodySize(), int64(64) << 20);
  for (const int64 Bad : {int64(0), int64(-1), int64(1) << 31})
  {
    Module.SetMaxResponseBodySize(Bad);
    EXPECT_EQ(Module.GetMaxResponseBodySize(), int64(64) << 20) << Bad;
  }
}

// The game keeps no handle on what it starts: the module holds the request until its completion
// has run, and a cancel completes it as failed.
TEST_F(CurlHttpRequestTest, ModuleHoldsARunningRequestAndCancelCompletesIt)
{
  const FSilentListener Silent;
  int Completions = 0;
  bool bSucceeded = true;
  TWeakPtr<IHttpRequest> Weak;
  {
    TSharedRef<IHttpRequest> Request = MakeRequest(Silent.Url("/slow"));
    Request->OnProcessRequestComplete().BindLambda(
      [&](FHttpRequestPtr, FHttpResponsePtr, bool bOk)
      {
        ++Completions;
        bSucceeded = bOk;
      });
    ASSERT_TRUE(Request->ProcessRequest());
    EXPECT_FALSE(Request->ProcessRequest()) << "a running request started twice";
    Weak = Request;
  }
  for (int Frame = 0; Frame < 5; ++Frame)
  {
    PumpGameThread();
  }
  ASSERT_TRUE(Weak.IsValid());
  EXPECT_EQ(Weak.Pin()->GetStatus(), EHttpRequestStatus::Processing);

  Weak.Pin()->CancelRequest();
  ASSERT_TRUE(PumpUntil([&] { return Completions > 0; }));
  EXPECT_EQ(Completions, 1);
  EXPECT_FALSE(bSucceeded);
  EXPECT_FALSE(Weak.IsValid()) << "the module kept the request after its completion";
  for (int Frame = 0; Frame < 5; ++Frame)
  {
    PumpGameThread();
  }
  EXPECT_EQ(Completions, 1);
}

TEST_F(CurlHttpRequestTest, ShutdownJoinsTheWorkerAndDropsWhatRuns)
{
  const FSilentListener Silent;
  FHttpCall Dropped(MakeRequest(Silent.Url("/never")));
  ASSERT_TRUE(Dropped.Request->ProcessRequest());
  PumpGameThread();

  FHttpModule::Get().ShutdownModule();
  EXPECT_EQ(Dropped.Request->GetStatus(), EHttpRequestStatus::Failed);
  for (int Frame = 0; Frame < 5; ++Frame)
  {
    PumpGameThread();
  }
  EXPECT_EQ(Dropped.Completions, 0);

  // A later request starts a new worker.
  FLocalServer Server([](httplib::Server& S)
                      { S.Get("/ok", [](const httplib::Request&, httplib::Response& R) { R.set_content("fine", "text/plain"); }); });
  FHttpCall Later(MakeRequest(Server.Url("/ok")));
  ASSERT_TRUE(Later.Run());
  EXPECT_TRUE(Later.bSucceeded);
  EXPECT_EQ(Later.Body(), "fine");
}

TEST_F(CurlHttpRequestTest, HeadersGoOutAsSetAndForgedLinesAreRefused)
{
  FLocalServer Server(
    [](httplib::Server& S)
    {
      const auto Echo = [](const httplib::Request& Q, httplib::Response& R)
      {
        std::string Text = Q.method + "\n";
        for (const auto& [Name, Value] : Q.headers)
        {
          Text += Name + ": " + Value + "\n";
        }
        Text += "body " + std::to_string(Q.body.size()) + "\n";
        R.set_content(Text, "text/plain");
        R.set_header("X-Twice", "a");
        R.headers.emplace("X-Twice", "b");
      };
      S.Post("/echo", Echo);
      S.Put("/echo", Echo);
    });
  TSharedRef<IHttpRequest> Request = MakeRequest(Server.Url("/echo"), "put");
  EXPECT_EQ(ToUtf8(Request->GetVerb()), "PUT");
  Request->SetHeader(TEXT("X-Test"), TEXT("one"));
  Request->SetHeader(TEXT("x-test"), TEXT("two"));
  Request->SetHeader(TEXT("X-Bad"), TEXT("a\r\nX-Injected: yes"));
  Request->SetHeader(TEXT("X-Bad\r\nX-Injected"), TEXT("yes"));
  Request->SetHeader(TEXT("X-Bad: X-Injected"), TEXT("yes"));
  // A stale length must not cut the body short.
  Request->SetHeader(TEXT("Content-Length"), TEXT("3"));
  Request->SetContentAsString(TEXT("0123456789"));
  EXPECT_EQ(ToUtf8(Request->GetHeader(TEXT("X-TEST"))), "two");
  EXPECT_EQ(Request->GetContentLength(), 10);

  FHttpCall Call(Request);
  ASSERT_TRUE(Call.Run());
  ASSERT_TRUE(Call.bSucceeded);
  const std::string Seen = Call.Body();
  EXPECT_EQ(Seen.rfind("PUT\n", 0), 0u) << Seen;
  EXPECT_NE(Seen.find("X-Test: two\n"), std::string::npos) << Seen;
  EXPECT_EQ(Seen.find("one"), std::string::npos) << Seen;
  EXPECT_EQ(Seen.find("Injected"), std::string::npos) << Seen;
  EXPECT_EQ(Seen.find("X-Bad"), std::string::npos) << Seen;
  EXPECT_NE(Seen.find("Content-Length: 10\n"), std::string::npos) << Seen;
  EXPECT_NE(Seen.find("body 10\n"), std::string::npos) << Seen;
  EXPECT_EQ(ToUtf8(Call.Response->GetHeader(TEXT("x-twice"))), "a, b");
  EXPECT_EQ(ToUtf8(Call.Response->GetContentType()), "text/plain");
}

TEST_F(CurlHttpRequestTest, LogShowsSchemeHostAndPathOnly)
{
  FLocalServer Server([](httplib::Server& S)
                      { S.Get("/to-file", [](const httplib::Request&, httplib::Response& R) { R.set_redirect("file:///etc/passwd"); }); });
  FLogCapture Log;
  const std::string Closed = "http://user:PASSWORD@127.0.0.1:" + std::to_string(ClosedPort()) + "/api/path?key=SECRETKEY#FRAGMENT";
  TSharedRef<IHttpRequest> Post = MakeRequest(Closed, "POST");
  Post->SetContentAsString(TEXT("{\"key\": \"BODYSECRET\"}"));
  FHttpCall Refused(Post);
  ASSERT_TRUE(Refused.Run());
  EXPECT_FALSE(Refused.bSucceeded);
  FHttpCall Redirected(MakeRequest(Server.Url("/to-file?key=SECRETKEY")));
  ASSERT_TRUE(Redirected.Run());
  EXPECT_FALSE(Redirected.bSucceeded);
  FHttpCall Empty(MakeRequest(""));
  ASSERT_TRUE(Empty.Run());

  const std::string Text = Log.All();
  EXPECT_NE(Text.find("POST http://127.0.0.1/api/path failed"), std::string::npos) << Text;
  EXPECT_NE(Text.find("GET http://127.0.0.1/to-file failed"), std::string::npos) << Text;
  for (const char* Secret : {"SECRETKEY", "BODYSECRET", "PASSWORD", "user", "FRAGMENT", "passwd"})
  {
    EXPECT_EQ(Text.find(Secret), std::string::npos) << Secret << " in the log:\n" << Text;
  }
}
