// The table of known keys.
#include "InputCoreTypes.h"

#include "Containers/Array.h"

// The constant's own identifier, turned into text, becomes the key's name: VR_DEFINE_KEY(SpaceBar)
// defines EKeys::SpaceBar with the name SpaceBar. Renaming a constant thus changes what ToString
// gives and which names IsValid accepts. A new key also needs its declaration in EKeys and its
// address in AllKeys.
#define VR_DEFINE_KEY(Name) const FKey EKeys::Name(TEXT(#Name))

VR_DEFINE_KEY(MouseX);
VR_DEFINE_KEY(MouseY);
VR_DEFINE_KEY(MouseWheelAxis);
VR_DEFINE_KEY(MouseScrollUp);
VR_DEFINE_KEY(MouseScrollDown);
VR_DEFINE_KEY(LeftMouseButton);
VR_DEFINE_KEY(RightMouseButton);
VR_DEFINE_KEY(MiddleMouseButton);
VR_DEFINE_KEY(BackSpace);
VR_DEFINE_KEY(Tab);
VR_DEFINE_KEY(Enter);
VR_DEFINE_KEY(Escape);
VR_DEFINE_KEY(SpaceBar);
VR_DEFINE_KEY(PageUp);
VR_DEFINE_KEY(PageDown);
VR_DEFINE_KEY(End);
VR_DEFINE_KEY(Home);
VR_DEFINE_KEY(Left);
VR_DEFINE_KEY(Up);
VR_DEFINE_KEY(Right);
VR_DEFINE_KEY(Down);
VR_DEFINE_KEY(Insert);
VR_DEFINE_KEY(Delete);
// The digit keys are named by word: a key made from the text Zero is known, one made from 0 is
// not.
VR_DEFINE_KEY(Zero);
VR_DEFINE_KEY(One);
VR_DEFINE_KEY(Two);
VR_DEFINE_KEY(Three);
VR_DEFINE_KEY(Four);
VR_DEFINE_KEY(Five);
VR_DEFINE_KEY(Six);
VR_DEFINE_KEY(Seven);
VR_DEFINE_KEY(Eight);
VR_DEFINE_KEY(Nine);
VR_DEFINE_KEY(A);
VR_DEFINE_KEY(B);
VR_DEFINE_KEY(C);
VR_DEFINE_KEY(D);
VR_DEFINE_KEY(E);
VR_DEFINE_KEY(F);
VR_DEFINE_KEY(G);
VR_DEFINE_KEY(H);
VR_DEFINE_KEY(I);
VR_DEFINE_KEY(J);
VR_DEFINE_KEY(K);
VR_DEFINE_KEY(L);
VR_DEFINE_KEY(M);
VR_DEFINE_KEY(N);
VR_DEFINE_KEY(O);
VR_DEFINE_KEY(P);
VR_DEFINE_KEY(Q);
VR_DEFINE_KEY(R);
VR_DEFINE_KEY(S);
VR_DEFINE_KEY(T);
VR_DEFINE_KEY(U);
VR_DEFINE_KEY(V);
VR_DEFINE_KEY(W);
VR_DEFINE_KEY(X);
VR_DEFINE_KEY(Y);
VR_DEFINE_KEY(Z);
VR_DEFINE_KEY(F1);
VR_DEFINE_KEY(F2);
VR_DEFINE_KEY(F3);
VR_DEFINE_KEY(F4);
VR_DEFINE_KEY(F5);
VR_DEFINE_KEY(F6);
VR_DEFINE_KEY(F7);
VR_DEFINE_KEY(F8);
VR_DEFINE_KEY(F9);
VR_DEFINE_KEY(F10);
VR_DEFINE_KEY(F11);
VR_DEFINE_KEY(F12);
VR_DEFINE_KEY(LeftShift);
VR_DEFINE_KEY(RightShift);
VR_DEFINE_KEY(LeftControl);
VR_DEFINE_KEY(RightControl);
VR_DEFINE_KEY(LeftAlt);
VR_DEFINE_KEY(RightAlt);

