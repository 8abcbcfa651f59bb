// Named pipes over FIFOs: the name mapping, a child reading what we write byte for byte, a reader
// that goes away, and Destroy ending a write that waits.
#include "CoreTestPrinters.h"
#include "PlatformTestUtils.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Sets an environment variable (or unsets it, for null) for the guard's life.
class FScopedEnvironment
{
public:
  // Name is kept as a pointer and must outlive the guard, which string literals do. The old value
  // is copied, because setenv may change the storage that getenv points to.
  FScopedEnvironment(const char* InName, const char* Value) : Name(InName)
  {
    const char* Old = std::getenv(Name);
    bHadOld = Old != nullptr;
    OldValue = Old ? Old : "";
    Value ? setenv(Name, Value, 1) : unsetenv(Name);
  }
  ~FScopedEnvironment() { bHadOld ? setenv(Name, OldValue.c_str(), 1) : unsetenv(Name); }

private:
  const char* Name;
  // Tells a variable that was unset from one that was empty, so the destructor can put back either
  // state.
  bool bHadOld = false;
  std::string OldValue;
};

// A pipe name of its own for each use, as the export makes one from the time.
FString UniquePipeName()
{
  // The process id keeps test programs running side by side apart, and the counter keeps the uses
  // within one program apart.
  static int Counter = 0;
  return FString::Printf(TEXT("\\\\.\\Pipe\\vrtest%d_%d"), static_cast<int32>(getpid()), ++Counter);
}

// Starts Program with its standard output going to StdoutPath.
FProcHandle StartWithOutput(const TCHAR* Program, const FString& Parms, const std::string& StdoutPath)
{
  // Text still in the stdio buffer must leave before the switch, or it could end up in the child's
  // output file.
  fflush(stdout);
  const int Saved = dup(STDOUT_FILENO);
  const int Out = open(StdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The child inherits descriptor 1, so this process points its own at the file for the time of
  // the start. The copy made by dup2 does not carry O_CLOEXEC and so stays open in the child,
  // while Out itself can be closed.
  dup2(Out, STDOUT_FILENO);
  close(Out);
  FProcHandle Handle = FPlatformProcess::CreateProc(Program, *Parms, false, false, true, nullptr, 0, nullptr, nullptr);
  dup2(Saved, STDOUT_FILENO);
  close(Saved);
  return Handle;
}

// Keeps a path with blanks together as one argument. Nothing inside is escaped, so the path must
// not hold a double quote.
FString Quoted(const FString& Path)
{
  return TEXT("\"") + Path + TEXT("\"");
}

std::vector<uint8> RandomBytes(size_t Count)
{
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 Generator(1234);
  std::vector<uint8> Bytes(Count);
  for (uint8& Byte : Bytes)
  {
    Byte = static_cast<uint8>(Generator());
  }
  return Bytes;
}

// Asks the server to update its status before each look at its readiness. It gives false when no
// reader has connected before WaitUntil gives up.
bool Connect(FPlatformNamedPipe& Server)
{
  return WaitUntil([&] {
    Server.UpdateAsyncStatus();
    return Server.IsReadyForRW();
  });
}
}  // namespace

TEST(PlatformNamedPipeTest, WindowsNamesMapIntoThePrivateRuntimeFolder)
{
  // The folder: the user's runtime folder when it is an absolute path, else one of the user's own
  // under /tmp.
  const std::string OwnTmpFolder = "/tmp/vr-pipes-" + std::to_string(geteuid());
  struct FFolderCase
  {
    const char* RuntimeDir;
    std::string Path;
  };
  const FFolderCase Folders[] = {
    {"/run/user/4242", "/run/user/4242/vr-pipes/20240101120000"},
    {nullptr, OwnTmpFolder + "/20240101120000"},
    {"", OwnTmpFolder + "/20240101120000"},
    {"run/user/4242", OwnTmpFolder + "/20240101120000"},
  };
  for (const FFolderCase& Case : Folders)
  {
    SCOPED_TRACE(Case.RuntimeDir ? Case.RuntimeDir : "(unset)");
    // The guard lives for one pass of the loop, so each case starts from the variable's original
    // state.
    FScopedEnvironment RuntimeDir("XDG_RUNTIME_DIR", Case.RuntimeDir);
    EXPECT_EQ(ToUtf8(FPlatformNamedPipe::GetFifoPath(TEXT("\\\\.\\Pipe\\20240101120000"))), Case.Path);
  }

  FScopedEnvironment RuntimeDir("XDG_RUNTIME_DIR", "/run/user/4242");
  struct FNameCase
  {
    const char* Name;
    const char* Path;
  };
  // The prefix matches in any letter case. A backslash after it is an ordinary character in a
  // Linux file name and is kept. A slash or ".." could lead out of the folder, so such names give
  // an empty path, as do an empty name and a wrong prefix.
  const FNameCase Names[] = {
    {R"(\\.\pipe\lower)", "/run/user/4242/vr-pipes/lower"},
    {R"(\\.\PIPE\导出 视频)", "/run/user/4242/vr-pipes/导出 视频"},
    {R"(\\.\Pipe\a\b)", "/run/user/4242/vr-pipes/a\\b"},
    {R"(\\.\Pipe\)", ""},
    {R"(\\.\Pipe\..)", ""},
    {R"(\\.\Pipe\a/b)", ""},
    {R"(\\.\Pip\x)", ""},
    {R"(Pipe\x)", ""},
    {"/tmp/x", ""},
    {"", ""},
  };
  for (const FNameCase& Case : Names)
  {
    EXPECT_EQ(ToUtf8(FPlatformNamedPipe::GetFifoPath(FromUtf8(Case.Name))), Case.Path) << Case.Name;
  }
}

