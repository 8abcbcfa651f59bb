/*
 * Runs HTTP transfers on one worker thread through a libcurl multi handle. AddTransfer queues a
 * transfer under Mutex and wakes the worker; Run takes the queue, lets StartTransfer build a
 * libcurl handle for each, drives them together and ends them through FinishTransfer. libcurl
 * calls back into FActive on the worker while it is driven, so the state there needs no lock.
 * Other threads meet the worker at the queue, the stop flag and the transfer's atomic fields.
 * Results are written before OnFinished passes the transfer on.
 */
#include "CurlHttpThread.h"

#include "HAL/RunnableThread.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace
{
using FClock = std::chrono::steady_clock;

// Only these are fetched, for the first address and for every redirect: a reply must never make
// the client read a local file or speak another protocol.
const char* const AllowedProtocols = "http,https";

// How long the worker sleeps between checks of time-outs and cancels while transfers run.
constexpr int BusyPollMs = 50;
// With no transfer running there is no time-out to check, so the sleep can be long; WakeUp cuts it
// short for new work or a stop.
constexpr int IdlePollMs = 1000;

// Takes a length because libcurl's header data has no terminator. The value part " text/html\r\n"
// becomes "text/html", and a run of blanks becomes empty.
std::string TrimLine(const char* Data, size_t Size)
{
  size_t Begin = 0;
  size_t End = Size;
  while (Begin < End && (Data[Begin] == ' ' || Data[Begin] == '\t'))
  {
    ++Begin;
  }
  while (End > Begin && (Data[End - 1] == '\r' || Data[End - 1] == '\n' || Data[End - 1] == ' ' || Data[End - 1] == '\t'))
  {
    --End;
  }
  return std::string(Data + Begin, End - Begin);
}
}  // namespace

// The worker's record of one transfer. It holds the raw libcurl handle and header list, which have
// no destructor to free them: FinishTransfer does so, or the end of Run for those still active.
// libcurl keeps its address, so it must not move while the transfer runs.
struct FCurlHttpThread::FActive
{
  std::shared_ptr<FCurlTransfer> Transfer;
  FCurlHttpThread* Owner = nullptr;
  CURL* Easy = nullptr;
  curl_slist* HeaderList = nullptr;
  FClock::time_point Started;
  // Moved forward when a header, body bytes or new progress figures arrive; Run measures the
  // inactivity limit from here.
  FClock::time_point LastActivity;
  // Marks an ended entry that still sits in the list until Run sweeps it.
  bool bDone = false;
  // libcurl reports a short write as a general write error; this tells Run the real cause.
  bool bBodyTooLarge = false;

  static size_t OnBody(char* Data, size_t Size, size_t Count, void* User)
  {
    FActive& Self = *static_cast<FActive*>(User);
    const size_t Bytes = Size * Count;
    // A body over the request's limit fails the transfer (libcurl ends it when fewer bytes are
    // taken than given) rather than filling memory or being cut short unnoticed.
    std::vector<uint8>& Body = Self.Transfer->ResponseBody;
    // With a limit of 10 and 8 bytes held, a chunk of 3 makes 11 and is refused whole, while a
    // chunk of 2 fits exactly.
    if (Body.size() + Bytes > static_cast<size_t>(Self.Transfer->MaxBodyBytes))
    {
      Self.bBodyTooLarge = true;
      return 0;
    }
    if (Body.empty())
    {
      // The announced length, within the limit, is taken at once rather than by doubling.
      curl_off_t Announced = -1;
      curl_easy_getinfo(Self.Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &Announced);
      if (Announced > 0 && Announced <= Self.Transfer->MaxBodyBytes)
      {
        Body.reserve(static_cast<size_t>(Announced));
      }
    }
    Body.insert(Body.end(), reinterpret_cast<uint8*>(Data), reinterpret_cast<uint8*>(Data) + Bytes);
    Self.LastActivity = FClock::now();
    return Bytes;
  }

  static size_t OnHeader(char* Data, size_t Size, size_t Count, void* User)
  {
    FActive& Self = *static_cast<FActive*>(User);
    const size_t Bytes = Size * Count;
    Self.LastActivity = FClock::now();
    FCurlTransfer& Transfer = *Self.Transfer;
    if (Bytes >= 5 && std::memcmp(Data, "HTTP/", 5) == 0)
    {
      // A new status line: an interim or redirect reply came before; only the final one counts.
      Transfer.ResponseHeaders.clear();
      Transfer.ResponseBody.clear();
      return Bytes;
    }
    // The blank line that closes the headers has no colon and is skipped, but still counts as
    // taken: returning less than Bytes would make libcurl fail the transfer.
    const char* Colon = static_cast<const char*>(std::memchr(Data, ':', Bytes));
    if (Colon != nullptr)
    {
      const size_t NameSize = static_cast<size_t>(Colon - Data);
      Transfer.ResponseHeaders.emplace_back(TrimLine(Data, NameSize), TrimLine(Colon + 1, Bytes - NameSize - 1));
    }
    return Bytes;
  }

