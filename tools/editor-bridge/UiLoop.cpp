/*
 * Runs posted tasks in order on the thread that calls Run, with a tick every kTickPeriod. One
 * mutex guards the queue and the quit flag, and the condition variable wakes Run when Post or Quit
 * changes them.
 */
#include "UiLoop.h"

#include <algorithm>

void UiLoop::Post(Task task) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTasks.push_back(std::move(task));
    }
    mWake.notify_one();
}

void UiLoop::Quit() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQuit = true;
    }
    mWake.notify_one();
}

void UiLoop::Run() {
    using Clock = std::chrono::steady_clock;
    auto nextTick = Clock::now() + kTickPeriod;
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mQuit) {
        if (Clock::now() >= nextTick) {  // ticks come first, so a stream of tasks cannot starve them
            lock.unlock();
            mTick();
            lock.lock();
            // A late tick moves the schedule forward to now rather than catching up. For example,
            // a tick due at 100 ms that ends at 230 ms sets the next one to 230 ms, not 150 ms.
            nextTick = std::max(nextTick + kTickPeriod, Clock::now());
            continue;
        }
        if (mTasks.empty()) {
            mWake.wait_until(lock, nextTick);
            continue;
        }
        Task task = std::move(mTasks.front());
        mTasks.pop_front();
        // The lock is released so other threads, or the task itself, can Post while it runs.
        lock.unlock();
        task();
        lock.lock();
    }
}
