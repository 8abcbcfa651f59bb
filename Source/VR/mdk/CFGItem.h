// One key's value in a sectioned configuration file. The value is kept as the text stored in the
// file; numbers are converted on the way in and out.
#pragma once

#include <cstdint>
#include <string>

namespace mdk
{

class CFGItem
{
public:
  CFGItem() = default;
  virtual ~CFGItem() = default;

  // Each setter stores the value text, marks the item as set and returns the item for chaining.
  // The double form prints six decimals and drops the trailing zeros, keeping the point:
  // 0.5 is stored as "0.5", 2 as "2." and 0 as "0.".
  CFGItem& SetValue(double Value);
  CFGItem& SetValue(int32_t Value);
  CFGItem& SetValue(const std::string& Value);

  // Replaces the comment with one "\t//" line per line of Text; null or empty clears it.
  void SetComment(const char* Text);

  // Conversions never fail and never change the item: a text that is not a number gives 0. The
  // integer forms read a decimal 32-bit number (clamped to the 32-bit range) and narrow or widen
  // it, with its sign, to the target type.
  void ToInt(int8_t& Out) const;
  void ToInt(uint8_t& Out) const;
  void ToInt(int16_t& Out) const;
  void ToInt(uint16_t& Out) const;
  void ToInt(int32_t& Out) const;
  void ToInt(uint32_t& Out) const;
  void ToInt64(int64_t& Out) const;
  void ToInt64(uint64_t& Out) const;
  float ToFloat() const;
  double ToDouble() const;
  std::string ToString() const;

  // True until a value was stored by a setter or read from the file.
  bool IsUnset() const { return !bSet; }

private:
  friend class CFGSection;
  friend class ConfigFile;

  std::string Value;
  std::string Comment;
  int32_t Index = -1;
  bool bSet = false;
};

} // namespace mdk
