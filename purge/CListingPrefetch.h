// Lists one subfolder, and looks up the status of its versioned files, on a
// thread of its own, while the caller goes on with other work: the purge asks
// for the folder its scan will enter next, then runs the deletion passes of
// the folder it has just finished.
//
// Only reading is done here. The listing is handed over whole, or not at all:
// a preparation that failed, was abandoned or was for another folder leaves
// the caller to list the folder itself, at the moment it would have anyway,
// so its errors (and its use of descriptors) are exactly those of a purge
// without this helper.
//
// The file system is called from the helper's thread while the caller keeps
// using it: OpenFolder, ReadFolder and StatEntry must be safe to call from
// two threads at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class CFolderListing;

class CListingPrefetch final {
public:
    // The thread's name, as the system shows it.
    static constexpr const char* kThreadName = "vorlund-ahead";

    CListingPrefetch() = default;
    // Abandons what is under way and waits for the thread to end.
    ~CListingPrefetch();
    CListingPrefetch(const CListingPrefetch&) = delete;
    CListingPrefetch& operator=(const CListingPrefetch&) = delete;

    // pnStop (not owned; nullptr for none) is polled between entries: once it
    // reads non-zero the preparation is abandoned.
    void SetStopFlag(const std::atomic<int>* pnStop) { m_pnStop = pnStop; }

    // Begins preparing the subfolder strName of pParent, whose full path is
    // strPath. A preparation of another folder not yet taken is abandoned
    // first; one of the same folder goes on. When the thread cannot be
    // started, nothing is prepared, now or later.
    void Start(std::shared_ptr<const CFolderListing> pParent, std::string strName, std::string strPath);

    // The prepared listing of the subfolder strName of parent, waiting for it
    // if it is still being read; nullptr when no preparation of that folder
    // went through. Whatever was prepared is given up either way.
    std::shared_ptr<CFolderListing> Take(const CFolderListing& parent, std::string_view strName);

    // Abandons the preparation under way, if any, and waits until the thread
    // has let go of it (and of the descriptors it holds).
    void Cancel();

private:
    enum class EState { idle, requested, working, done };

    // FALSE when no thread could be started.
    bool StartThread();
    void ThreadMain();
    // Runs on the thread: the listing, or nullptr when it failed or was
    // abandoned.
    std::shared_ptr<CFolderListing> Prepare(const CFolderListing& parent, const std::string& strName,
                                            std::string strPath);
    bool IsAbandoned() const;

    std::mutex m_mutex;
    std::condition_variable m_cvChanged;
    EState m_nState = EState::idle;
    bool m_bQuit = false;
    std::shared_ptr<const CFolderListing> m_pParent;
    std::string m_strName;
    std::string m_strPath;
    std::shared_ptr<CFolderListing> m_pResult;
    std::atomic<bool> m_bAbandon{false};
    bool m_bNoThread = false; // a thread could not be started: Start does nothing
    const std::atomic<int>* m_pnStop = nullptr;
    std::thread m_thread;
};
