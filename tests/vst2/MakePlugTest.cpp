// Instance creation in both forms.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "Brenvale.h"
#include "MakePlug.h"

namespace {

// The in-place form constructs into the given storage and returns that address; given nullptr it
// allocates the object itself, which is then released with delete.
TEST(MakePlug, InPlaceFormConstructsInTheCallersMemory) {
    alignas(Brenvale) static unsigned char storage[sizeof(Brenvale)];
    Brenvale* plug = iplug::MakePlug(static_cast<void*>(storage));
    EXPECT_EQ(static_cast<void*>(plug), static_cast<void*>(storage));
    EXPECT_EQ(plug->NPresets(), 25);
    EXPECT_STREQ(plug->GetPresetName(0), "Empty");
    // Built by placement in static storage, the object is ended by an explicit destructor call and
    // its memory is not freed.
    plug->~Brenvale();

    Brenvale* fresh = iplug::MakePlug(static_cast<void*>(nullptr));
    EXPECT_NE(static_cast<void*>(fresh), static_cast<void*>(storage));
    delete fresh;
}

// Four threads create instances at once; the last preset name shows each construction finished,
// and the pairwise checks show no two callers share an object.
TEST(MakePlug, LockedFormGivesCompleteDistinctObjectsToConcurrentCallers) {
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<Brenvale>> plugs(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&plugs, t] { plugs[size_t(t)].reset(iplug::MakePlug(InstanceInfo{})); });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_NE(plugs[size_t(t)], nullptr);
        EXPECT_STREQ(plugs[size_t(t)]->GetPresetName(24), "FX - Cheap and springy");
        for (int u = 0; u < t; ++u) EXPECT_NE(plugs[size_t(t)], plugs[size_t(u)]);
    }
    // The lock is free again once creation is over.
    ASSERT_TRUE(iplug::CreationLock().try_lock());
    // Releases the lock taken by try_lock so later creations are not blocked.
    iplug::CreationLock().unlock();
#if defined(BRENVALE_FORMAT_VST2)
    EXPECT_EQ(plugs[0]->GetAEffect().object, static_cast<void*>(plugs[0].get()));
#endif
}

}  // namespace
