// Fixed-width integer names, the character type and the TEXT macro the game code is written in.
// TCHAR is UTF-16 so that string lengths count UTF-16 units, as on the original platform.
#pragma once

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using SIZE_T = std::size_t;
using PTRINT = std::intptr_t;
using UPTRINT = std::uintptr_t;

using TCHAR = char16_t;
using ANSICHAR = char;
using UTF8CHAR = char;
using WIDECHAR = char16_t;

#define TEXT_PASTE(x) u##x
#define TEXT(x) TEXT_PASTE(x)

#define FORCEINLINE inline __attribute__((always_inline))
#define FORCENOINLINE __attribute__((noinline))

enum { INDEX_NONE = -1 };