TEST(PlatformNamedPipeTest, BadNamesAreRefused)
{
  FPlatformNamedPipe Pipe;
  EXPECT_FALSE(Pipe.Create(TEXT("/tmp/not-a-pipe-name"), true, true));
  EXPECT_FALSE(Pipe.Create(TEXT("\\\\.\\Pipe\\../../etc/x"), true, true));
  EXPECT_FALSE(Pipe.IsCreated());
  EXPECT_TRUE(Pipe.GetName().IsEmpty());
  // A client needs an existing pipe.
  EXPECT_FALSE(Pipe.Create(UniquePipeName(), false, false));
}

TEST(PlatformNamedPipeTest, ChildReadsWhatWeWriteByteForByte)
{
  FTempFolder Temp;
  const FString Name = UniquePipeName();
  FPlatformNamedPipe Server;
  ASSERT_TRUE(Server.Create(Name, true, true));
  EXPECT_EQ(Server.GetName(), Name);
  EXPECT_TRUE(Server.IsCreated());
  // Created and ready are separate states: the FIFO exists, but nobody is connected to it.
  EXPECT_FALSE(Server.IsReadyForRW());
  ASSERT_TRUE(Server.OpenConnection());
  EXPECT_FALSE(Server.IsReadyForRW()) << "no reader has opened the pipe yet";
  // Without a reader the write fails at once instead of waiting for one.
  EXPECT_FALSE(Server.WriteBytes(4, "none"));

  const std::string FifoPath = ToUtf8(FPlatformNamedPipe::GetFifoPath(Name));
  struct stat Info;
  // lstat does not follow links, so a symbolic link in place of the FIFO would fail the check.
  ASSERT_EQ(lstat(FifoPath.c_str(), &Info), 0);
  EXPECT_TRUE(S_ISFIFO(Info.st_mode));
  ASSERT_EQ(lstat(std::filesystem::path(FifoPath).parent_path().c_str(), &Info), 0);
  // The mask leaves the permission bits alone: only the owner may enter the folder or list it.
  EXPECT_EQ(Info.st_mode & 0777, 0700u);

  const std::string Output = Temp.File("frames.bin");
  FProcHandle Reader = StartWithOutput(TEXT("cat"), Quoted(FromUtf8(FifoPath)), Output);
  ASSERT_TRUE(Reader.IsValid());
  ASSERT_TRUE(Connect(Server));

  // More than a pipe's buffer, in pieces of different sizes, as PNG frames would come.
  const std::vector<uint8> Bytes = RandomBytes(700000);
  size_t Sent = 0;
  // The empty piece must succeed and send nothing, and 65537 is one byte more than the usual 64
  // KiB of a Linux pipe. Together the pieces make 369634 bytes, which leaves 330366 for the last
  // write.
  for (const size_t Piece : {size_t(1), size_t(0), size_t(4096), size_t(65537), size_t(300000)})
  {
    ASSERT_TRUE(Server.WriteBytes(static_cast<int32>(Piece), Bytes.data() + Sent));
    Sent += Piece;
  }
  ASSERT_TRUE(Server.WriteBytes(static_cast<int32>(Bytes.size() - Sent), Bytes.data() + Sent));
  // Closing the write end is what lets cat see the end of the data and exit. Without it the wait
  // below would not return.
  EXPECT_TRUE(Server.Destroy());
  EXPECT_FALSE(Server.IsCreated());
  EXPECT_FALSE(std::filesystem::exists(FifoPath));

  // The file is complete only when cat has ended, as it may still be copying what was left in the
  // pipe.
  FPlatformProcess::WaitForProc(Reader);
  int32 Code = -1;
  ASSERT_TRUE(FPlatformProcess::GetProcReturnCode(Reader, &Code));
  EXPECT_EQ(Code, 0);
  const std::string Received = ReadWholeFile(Output);
  ASSERT_EQ(Received.size(), Bytes.size());
  EXPECT_TRUE(std::equal(Bytes.begin(), Bytes.end(), reinterpret_cast<const uint8*>(Received.data())));
}

