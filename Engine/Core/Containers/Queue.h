// TQueue: an unbounded first-in first-out queue for one producer thread and one consumer thread,
// without locks. It is a linked list whose oldest node is always an empty sentinel: the producer
// only links new nodes after the newest one, the consumer only advances the sentinel, so the two
// never write the same node. The link is published with release and read with acquire ordering.
#pragma once

#include "HAL/Platform.h"

#include <atomic>
#include <utility>

enum class EQueueMode
{
  // Multiple producers, single consumer.
  Mpsc,
  // Single producer, single consumer.
  Spsc,
};

template <typename ItemType, EQueueMode Mode = EQueueMode::Spsc>
class TQueue
{
  static_assert(Mode == EQueueMode::Spsc, "only the single-producer single-consumer queue is provided");

public:
  TQueue()
  {
    Head = Tail = new FNode();
  }

  ~TQueue()
  {
    while (Tail != nullptr)
    {
      FNode* Node = Tail;
      Tail = Tail->NextNode.load(std::memory_order_relaxed);
      delete Node;
    }
  }

  TQueue(const TQueue&) = delete;
  TQueue& operator=(const TQueue&) = delete;

  // Producer side. The item is copied (or moved) into a new node; always succeeds.
  bool Enqueue(const ItemType& Item) { return Link(new FNode(Item)); }
  bool Enqueue(ItemType&& Item) { return Link(new FNode(std::move(Item))); }

  // Consumer side. Takes the oldest item into OutItem; false, with OutItem untouched, when empty.
  bool Dequeue(ItemType& OutItem)
  {
    FNode* Popped = Tail->NextNode.load(std::memory_order_acquire);
    if (Popped == nullptr)
    {
      return false;
    }
    OutItem = std::move(Popped->Item);
    // The taken node becomes the sentinel; its item is cleared so it holds no resources.
    Popped->Item = ItemType();
    FNode* OldTail = Tail;
    Tail = Popped;
    delete OldTail;
    return true;
  }

  // Consumer side. Drops the oldest item; false when empty.
  bool Pop()
  {
    ItemType Discarded;
    return Dequeue(Discarded);
  }

  // Consumer side. Drops every item.
  void Empty()
  {
    while (Pop())
    {
    }
  }

  // Consumer side. Copies the oldest item into OutItem without taking it.
  bool Peek(ItemType& OutItem) const
  {
    const FNode* Next = Tail->NextNode.load(std::memory_order_acquire);
    if (Next == nullptr)
    {
      return false;
    }
    OutItem = Next->Item;
    return true;
  }

  // Consumer side.
  bool IsEmpty() const { return Tail->NextNode.load(std::memory_order_acquire) == nullptr; }

private:
  struct FNode
  {
    std::atomic<FNode*> NextNode{nullptr};
    ItemType Item{};

    FNode() = default;
    explicit FNode(const ItemType& InItem) : Item(InItem) {}
    explicit FNode(ItemType&& InItem) : Item(std::move(InItem)) {}
  };

  bool Link(FNode* NewNode)
  {
    FNode* OldHead = Head;
    Head = NewNode;
    OldHead->NextNode.store(NewNode, std::memory_order_release);
    return true;
  }

  // Newest node; touched by the producer only.
  FNode* Head;
  // The sentinel; touched by the consumer only.
  FNode* Tail;
};
