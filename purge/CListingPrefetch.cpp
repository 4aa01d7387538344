#include "purge/CListingPrefetch.h"

#include <csignal>

#include <pthread.h>

#include "platform/CFolderListing.h"
#include "purge/VersionSplit.h"

CListingPrefetch::~CListingPrefetch()
{
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
        m_bAbandon = true;
    }
    m_cvChanged.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CListingPrefetch::Start(std::shared_ptr<const CFolderListing> pParent, std::string strName,
                             std::string strPath)
{
    if (m_bNoThread)
        return;
    {
        // Several scans can end before the next folder is entered (the last
        // subfolder of a subfolder, then its parent), and each asks for it.
        std::lock_guard lock(m_mutex);
        if (m_nState != EState::idle && m_pParent == pParent && m_strName == strName)
            return;
    }
    Cancel();
    // Started on first use: a run that never enters a second folder has no
    // use for it.
    if (!m_thread.joinable() && !StartThread()) {
        // No thread to be had (the process limit, memory): every folder is
        // read by the scan itself, as without reading ahead.
        m_bNoThread = true;
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_pParent = std::move(pParent);
        m_strName = std::move(strName);
        m_strPath = std::move(strPath);
        m_bAbandon = false;
        m_nState = EState::requested;
    }
    m_cvChanged.notify_all();
}

bool CListingPrefetch::StartThread()
{
    // The thread starts with every signal blocked, so that a signal (a stop
    // request, say) is always taken by the thread that runs the purge, as it
    // would be without this one.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
        m_thread = std::thread(&CListingPrefetch::ThreadMain, this);
    } catch (const std::exception&) {
        // Left without a thread; the caller goes on without one.
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return m_thread.joinable();
}

std::shared_ptr<CFolderListing> CListingPrefetch::Take(const CFolderListing& parent, std::string_view strName)
{
    std::unique_lock lock(m_mutex);
    if (m_nState == EState::idle)
        return nullptr;
    if (m_pParent.get() != &parent || m_strName != strName) {
        lock.unlock();
        Cancel();
        return nullptr;
    }
    m_cvChanged.wait(lock, [this] { return m_nState == EState::done; });
    m_nState = EState::idle;
    m_pParent.reset();
    return std::move(m_pResult);
}

void CListingPrefetch::Cancel()
{
    std::unique_lock lock(m_mutex);
    if (m_nState == EState::idle)
        return;
    m_bAbandon = true;
    m_cvChanged.wait(lock, [this] { return m_nState == EState::done; });
    m_nState = EState::idle;
    m_pParent.reset();
    m_pResult.reset();
}

bool CListingPrefetch::IsAbandoned() const
{
    return m_bAbandon.load(std::memory_order_relaxed)
        || (m_pnStop && m_pnStop->load(std::memory_order_acquire) != 0);
}

void CListingPrefetch::ThreadMain()
{
    // Named, so that it can be told apart in a process listing.
    pthread_setname_np(pthread_self(), kThreadName);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cvChanged.wait(lock, [this] { return m_bQuit || m_nState == EState::requested; });
        if (m_bQuit)
            return;
        m_nState = EState::working;
        const std::shared_ptr<const CFolderListing> pParent = m_pParent;
        const std::string strName = m_strName;
        std::string strPath = m_strPath;
        lock.unlock();
        std::shared_ptr<CFolderListing> pResult = Prepare(*pParent, strName, std::move(strPath));
        lock.lock();
        m_pResult = std::move(pResult);
        m_nState = EState::done;
        m_cvChanged.notify_all();
    }
}

std::shared_ptr<CFolderListing> CListingPrefetch::Prepare(const CFolderListing& parent, const std::string& strName,
                                                          std::string strPath)
{
    try {
        if (IsAbandoned())
            return nullptr;
        std::shared_ptr<CFolderListing> pListing = CFolderListing::ListSubFolder(parent, strName, std::move(strPath));
        // The statuses the scan will ask for: those of the versioned files.
        for (std::size_t i = 0; i < pListing->GetCount(); ++i) {
            if (IsAbandoned())
                return nullptr;
            const CFolderListing::CEntry& entry = pListing->GetEntry(i);
            std::string_view strStemName;
            UINT nVersion = 0;
            if (entry.nType != EEntryType::directory && SplitVersionName(entry.strName, strStemName, nVersion))
                pListing->Examine(i); // one that fails is asked again by the scan
        }
        return pListing;
    } catch (...) {
        // The scan lists the folder itself and meets the failure there, in
        // its place in the record.
        return nullptr;
    }
}
