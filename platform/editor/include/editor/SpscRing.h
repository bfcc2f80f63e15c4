#pragma once
// Lock-free ring for exactly one producer thread and one consumer thread. Holds at most Capacity
// entries (Capacity + 1 slots, one always left free to tell full from empty); a push to a full ring
// is dropped and reported as false.
#include <array>
#include <atomic>
#include <cstddef>

namespace editor {

template <typename T, std::size_t Capacity>
class SpscRing {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  // Producer side only.
  bool Push(const T& item) {
    const std::size_t tail = mTail.load(std::memory_order_relaxed);
    const std::size_t next = Advance(tail);
    if (next == mHead.load(std::memory_order_acquire)) return false;
    mSlots[tail] = item;
    mTail.store(next, std::memory_order_release);
    return true;
  }

  // Consumer side only.
  bool Pop(T& item) {
    const std::size_t head = mHead.load(std::memory_order_relaxed);
    if (head == mTail.load(std::memory_order_acquire)) return false;
    item = mSlots[head];
    mHead.store(Advance(head), std::memory_order_release);
    return true;
  }

  // A snapshot; exact only while neither side is active.
  std::size_t Size() const {
    const std::size_t head = mHead.load(std::memory_order_acquire);
    const std::size_t tail = mTail.load(std::memory_order_acquire);
    return tail >= head ? tail - head : tail + kSlots - head;
  }

 private:
  static constexpr std::size_t kSlots = Capacity + 1;
  static constexpr std::size_t Advance(std::size_t i) { return i + 1 == kSlots ? 0 : i + 1; }

  std::array<T, kSlots> mSlots{};
  alignas(64) std::atomic<std::size_t> mHead{0};  // next slot to read; written by the consumer
  alignas(64) std::atomic<std::size_t> mTail{0};  // next slot to write; written by the producer
};

}  // namespace editor
