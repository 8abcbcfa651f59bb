// Engine assertions. check/checkf/verify are fatal: they print the expression, the file and the
// line and abort (death tests catch them). ensure/ensureMsgf report once per site and return the
// condition so that the caller can recover.
#pragma once

namespace AssertionMacros
{
[[noreturn]] void Fail(const char* Expr, const char* File, int Line, const char* Format = nullptr, ...);
bool EnsureFailed(bool& bReported, const char* Expr, const char* File, int Line, const char* Format = nullptr, ...);
}

#define check(expr) \
  do { if (!(expr)) ::AssertionMacros::Fail(#expr, __FILE__, __LINE__); } while (0)
#define checkf(expr, fmt, ...) \
  do { if (!(expr)) ::AssertionMacros::Fail(#expr, __FILE__, __LINE__, fmt, ##__VA_ARGS__); } while (0)
#define checkNoEntry() ::AssertionMacros::Fail("unreachable code", __FILE__, __LINE__)
// verify evaluates its expression in every build.
#define verify(expr) check(expr)
#define verifyf(expr, fmt, ...) checkf(expr, fmt, ##__VA_ARGS__)

#define ensure(expr) \
  ((expr) || [](const char* F, int L) { static bool bReported = false; \
      return ::AssertionMacros::EnsureFailed(bReported, #expr, F, L); }(__FILE__, __LINE__))
#define ensureMsgf(expr, fmt, ...) \
  ((expr) || [&](const char* F, int L) { static bool bReported = false; \
      return ::AssertionMacros::EnsureFailed(bReported, #expr, F, L, fmt, ##__VA_ARGS__); }(__FILE__, __LINE__))
