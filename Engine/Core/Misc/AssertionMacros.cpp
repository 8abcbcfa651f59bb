/*
 * Prints failed assertions to stderr through one shared formatter; Fail then aborts the process,
 * while EnsureFailed returns to its caller.
 */
#include "Misc/AssertionMacros.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace AssertionMacros
{
namespace
{
void Report(const char* Kind, const char* Expr, const char* File, int Line, const char* Format, va_list Args)
{
  std::fprintf(stderr, "%s failed: %s [File:%s] [Line: %d]", Kind, Expr, File, Line);
  if (Format)
  {
    std::fputs("\n", stderr);
    std::vfprintf(stderr, Format, Args);
  }
  std::fputs("\n", stderr);
  // abort need not flush open streams, so the message is pushed out before Fail reaches it.
  std::fflush(stderr);
}
}  // namespace

void Fail(const char* Expr, const char* File, int Line, const char* Format, ...)
{
  va_list Args;
  va_start(Args, Format);
  Report("Assertion", Expr, File, Line, Format, Args);
  va_end(Args);
  std::abort();
}

bool EnsureFailed(bool& bReported, const char* Expr, const char* File, int Line, const char* Format, ...)
{
  // The flag belongs to the calling site, so a condition that fails every frame prints once.
  if (!bReported)
  {
    bReported = true;
    va_list Args;
    va_start(Args, Format);
    Report("Ensure condition", Expr, File, Line, Format, Args);
    va_end(Args);
  }
  // Becomes the value of the ensure expression, letting the caller branch on the failure each
  // time.
  return false;
}
}  // namespace AssertionMacros