#undef VR_DEFINE_KEY

// Braces are needed: with parentheses, FName() would be read as a parameter type and the line as a
// function declaration.
const FKey EKeys::Invalid{FName()};

namespace
{
// Holds the addresses of the constants, which live as long as the program. A key defined above but
// not listed here still compares equal to itself, yet IsValid reports it as unknown.
const TArray<const FKey*>& AllKeys()
{
  // Built on first use: the key constants above are initialised by then (same translation unit).
  static const TArray<const FKey*> Keys = {
      &EKeys::MouseX, &EKeys::MouseY, &EKeys::MouseWheelAxis, &EKeys::MouseScrollUp, &EKeys::MouseScrollDown, &EKeys::LeftMouseButton, &EKeys::RightMouseButton,
      &EKeys::MiddleMouseButton, &EKeys::BackSpace, &EKeys::Tab, &EKeys::Enter, &EKeys::Escape, &EKeys::SpaceBar,
      &EKeys::PageUp, &EKeys::PageDown, &EKeys::End, &EKeys::Home, &EKeys::Left, &EKeys::Up, &EKeys::Right,
      &EKeys::Down, &EKeys::Insert, &EKeys::Delete, &EKeys::Zero, &EKeys::One, &EKeys::Two, &EKeys::Three,
      &EKeys::Four, &EKeys::Five, &EKeys::Six, &EKeys::Seven, &EKeys::Eight, &EKeys::Nine, &EKeys::A, &EKeys::B,
      &EKeys::C, &EKeys::D, &EKeys::E, &EKeys::F, &EKeys::G, &EKeys::H, &EKeys::I, &EKeys::J, &EKeys::K, &EKeys::L,
      &EKeys::M, &EKeys::N, &EKeys::O, &EKeys::P, &EKeys::Q, &EKeys::R, &EKeys::S, &EKeys::T, &EKeys::U, &EKeys::V,
      &EKeys::W, &EKeys::X, &EKeys::Y, &EKeys::Z, &EKeys::F1, &EKeys::F2, &EKeys::F3, &EKeys::F4, &EKeys::F5,
      &EKeys::F6, &EKeys::F7, &EKeys::F8, &EKeys::F9, &EKeys::F10, &EKeys::F11, &EKeys::F12, &EKeys::LeftShift,
      &EKeys::RightShift, &EKeys::LeftControl, &EKeys::RightControl, &EKeys::LeftAlt, &EKeys::RightAlt,
  };
  return Keys;
}
}  // namespace

bool FKey::IsValid() const
{
  // No listed key has the empty name, so this only spares the walk through the list.
  if (KeyName == NAME_None)
  {
    return false;
  }
  for (const FKey* Key : AllKeys())
  {
    // Compared by name, not by address, so a key built from text matches its constant: spacebar
    // finds SpaceBar, since names ignore case.
    if (*Key == *this)
    {
      return true;
    }
  }
  return false;
}

// The wheel steps MouseScrollUp and MouseScrollDown do not count, although they are pressed and
// released like buttons.
bool FKey::IsMouseButton() const
{
  return *this == EKeys::LeftMouseButton || *this == EKeys::RightMouseButton || *this == EKeys::MiddleMouseButton;
}

bool FKey::IsModifierKey() const
{
  return *this == EKeys::LeftShift || *this == EKeys::RightShift || *this == EKeys::LeftControl || *this == EKeys::RightControl ||
         *this == EKeys::LeftAlt || *this == EKeys::RightAlt;
}

// Of the wheel's three keys only MouseWheelAxis is an axis; the two scroll keys give false.
bool FKey::IsFloatAxis() const
{
  return *this == EKeys::MouseX || *this == EKeys::MouseY || *this == EKeys::MouseWheelAxis;
}
