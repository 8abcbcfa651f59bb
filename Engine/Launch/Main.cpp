// The program's entry point.
#include "EngineLoop.h"

#include "Containers/StringConv.h"

// Passes the arguments after the program's name, decoded from UTF-8, to the engine loop and exits
// with its result.
int main(int argc, char** argv)
{
  TArray<FString> Args;
  for (int Index = 1; Index < argc; ++Index)
  {
    Args.Add(FromUtf8(argv[Index]));
  }
  return FEngineLoop::Run(Args);
}
