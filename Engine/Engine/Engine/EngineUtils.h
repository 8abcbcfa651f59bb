// TActorIterator: walks the actors of a world that are T or derive from it, in the level's order
// (the level file's actors in file order, then the actors spawned at run time in spawn order).
// It walks a snapshot taken at its start and skips actors destroyed since.
#pragma once

#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/WeakObjectPtr.h"

template <class T = AActor>
class TActorIterator
{
public:
  explicit TActorIterator(const UWorld* World)
  {
    if (World && World->PersistentLevel)
    {
      for (AActor* Actor : World->PersistentLevel->Actors)
      {
        if (Actor && Actor->IsA(T::StaticClass()))
        {
          Actors.Add(TWeakObjectPtr<AActor>(Actor));
        }
      }
    }
    SkipGone();
  }

  explicit operator bool() const { return Index < Actors.Num(); }
  T* operator*() const { return static_cast<T*>(Actors[Index].Get()); }
  T* operator->() const { return **this; }
  TActorIterator& operator++()
  {
    ++Index;
    SkipGone();
    return *this;
  }

private:
  void SkipGone()
  {
    while (Index < Actors.Num() && (!Actors[Index].IsValid() || Actors[Index]->IsActorBeingDestroyed()))
    {
      ++Index;
    }
  }

  TArray<TWeakObjectPtr<AActor>> Actors;
  int32 Index = 0;
};
