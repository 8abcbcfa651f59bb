// Limits of the fixed-width integer and floating types under the names the game code uses.
#pragma once

#include "HAL/Platform.h"

#include <limits>

inline constexpr uint8 MIN_uint8 = 0;
inline constexpr uint16 MIN_uint16 = 0;
inline constexpr uint32 MIN_uint32 = 0;
inline constexpr uint64 MIN_uint64 = 0;
// Signed types reach one further below zero than above it: -128 against 127 for int8. Negating
// MIN_int32 or MIN_int64 therefore overflows.
inline constexpr int8 MIN_int8 = std::numeric_limits<int8>::min();
inline constexpr int16 MIN_int16 = std::numeric_limits<int16>::min();
inline constexpr int32 MIN_int32 = std::numeric_limits<int32>::min();
inline constexpr int64 MIN_int64 = std::numeric_limits<int64>::min();

// Adding 1 to an unsigned maximum and storing it in the same type wraps to 0.
inline constexpr uint8 MAX_uint8 = std::numeric_limits<uint8>::max();
inline constexpr uint16 MAX_uint16 = std::numeric_limits<uint16>::max();
inline constexpr uint32 MAX_uint32 = std::numeric_limits<uint32>::max();
inline constexpr uint64 MAX_uint64 = std::numeric_limits<uint64>::max();
inline constexpr int8 MAX_int8 = std::numeric_limits<int8>::max();
inline constexpr int16 MAX_int16 = std::numeric_limits<int16>::max();
inline constexpr int32 MAX_int32 = std::numeric_limits<int32>::max();
inline constexpr int64 MAX_int64 = std::numeric_limits<int64>::max();

// For floating types min() is the smallest positive normal value, about 1.18e-38, not the most
// negative one. A search for a maximum has to start from -MAX_flt.
inline constexpr float MIN_flt = std::numeric_limits<float>::min();
inline constexpr float MAX_flt = std::numeric_limits<float>::max();
// Positive as well; the lowest double is -MAX_dbl.
inline constexpr double MIN_dbl = std::numeric_limits<double>::min();
inline constexpr double MAX_dbl = std::numeric_limits<double>::max();

