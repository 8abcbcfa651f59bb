// GetTypeHash for the built-in types: the hash that TSet and TMap use for their keys. Types of
// their own (FString, FName, ...) declare a GetTypeHash next to themselves.
#pragma once

#include "HAL/Platform.h"

#include <cstring>
#include <type_traits>

// Mixes two hashes into one (order matters).
inline uint32 HashCombine(uint32 A, uint32 C)
{
  uint32 B = 0x9e3779b9u;
  A += B;
  A -= B; A -= C; A ^= (C >> 13);
  B -= C; B -= A; B ^= (A << 8);
  C -= A; C -= B; C ^= (B >> 13);
  A -= B; A -= C; A ^= (C >> 12);
  B -= C; B -= A; B ^= (A << 16);
  C -= A; C -= B; C ^= (B >> 5);
  A -= B; A -= C; A ^= (C >> 3);
  B -= C; B -= A; B ^= (A << 10);
  C -= A; C -= B; C ^= (B >> 15);
  return C;
}

template <typename T>
inline std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, uint32> GetTypeHash(T Value)
{
  if constexpr (std::is_enum_v<T>)
  {
    return GetTypeHash(static_cast<std::underlying_type_t<T>>(Value));
  }
  else if constexpr (sizeof(T) <= 4)
  {
    return static_cast<uint32>(Value);
  }
  else
  {
    const uint64 Bits = static_cast<uint64>(Value);
    return static_cast<uint32>(Bits) + static_cast<uint32>(Bits >> 32) * 23u;
  }
}

template <typename T>
inline std::enable_if_t<std::is_floating_point_v<T>, uint32> GetTypeHash(T Value)
{
  // +0 and -0 compare equal, so they must hash alike.
  const double AsDouble = Value == 0 ? 0.0 : static_cast<double>(Value);
  uint64 Bits = 0;
  std::memcpy(&Bits, &AsDouble, sizeof(Bits));
  return GetTypeHash(Bits);
}

template <typename T>
inline uint32 GetTypeHash(T* Pointer)
{
  const UPTRINT Bits = reinterpret_cast<UPTRINT>(Pointer);
  return GetTypeHash(static_cast<uint64>(Bits >> 4));
}
