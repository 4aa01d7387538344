// A flag one thread sets and another waits for.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Waits for a flag another thread sets; a guard against a hang, not a
// measure of time: when it runs out the test fails instead of blocking.
class CWaitableFlag final {
public:
    void Set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bSet = true;
        }
        m_cv.notify_all();
    }
    bool Wait()
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::minutes(2), [this] { return m_bSet; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bSet = false;
};