TEST(PlatformNamedPipeTest, WriteAfterTheReaderClosedFailsAndThePipeCanBeMadeAgain)
{
  const FString Name = UniquePipeName();
  FPlatformNamedPipe Server;
  ASSERT_TRUE(Server.Create(Name, true, true));
  ASSERT_TRUE(Server.OpenConnection());
  // A second Create while the pipe is open is refused and leaves it as it was.
  EXPECT_FALSE(Server.Create(UniquePipeName(), true, true));
  EXPECT_EQ(Server.GetName(), Name);

  FPlatformNamedPipe Client;
  // The client opens the pipe by the same name and, unlike the server, is ready without a call of
  // OpenConnection.
  ASSERT_TRUE(Client.Create(Name, false, false));
  EXPECT_TRUE(Client.IsReadyForRW());
  ASSERT_TRUE(Connect(Server));
  ASSERT_TRUE(Server.WriteBytes(5, "hello"));
  // The sixth byte stays zero and ends the string after the five bytes read.
  char Message[6] = {};
  ASSERT_TRUE(Client.ReadBytes(5, Message));
  EXPECT_STREQ(Message, "hello");
  // Each end goes one way only.
  EXPECT_FALSE(Client.WriteBytes(1, "x"));
  EXPECT_FALSE(Server.ReadBytes(1, Message));

  Client.Destroy();
  // The server finds out that the reader has gone by writing. That failed write sets the failure
  // flag and also ends the pipe, so IsCreated turns false without a call of Destroy.
  EXPECT_FALSE(Server.WriteBytes(5, "again")) << "the reader is gone";
  EXPECT_TRUE(Server.HasFailed());
  EXPECT_FALSE(Server.IsReadyForRW());
  EXPECT_FALSE(Server.IsCreated());
  EXPECT_FALSE(Server.UpdateAsyncStatus());

  // The next export makes the pipe again on the same object.
  ASSERT_TRUE(Server.Create(Name, true, true));
  EXPECT_TRUE(Server.IsCreated());
  // A successful Create clears the failure left by the earlier connection.
  EXPECT_FALSE(Server.HasFailed());
}

TEST(PlatformNamedPipeTest, ReaderLeavingInTheMiddleOfALongWriteFailsIt)
{
  const FString Name = UniquePipeName();
  FPlatformNamedPipe Server;
  ASSERT_TRUE(Server.Create(Name, true, true));
  ASSERT_TRUE(Server.OpenConnection());
  FTempFolder Temp;
  // head exits after 1000 bytes and so closes the only read end while the server is still writing.
  FProcHandle Reader = StartWithOutput(TEXT("head"), TEXT("-c 1000 ") + Quoted(FPlatformNamedPipe::GetFifoPath(Name)),
                                       Temp.File("head.bin"));
  ASSERT_TRUE(Reader.IsValid());
  ASSERT_TRUE(Connect(Server));

  // 8 MiB is far more than the pipe and head take together, so the write cannot be finished before
  // the reader leaves.
  const std::vector<uint8> Bytes = RandomBytes(8 << 20);
  EXPECT_FALSE(Server.WriteBytes(static_cast<int32>(Bytes.size()), Bytes.data()));
  EXPECT_TRUE(Server.HasFailed());
  FPlatformProcess::WaitForProc(Reader);
}

TEST(PlatformNamedPipeTest, DestroyEndsAWriteThatWaitsForAStalledReader)
{
  const FString Name = UniquePipeName();
  FPlatformNamedPipe Server;
  ASSERT_TRUE(Server.Create(Name, true, true));
  ASSERT_TRUE(Server.OpenConnection());
  // This client stays open but never reads, so the pipe fills up and the writer has to wait.
  FPlatformNamedPipe StalledClient;
  ASSERT_TRUE(StalledClient.Create(Name, false, true));
  ASSERT_TRUE(Connect(Server));

  // Starts as true, so that false at the end can only come from WriteBytes.
  bool bWritten = true;
  std::thread Writer([&] {
    const std::vector<uint8> Bytes = RandomBytes(4 << 20);
    bWritten = Server.WriteBytes(static_cast<int32>(Bytes.size()), Bytes.data());
  });
  // Gives the writer time to fill the pipe and start waiting, so that Destroy meets a write in
  // progress.
  FPlatformProcess::Sleep(0.05f);
  EXPECT_TRUE(Server.Destroy());
  // Destroy must have released the writer, or this join would hang. After it bWritten can be read
  // without a race.
  Writer.join();
  EXPECT_FALSE(bWritten);
  EXPECT_FALSE(Server.IsCreated());
}

TEST(PlatformNamedPipeTest, ReadFailsAtTheEndOfTheData)
{
  const FString Name = UniquePipeName();
  FPlatformNamedPipe Server;
  ASSERT_TRUE(Server.Create(Name, true, false));
  FPlatformNamedPipe Client;
  // The client has to be there before OpenConnection. Both ends are used from this one thread, so
  // nobody could connect once the server waits.
  ASSERT_TRUE(Client.Create(Name, false, false));
  // Without bAsync the server waits in OpenConnection until a reader is there.
  ASSERT_TRUE(Server.OpenConnection());
  EXPECT_TRUE(Server.IsReadyForRW());
  ASSERT_TRUE(Server.WriteBytes(3, "abc"));
  Server.Destroy();

  char Buffer[5] = {};
  // Only 3 of the 5 bytes asked for ever come. A read succeeds with the full count only, so the
  // closed write end makes it fail.
  EXPECT_FALSE(Client.ReadBytes(5, Buffer));
  EXPECT_TRUE(Client.HasFailed());
}
