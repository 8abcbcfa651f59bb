/*
 * Maps the case of non-ASCII units and recognises white space, without tables or state. Both
 * mapping directions try ranges with a fixed offset first, then single pairs, then blocks where
 * upper and lower case alternate. A unit without a partner comes back unchanged.
 */
#include "Misc/Char.h"

namespace
{
bool InRange(uint32 C, uint32 First, uint32 Last)
{
  return C >= First && C <= Last;
}

// In the alternating blocks the upper-case letter sits on the even (or, for OddUpper, the odd)
// code point and its lower-case partner right after it.
bool IsPairUpper(uint32 C, bool bOddUpper)
{
  return ((C & 1u) != 0) == bOddUpper;
}

uint32 LowerOf(uint32 C)
{
  // 0xD7 is the multiplication sign amid the Latin-1 capitals, and 0x3A2 is unassigned, which
  // splits the Greek range.
  if ((InRange(C, 0xC0, 0xDE) && C != 0xD7) || InRange(C, 0x391, 0x3A1) || InRange(C, 0x3A3, 0x3AB) ||
      InRange(C, 0x410, 0x42F) || InRange(C, 0xFF21, 0xFF3A))
  {
    return C + 0x20;
  }
  if (InRange(C, 0x400, 0x40F))
  {
    return C + 0x50;
  }
  // One way only: 'i' uppers to plain 'I'. The blocks below leave out 0x130 and 0x131, which are
  // not partners of each other.
  if (C == 0x130)
  {
    return u'i';
  }
  if (C == 0x178)
  {
    return 0xFF;
  }
  if (C == 0x386)
  {
    return 0x3AC;
  }
  if (InRange(C, 0x388, 0x38A))
  {
    return C + 37;
  }
  if (C == 0x38C)
  {
    return 0x3CC;
  }
  if (InRange(C, 0x38E, 0x38F))
  {
    return C + 63;
  }
  if (C == 0x4C0)
  {
    return 0x4CF;
  }
  if (C == 0x1E9E)
  {
    return 0xDF;
  }
  // 0x138 and 0x149 have no partner here, and the parity of upper case changes after them. So
  // 0x100 lowers to 0x101, but 0x139 to 0x13A.
  const bool bEvenBlock = InRange(C, 0x100, 0x12F) || InRange(C, 0x132, 0x137) || InRange(C, 0x14A, 0x177) ||
                          InRange(C, 0x460, 0x481) || InRange(C, 0x48A, 0x4BF) || InRange(C, 0x4D0, 0x52F) ||
                          InRange(C, 0x1E00, 0x1E95) || InRange(C, 0x1EA0, 0x1EFF);
  const bool bOddBlock = InRange(C, 0x139, 0x148) || InRange(C, 0x179, 0x17E) || InRange(C, 0x4C1, 0x4CE);
  if ((bEvenBlock && IsPairUpper(C, false)) || (bOddBlock && IsPairUpper(C, true)))
  {
    return C + 1;
  }
  return C;
}

uint32 UpperOf(uint32 C)
{
  // 0xF7 is the division sign; 0xFF is left out because its capital, 0x178, lies outside Latin-1.
  if ((InRange(C, 0xE0, 0xFE) && C != 0xF7) || InRange(C, 0x3B1, 0x3C1) || InRange(C, 0x3C3, 0x3CB) ||
      InRange(C, 0x430, 0x44F) || InRange(C, 0xFF41, 0xFF5A))
  {
    return C - 0x20;
  }
  if (InRange(C, 0x450, 0x45F))
  {
    return C - 0x50;
  }
  if (C == 0xFF)
  {
    return 0x178;
  }
  if (C == 0x131)
  {
    return u'I';
  }
  if (C == 0x17F)
  {
    return u'S';
  }
  // Final sigma shares its capital with 0x3C3, so raising and then lowering it gives 0x3C3.
  if (C == 0x3C2)
  {
    return 0x3A3;
  }
  if (C == 0x3AC)
  {
    return 0x386;
  }
  if (InRange(C, 0x3AD, 0x3AF))
  {
    return C - 37;
  }
  if (C == 0x3CC)
  {
    return 0x38C;
  }
  if (InRange(C, 0x3CD, 0x3CE))
  {
    return C - 63;
  }
  if (C == 0x4CF)
  {
    return 0x4C0;
  }
  // These blocks must match those in LowerOf, or the two directions would disagree.
  const bool bEvenBlock = InRange(C, 0x100, 0x12F) || InRange(C, 0x132, 0x137) || InRange(C, 0x14A, 0x177) ||
                          InRange(C, 0x460, 0x481) || InRange(C, 0x48A, 0x4BF) || InRange(C, 0x4D0, 0x52F) ||
                          InRange(C, 0x1E00, 0x1E95) || InRange(C, 0x1EA0, 0x1EFF);
  const bool bOddBlock = InRange(C, 0x139, 0x148) || InRange(C, 0x179, 0x17E) || InRange(C, 0x4C1, 0x4CE);
  if ((bEvenBlock && !IsPairUpper(C, false)) || (bOddBlock && !IsPairUpper(C, true)))
  {
    return C - 1;
  }
  return C;
}
}  // namespace

TCHAR FChar::ToUpperNonAscii(TCHAR C)
{
  return static_cast<TCHAR>(UpperOf(C));
}

TCHAR FChar::ToLowerNonAscii(TCHAR C)
{
  return static_cast<TCHAR>(LowerOf(C));
}

bool FChar::IsWhitespace(TCHAR C)
{
  switch (C)
  {
    case u' ': case u'\t': case u'\n': case u'\v': case u'\f': case u'\r':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // The zero-width space, 0x200B, lies just past this range and does not count.
      return C >= 0x2000 && C <= 0x200A;
  }
}
