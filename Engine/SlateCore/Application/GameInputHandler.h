// IGameInputHandler: where the input goes that no widget handled: the game viewport registers one
// with FSlateApplication::SetGameInputHandler and turns the events into the game's key and axis
// input. Each method answers whether the game used the event.
#pragma once

#include "Input/Events.h"

class IGameInputHandler
{
public:
  virtual ~IGameInputHandler() = default;

  virtual bool OnMouseButtonDown(const FPointerEvent& MouseEvent) = 0;
  virtual bool OnMouseButtonUp(const FPointerEvent& MouseEvent) = 0;
  virtual bool OnMouseMove(const FPointerEvent& MouseEvent) = 0;
  virtual bool OnMouseWheel(const FPointerEvent& MouseEvent) = 0;
  virtual bool OnKeyDown(const FKeyEvent& KeyEvent) = 0;
  virtual bool OnKeyUp(const FKeyEvent& KeyEvent) = 0;
  virtual bool OnKeyChar(const FCharacterEvent& CharacterEvent) = 0;
};
