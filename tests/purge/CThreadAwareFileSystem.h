// A file system for tests of the purge that reads ahead: it forwards to the
// machine's own and tells the calls of the thread that reads ahead (any
// thread but the one that made the object) from the purge's own.
#pragma once

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CFileSystemWrapper.h"
#include "tests/support/CWaitableFlag.h"

enum class ECall { open, read, stat };

// Records the folders each thread opens, lets a test hook or fail the calls
// of the reading ahead, and fails named removals.
class CThreadAwareFileSystem final : public CFileSystemWrapper {
public:
    CThreadAwareFileSystem() : CFileSystemWrapper(CFileSystem::Default()) {}

    // Called on the reading-ahead thread before each of its calls; a
    // non-zero answer fails the call with that errno.
    std::function<int(ECall)> m_pfnAhead;
    // Called on the purge's thread before each removal.
    std::function<void()> m_pfnRemove;
    std::string m_strFailRemove; // removals of this name fail with EACCES

    int OpenFolder(int nDirFd, const char* pszName, bool bFollowLink, int& nFd) override
    {
        const bool bAhead = IsAhead();
        {
            std::lock_guard lock(m_mutex);
            (bAhead ? m_aheadOpens : m_ownOpens).emplace_back(pszName);
        }
        if (const int nError = Hook(bAhead, ECall::open))
            return nError;
        return m_target.OpenFolder(nDirFd, pszName, bFollowLink, nFd);
    }
    int ReadFolder(int nFd, std::vector<CDirEntry>& entries) override
    {
        if (const int nError = Hook(IsAhead(), ECall::read))
            return nError;
        return m_target.ReadFolder(nFd, entries);
    }
    int StatEntry(int nDirFd, const char* pszName, struct stat& st) override
    {
        if (const int nError = Hook(IsAhead(), ECall::stat))
            return nError;
        return m_target.StatEntry(nDirFd, pszName, st);
    }
    int RemoveEntry(int nDirFd, const char* pszName) override
    {
        EXPECT_FALSE(IsAhead()) << "a removal from the thread that reads ahead: " << pszName;
        if (m_pfnRemove)
            m_pfnRemove();
        if (pszName == m_strFailRemove)
            return EACCES;
        return m_target.RemoveEntry(nDirFd, pszName);
    }

    std::vector<std::string> AheadOpens()
    {
        std::lock_guard lock(m_mutex);
        return m_aheadOpens;
    }
    std::vector<std::string> OwnOpens()
    {
        std::lock_guard lock(m_mutex);
        return m_ownOpens;
    }
    // Arranges a stop while the thread reading ahead is busy: its first call
    // of kind nAt waits until the purge is inside its first removal, then
    // runs pfnStop there, and only then does that removal go on. Hooked()
    // tells whether it came to pass.
    void StopDuringFirstRemoval(ECall nAt, std::function<void()> pfnStop)
    {
        m_pfnRemove = [this] {
            if (m_bRemoving.exchange(true))
                return;
            m_inFirstRemoval.Set();
            EXPECT_TRUE(m_stopDone.Wait()) << "nothing was read ahead";
        };
        m_pfnAhead = [this, nAt, pfnStop = std::move(pfnStop)](ECall nCall) {
            if (nCall == nAt && !m_bHooked.exchange(true)) {
                EXPECT_TRUE(m_inFirstRemoval.Wait()) << "no removal began";
                pfnStop();
                m_stopDone.Set();
            }
            return 0;
        };
    }
    bool Hooked() const { return m_bHooked.load(); }

    // Opens, reads and statuses of each side.
    int AheadCalls() const { return m_nAheadCalls.load(); }
    int OwnCalls() const { return m_nOwnCalls.load(); }

private:
    bool IsAhead() const { return std::this_thread::get_id() != m_ownThread; }
    int Hook(bool bAhead, ECall nCall)
    {
        if (!bAhead) {
            ++m_nOwnCalls;
            return 0;
        }
        ++m_nAheadCalls;
        return m_pfnAhead ? m_pfnAhead(nCall) : 0;
    }

    const std::thread::id m_ownThread = std::this_thread::get_id();
    std::atomic<int> m_nAheadCalls{0};
    std::atomic<int> m_nOwnCalls{0};
    std::atomic<bool> m_bRemoving{false};
    std::atomic<bool> m_bHooked{false};
    CWaitableFlag m_inFirstRemoval;
    CWaitableFlag m_stopDone;
    std::mutex m_mutex;
    std::vector<std::string> m_aheadOpens;
    std::vector<std::string> m_ownOpens;
};
