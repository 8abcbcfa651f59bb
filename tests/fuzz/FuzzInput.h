// Reads typed values from a fuzz input, little-endian; past its end every value is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class FFuzzInput
{
public:
  FFuzzInput(const uint8_t* InData, size_t InSize) : Data(InData), Size(InSize) {}

  uint8_t Byte() { return At < Size ? Data[At++] : 0; }

  uint32_t Uint32()
  {
    uint32_t Value = 0;
    for (int I = 0; I < 4; ++I)
    {
      Value |= static_cast<uint32_t>(Byte()) << (8 * I);
    }
    return Value;
  }

  int32_t Int32() { return static_cast<int32_t>(Uint32()); }

  float Float()
  {
    const uint32_t Bits = Uint32();
    float Value;
    std::memcpy(&Value, &Bits, sizeof(Value));
    return Value;
  }

  double Double()
  {
    const uint64_t Bits = Uint32() | (static_cast<uint64_t>(Uint32()) << 32);
    double Value;
    std::memcpy(&Value, &Bits, sizeof(Value));
    return Value;
  }

  // The rest of the input.
  std::string Rest()
  {
    const std::string Out(reinterpret_cast<const char*>(Data) + At, Size - At);
    At = Size;
    return Out;
  }

  // Fills Out with the rest of the input, repeated (a fixed pattern when nothing is left).
  void FillCyclic(std::vector<unsigned char>& Out)
  {
    for (size_t I = 0; I < Out.size(); ++I)
    {
      Out[I] = At < Size ? Data[At + I % (Size - At)] : static_cast<unsigned char>(I * 31 + 7);
    }
  }

  size_t Offset() const { return At; }
  void Seek(size_t InAt) { At = InAt < Size ? InAt : Size; }

private:
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
};
