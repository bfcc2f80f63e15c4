#pragma once
// Lock-free bounded ring for any number of producer threads and one consumer thread. Holds at most
// Capacity entries; a push to a full ring is dropped and reported as false.
//
// Each slot carries a sequence number that tells whose turn it is: a producer claims the next
// write position with a compare-and-swap, fills the slot and then publishes it; the consumer takes
// a slot only once it is published and hands it back for the next lap.
#include <array>
#include <atomic>
#include <cstddef>

namespace editor {

template <typename T, std::size_t Capacity>
class MpscRing {
 public:
  static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "a power of two");
  static constexpr std::size_t kCapacity = Capacity;

  MpscRing() {
    for (std::size_t i = 0; i < Capacity; ++i) mSlots[i].sequence.store(i, std::memory_order_relaxed);
  }
  MpscRing(const MpscRing&) = delete;
  MpscRing& operator=(const MpscRing&) = delete;

  // Any thread.
  bool Push(const T& item) {
    std::size_t pos = mTail.load(std::memory_order_relaxed);
    for (;;) {
      Slot& slot = mSlots[pos & kMask];
      const std::size_t sequence = slot.sequence.load(std::memory_order_acquire);
      const auto lag = static_cast<std::ptrdiff_t>(sequence - pos);
      if (lag == 0) {
        if (mTail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
          slot.item = item;
          slot.sequence.store(pos + 1, std::memory_order_release);
          return true;
        }
      } else if (lag < 0) {
        return false;  // the consumer hasn't freed this slot yet: full
      } else {
        pos = mTail.load(std::memory_order_relaxed);  // another producer took it
      }
    }
  }

  // The consumer thread only.
  bool Pop(T& item) {
    const std::size_t pos = mHead.load(std::memory_order_relaxed);
    Slot& slot = mSlots[pos & kMask];
    if (slot.sequence.load(std::memory_order_acquire) != pos + 1) return false;  // not yet published
    item = slot.item;
    slot.sequence.store(pos + Capacity, std::memory_order_release);
    mHead.store(pos + 1, std::memory_order_relaxed);
    return true;
  }

  // A snapshot of the claimed entries; exact only while no thread is active.
  std::size_t Size() const {
    return mTail.load(std::memory_order_acquire) - mHead.load(std::memory_order_acquire);
  }

 private:
  static constexpr std::size_t kMask = Capacity - 1;

  struct Slot {
    std::atomic<std::size_t> sequence{0};
    T item{};
  };

  std::array<Slot, Capacity> mSlots;
  alignas(64) std::atomic<std::size_t> mHead{0};  // next position to read; the consumer's
  alignas(64) std::atomic<std::size_t> mTail{0};  // next position to claim; the producers'
};

}  // namespace editor