  static int OnProgress(void* User, curl_off_t /*DownloadTotal*/, curl_off_t DownloadNow, curl_off_t /*UploadTotal*/,
                        curl_off_t UploadNow)
  {
    FActive& Self = *static_cast<FActive*>(User);
    Self.Update(UploadNow, DownloadNow);
    return 0;
  }

  // libcurl calls the progress function even when nothing has moved. Leaving early on equal
  // figures keeps those calls from refreshing LastActivity, without which the inactivity limit
  // would not fire.
  void Update(int64 Sent, int64 Received)
  {
    if (Transfer->BytesSent.load() == Sent && Transfer->BytesReceived.load() == Received)
    {
      return;
    }
    Transfer->BytesSent.store(Sent);
    Transfer->BytesReceived.store(Received);
    LastActivity = FClock::now();
    Owner->ReportProgress(*this);
  }
};

// Multi is set in the initialiser list, before the body starts the thread, because Run uses it
// from its first pass.
FCurlHttpThread::FCurlHttpThread(FReportFunction InOnProgress, FReportFunction InOnFinished)
  : OnProgress(std::move(InOnProgress)), OnFinished(std::move(InOnFinished)), Multi(curl_multi_init())
{
  Thread.Reset(FRunnableThread::Create(this, TEXT("HttpThread")));
}

FCurlHttpThread::~FCurlHttpThread()
{
  // Deleting the thread object stops the runnable and waits for it.
  Thread.Reset();
  // Freed after the thread has ended, since the worker uses the handle until then.
  curl_multi_cleanup(static_cast<CURLM*>(Multi));
}

// Can be called while the worker runs. Without a thread the failure is reported at once, on the
// caller's own thread, so OnFinished may run before this returns.
void FCurlHttpThread::AddTransfer(std::shared_ptr<FCurlTransfer> Transfer)
{
  if (!Thread.IsValid())
  {
    Transfer->Result = ECurlTransferResult::Failed;
    Transfer->Error = "no HTTP worker thread";
    OnFinished(Transfer);
    return;
  }
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    Incoming.push_back(std::move(Transfer));
  }
  // Outside the lock, so the woken worker does not have to wait for it.
  WakeUp();
}

// Sets the flag and returns; the worker sees it at the top of its next pass.
void FCurlHttpThread::Stop()
{
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    bStopping = true;
  }
  WakeUp();
}

// curl_multi_wakeup may be called from another thread and ends a curl_multi_poll in progress.
void FCurlHttpThread::WakeUp()
{
  if (Multi != nullptr)
  {
    curl_multi_wakeup(static_cast<CURLM*>(Multi));
  }
}

