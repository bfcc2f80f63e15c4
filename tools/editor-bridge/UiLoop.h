#pragma once
// The plug-in's user-interface thread: runs posted tasks one at a time, in order, and a tick every
// 50 ms (the editor timer, which the VST2 host drives with its idle call).
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class UiLoop {
public:
    using Task = std::function<void()>;

    explicit UiLoop(Task tick) : mTick(std::move(tick)) {}

    // Any thread.
    void Post(Task task);
    void Quit();

    // On the thread that becomes the user-interface thread; returns after Quit.
    void Run();

private:
    static constexpr std::chrono::milliseconds kTickPeriod{50};

    Task mTick;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Task> mTasks;
    bool mQuit = false;
};
