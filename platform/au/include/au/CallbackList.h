#pragma once
// A fixed set of host callbacks (property listeners, render notifications) that host threads add
// and remove while the audio thread calls them: no lock and no allocation on the calling side.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace au {

template <typename Proc>
class CallbackList {
public:
    static constexpr int kCapacity = 32;

    // False when the list is full.
    bool Add(uint32_t key, Proc proc, void* userData);
    // Removes entries with the key and procedure, and the user data unless anyUserData.
    void Remove(uint32_t key, Proc proc, void* userData, bool anyUserData);

    // Calls fn(proc, userData) for every entry with the key (any key when matchKey is false).
    template <typename Fn>
    void ForEach(uint32_t key, bool matchKey, Fn&& fn) const;

private:
    // A sequence number per slot: odd while a host thread writes it; a reader that sees it change
    // skips the slot.
    struct Slot {
        std::atomic<uint32_t> seq{0};
        std::atomic<bool> used{false};
        std::atomic<uint32_t> key{0};
        std::atomic<Proc> proc{nullptr};
        std::atomic<void*> userData{nullptr};
    };
    std::array<Slot, kCapacity> mSlots;
    std::mutex mWriting;  // serialises the writers (host threads only)
};

template <typename Proc>
bool CallbackList<Proc>::Add(uint32_t key, Proc proc, void* userData) {
    std::lock_guard<std::mutex> guard(mWriting);
    for (Slot& s : mSlots) {
        if (s.used.load(std::memory_order_relaxed)) continue;
        s.seq.fetch_add(1, std::memory_order_acq_rel);
        s.key.store(key, std::memory_order_relaxed);
        s.proc.store(proc, std::memory_order_relaxed);
        s.userData.store(userData, std::memory_order_relaxed);
        s.used.store(true, std::memory_order_relaxed);
        s.seq.fetch_add(1, std::memory_order_acq_rel);
        return true;
    }
    return false;
}

template <typename Proc>
void CallbackList<Proc>::Remove(uint32_t key, Proc proc, void* userData, bool anyUserData) {
    std::lock_guard<std::mutex> guard(mWriting);
    for (Slot& s : mSlots) {
        if (!s.used.load(std::memory_order_relaxed) || s.key.load(std::memory_order_relaxed) != key ||
            s.proc.load(std::memory_order_relaxed) != proc)
            continue;
        if (!anyUserData && s.userData.load(std::memory_order_relaxed) != userData) continue;
        s.seq.fetch_add(1, std::memory_order_acq_rel);
        s.used.store(false, std::memory_order_relaxed);
        s.seq.fetch_add(1, std::memory_order_acq_rel);
    }
}

template <typename Proc>
template <typename Fn>
void CallbackList<Proc>::ForEach(uint32_t key, bool matchKey, Fn&& fn) const {
    // A slot that a host thread is writing meanwhile is skipped rather than waited for.
    for (const Slot& s : mSlots) {
        const uint32_t before = s.seq.load(std::memory_order_acquire);
        if (before & 1u) continue;
        const bool used = s.used.load(std::memory_order_relaxed);
        const uint32_t slotKey = s.key.load(std::memory_order_relaxed);
        const Proc proc = s.proc.load(std::memory_order_relaxed);
        void* const userData = s.userData.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (s.seq.load(std::memory_order_relaxed) != before) continue;
        if (used && proc && (!matchKey || slotKey == key)) fn(proc, userData);
    }
}

}  // namespace au