// One pass takes new work, moves data, collects what libcurl has finished, applies cancels and
// time limits, then sleeps.
uint32 FCurlHttpThread::Run()
{
  CURLM* const MultiHandle = static_cast<CURLM*>(Multi);
  // Held by pointer so that entries keep their address when the vector grows; libcurl's callbacks
  // hold that address.
  std::vector<std::unique_ptr<FActive>> Active;
  while (true)
  {
    std::vector<std::shared_ptr<FCurlTransfer>> New;
    {
      std::lock_guard<std::mutex> Lock(Mutex);
      if (bStopping)
      {
        break;
      }
      // Takes the whole queue in one step, so the lock is not held while transfers are set up.
      New.swap(Incoming);
    }
    for (std::shared_ptr<FCurlTransfer>& Transfer : New)
    {
      StartTransfer(std::move(Transfer), Active);
    }

    int Running = 0;
    if (MultiHandle != nullptr)
    {
      // OnHeader, OnBody and OnProgress run inside this call, on this thread.
      curl_multi_perform(MultiHandle, &Running);
      int Left = 0;
      while (CURLMsg* Message = curl_multi_info_read(MultiHandle, &Left))
      {
        if (Message->msg != CURLMSG_DONE)
        {
          continue;
        }
        char* Private = nullptr;
        curl_easy_getinfo(Message->easy_handle, CURLINFO_PRIVATE, &Private);
        FActive* const Entry = reinterpret_cast<FActive*>(Private);
        // Copied out first, because FinishTransfer removes the handle and the message does not
        // outlive that.
        const CURLcode Code = Message->data.result;
        if (Entry == nullptr || Entry->bDone)
        {
          continue;
        }
        if (Code == CURLE_OK)
        {
          FinishTransfer(*Entry, ECurlTransferResult::Completed, std::string());
        }
        else if (Entry->bBodyTooLarge || Code == CURLE_FILESIZE_EXCEEDED)
        {
          FinishTransfer(*Entry, ECurlTransferResult::Failed, "the reply's body is larger than the request's limit");
        }
        else
        {
          FinishTransfer(*Entry, Code == CURLE_OPERATION_TIMEDOUT ? ECurlTransferResult::TimedOut : ECurlTransferResult::Failed,
                         curl_easy_strerror(Code));
        }
      }
    }

    const FClock::time_point Now = FClock::now();
    for (const std::unique_ptr<FActive>& Entry : Active)
    {
      if (Entry->bDone)
      {
        continue;
      }
      // A cancel comes before the time limits, so a transfer that is both cancelled and late
      // counts as cancelled. The busy sleep bounds how long a cancel waits to be seen, about 50
      // ms.
      if (Entry->Transfer->bCancelRequested.load())
      {
        FinishTransfer(*Entry, ECurlTransferResult::Cancelled, "cancelled");
      }
      else if (Now - Entry->LastActivity >= Entry->Transfer->Timeout)
      {
        FinishTransfer(*Entry, ECurlTransferResult::TimedOut, "no data moved within the time-out");
      }
      else if (Now - Entry->Started >= Entry->Transfer->TotalTimeout)
      {
        // Inactivity alone never ends a transfer whose bytes trickle in.
        FinishTransfer(*Entry, ECurlTransferResult::TimedOut, "the request took longer than its total time limit");
      }
    }
    // Swept after the loop, because FinishTransfer merely marks an entry and the loop above is
    // still walking the vector.
    std::erase_if(Active, [](const std::unique_ptr<FActive>& Entry) { return Entry->bDone; });

    if (MultiHandle != nullptr)
    {
      curl_multi_poll(MultiHandle, nullptr, 0, Active.empty() ? IdlePollMs : BusyPollMs, nullptr);
    }
    else
    {
      // Without a multi handle StartTransfer fails each transfer, and this sleep keeps the loop
      // from spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(BusyPollMs));
    }
  }

  // Stopping: what still runs is dropped; nobody waits for its report any more.
  for (const std::unique_ptr<FActive>& Entry : Active)
  {
    if (!Entry->bDone)
    {
      curl_multi_remove_handle(MultiHandle, Entry->Easy);
      curl_easy_cleanup(Entry->Easy);
      curl_slist_free_all(Entry->HeaderList);
    }
  }
  return 0;
}

// Builds the libcurl handle for one transfer. On failure FinishTransfer reports it and the entry
// dies with this call; an entry reaches Active once libcurl has accepted its handle.
void FCurlHttpThread::StartTransfer(std::shared_ptr<FCurlTransfer> Transfer, std::vector<std::unique_ptr<FActive>>& Active)
{
  std::unique_ptr<FActive> Entry = std::make_unique<FActive>();
  Entry->Transfer = std::move(Transfer);
  Entry->Owner = this;
  Entry->Started = FClock::now();
  Entry->LastActivity = Entry->Started;
  FCurlTransfer& T = *Entry->Transfer;

  // A transfer cancelled while queued ends before a connection is opened.
  if (T.bCancelRequested.load())
  {
    FinishTransfer(*Entry, ECurlTransferResult::Cancelled, "cancelled");
    return;
  }
  CURL* const Easy = Multi != nullptr ? curl_easy_init() : nullptr;
  if (Easy == nullptr)
  {
    FinishTransfer(*Entry, ECurlTransferResult::Failed, "libcurl could not make a transfer");
    return;
  }
  Entry->Easy = Easy;

  bool bReady = curl_easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, AllowedProtocols) == CURLE_OK &&
                curl_easy_setopt(Easy, CURLOPT_REDIR_PROTOCOLS_STR, AllowedProtocols) == CURLE_OK &&
                curl_easy_setopt(Easy, CURLOPT_URL, T.Url.c_str()) == CURLE_OK;
  curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 1L);
  // Keeps libcurl from using signals for time-outs, which are unfit for a program with several
  // threads.
  curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(T.Timeout.count()));
  // A reply that announces a longer body fails before any of it is taken.
  curl_easy_setopt(Easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(T.MaxBodyBytes));
  // Lets Run get from a finished handle back to its entry.
  curl_easy_setopt(Easy, CURLOPT_PRIVATE, Entry.get());
  curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &FActive::OnBody);
  curl_easy_setopt(Easy, CURLOPT_WRITEDATA, Entry.get());
  curl_easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &FActive::OnHeader);
  curl_easy_setopt(Easy, CURLOPT_HEADERDATA, Entry.get());
  curl_easy_setopt(Easy, CURLOPT_XFERINFOFUNCTION, &FActive::OnProgress);
  curl_easy_setopt(Easy, CURLOPT_XFERINFODATA, Entry.get());
  // Progress calls are off by default in libcurl; without this OnProgress would not run.
  curl_easy_setopt(Easy, CURLOPT_NOPROGRESS, 0L);

  // An empty vector may give a null pointer, which libcurl would take as a request to read the
  // body through a callback.
  const char* const BodyData = T.Body.empty() ? "" : reinterpret_cast<const char*>(T.Body.data());
  const curl_off_t BodySize = static_cast<curl_off_t>(T.Body.size());
  // GET and HEAD send no body, even when the request has content.
  if (T.Verb == "GET")
  {
    curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L);
  }
  else if (T.Verb == "HEAD")
  {
    curl_easy_setopt(Easy, CURLOPT_NOBODY, 1L);
  }
  else
  {
    if (T.Verb != "POST")
    {
      // Replaces the verb's text alone; how the body is sent is decided below.
      curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, T.Verb.c_str());
    }
    // An empty POST still announces a length of 0, while a DELETE without content goes out with no
    // body at all.
    if (T.Verb == "POST" || BodySize > 0)
    {
      // With the size given, libcurl does not look for a terminator, so zero bytes in the body are
      // sent. It does not copy the body either: T.Body must stay unchanged until the transfer
      // ends.
      curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, BodySize);
      curl_easy_setopt(Easy, CURLOPT_POSTFIELDS, BodyData);
    }
  }

  for (const std::string& Line : T.Headers)
  {
    Entry->HeaderList = curl_slist_append(Entry->HeaderList, Line.c_str());
  }
  // No "Expect: 100-continue" round trip before larger bodies.
  Entry->HeaderList = curl_slist_append(Entry->HeaderList, "Expect:");
  // libcurl keeps the pointer and not a copy, so the list has to live as long as the handle.
  curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, Entry->HeaderList);

  if (!bReady)
  {
    FinishTransfer(*Entry, ECurlTransferResult::Failed, "libcurl refused the address or the protocol limits");
    return;
  }
  if (curl_multi_add_handle(static_cast<CURLM*>(Multi), Easy) != CURLM_OK)
  {
    FinishTransfer(*Entry, ECurlTransferResult::Failed, "libcurl could not start the transfer");
    return;
  }
  // After this move Active owns the entry; its address, already given to libcurl, stays the same.
  Active.push_back(std::move(Entry));
}

// The common end for a transfer, whether or not a handle was made. It releases the libcurl
// objects, stores the outcome and reports it.
void FCurlHttpThread::FinishTransfer(FActive& Entry, ECurlTransferResult Result, const std::string& Error)
{
  FCurlTransfer& T = *Entry.Transfer;
  if (Entry.Easy != nullptr)
  {
    if (Result == ECurlTransferResult::Completed)
    {
      // Code and sizes are read while the handle still exists.
      long Code = 0;
      curl_easy_getinfo(Entry.Easy, CURLINFO_RESPONSE_CODE, &Code);
      T.ResponseCode = Code;
      curl_off_t Sent = 0;
      curl_off_t Received = 0;
      curl_easy_getinfo(Entry.Easy, CURLINFO_SIZE_UPLOAD_T, &Sent);
      curl_easy_getinfo(Entry.Easy, CURLINFO_SIZE_DOWNLOAD_T, &Received);
      // A short transfer may end between two progress calls, so the final figures are stored here.
      Entry.Update(Sent, Received);
    }
    curl_multi_remove_handle(static_cast<CURLM*>(Multi), Entry.Easy);
    curl_easy_cleanup(Entry.Easy);
    Entry.Easy = nullptr;
  }
  // Freed after the handle that refers to it; a null list is accepted.
  curl_slist_free_all(Entry.HeaderList);
  Entry.HeaderList = nullptr;
  // A partial reply is discarded, so a failed transfer cannot be mistaken for a short but complete
  // one.
  if (Result != ECurlTransferResult::Completed)
  {
    T.ResponseHeaders.clear();
    T.ResponseBody.clear();
  }
  T.Result = Result;
  T.Error = Error;
  Entry.bDone = true;
  // Comes last: result, error and reply must be in place before the receiver looks at them.
  OnFinished(Entry.Transfer);
}

// Lets one report through until DeliverProgress clears the flag, so a fast transfer does not flood
// the game thread. If the figures go from 10 to 20 to 30 before delivery, one report is made and
// it reads 30.
void FCurlHttpThread::ReportProgress(FActive& Entry)
{
  if (!Entry.Transfer->bProgressReported.exchange(true))
  {
    OnProgress(Entry.Transfer);
  }
}
