// The built vorlund-purge against a hostile neighbour: someone who can write
// the folder that holds a location keeps exchanging the location with a
// symbolic link to a folder of shared libraries while the purge runs. Names
// like "libc.so.6" are exactly what a purge deletes, so the run must judge
// and list one and the same folder, whichever of the two it met.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

#include <gtest/gtest.h>

#include "tests/cli/CliTestSupport.h"
#include "tests/cli/ProgramRunner.h"
#include "tests/support/CTempTree.h"
#include "tests/support/LibraryFolder.h"

namespace {

constexpr CTime kOld = 1'500'000'000;
constexpr CTime kNew = 1'500'000'100;
constexpr int kTries = 300;

// Exchanges two names as fast as it can until told to stop; the exchange is
// atomic, so either name always exists.
class CSwapper final {
public:
    CSwapper(std::string strOne, std::string strOther)
        : m_strOne(std::move(strOne)), m_strOther(std::move(strOther)), m_thread([this] { Loop(); })
    {
    }
    ~CSwapper() { Stop(); }
    CSwapper(const CSwapper&) = delete;
    CSwapper& operator=(const CSwapper&) = delete;

    // Leaves both names as they were at the start. Returns the first error of
    // an exchange (0 when every exchange worked).
    int Stop()
    {
        if (m_thread.joinable()) {
            m_bStop.store(true);
            m_thread.join();
            if (m_nSwaps % 2 != 0)
                Exchange();
        }
        return m_nError;
    }
    long GetSwaps() const { return m_nSwaps; }

private:
    bool Exchange()
    {
        if (::renameat2(AT_FDCWD, m_strOne.c_str(), AT_FDCWD, m_strOther.c_str(), RENAME_EXCHANGE) == 0) {
            ++m_nSwaps;
            return true;
        }
        m_nError = errno;
        return false;
    }
    void Loop()
    {
        while (!m_bStop.load() && Exchange()) {
        }
    }

    std::string m_strOne;
    std::string m_strOther;
    std::atomic<bool> m_bStop{false};
    long m_nSwaps = 0;
    int m_nError = 0;
    std::thread m_thread;
};

} // namespace

TEST(VorlundPurgeSwapRace, ALocationSwappedForALinkNeverReachesTheLinksTarget)
{
    CTempTree tree;
    for (const char* psz : {"loc/a.1", "loc/b.1"})
        tree.File(psz, kOld);
    for (const char* psz : {"loc/a.2", "loc/b.2"})
        tree.File(psz, kNew);
    tree.Symlink(LibraryFolder(), "swap");
    const std::string strLoc = tree.Path("loc");

    // Every line a run may print, whichever of the two it found: its own old
    // versions, or the refusal of the library folder.
    const std::set<std::string> allowed = {
        "Purging " + strLoc,
        "",
        "Would delete " + strLoc + "/a.1",
        "Would delete " + strLoc + "/b.1",
        "Would purge 1 files for " + strLoc + "/a .",
        "Would purge 1 files for " + strLoc + "/b .",
        "Would delete 2 files from 1 folders.",
        "ERROR: Purging of this location is not allowed.",
        "Would delete 0 files from 1 folders.",
        "1 error(s) reported.",
    };

    int nTries = 0;
    int nPurged = 0;
    int nRefused = 0;
    std::vector<std::string> foreign;
    {
        CSwapper swapper(strLoc, tree.Path("swap"));
        for (; nTries < kTries && foreign.empty(); ++nTries) {
            const program_test::CProcessResult result = program_test::RunProgram({"--dry-run", strLoc});
            ASSERT_TRUE(result.nExit == 0 || result.nExit == 1) << result.nExit << "\n" << result.strErr;
            for (const std::string& strLine : cli_test::Lines(result.strOut)) {
                if (!allowed.contains(strLine))
                    foreign.push_back(strLine);
            }
            if (result.strOut.find("Would delete " + strLoc + "/a.1\n") != std::string::npos)
                ++nPurged;
            if (result.strOut.find("not allowed") != std::string::npos)
                ++nRefused;
        }
        EXPECT_EQ(swapper.Stop(), 0) << "the exchange of a folder and a link failed";
        EXPECT_GT(swapper.GetSwaps(), 0);
    }
    std::string strForeign;
    for (std::size_t i = 0; i < foreign.size() && i < 3; ++i)
        strForeign += "\n" + foreign[i];
    // A removal, when there is one, says most.
    for (const std::string& strLine : foreign) {
        if (strLine.starts_with("Would delete /")) {
            strForeign += "\n...\n" + strLine;
            break;
        }
    }
    EXPECT_TRUE(foreign.empty()) << "run " << nTries << " printed " << foreign.size()
                                 << " lines about what is not the location's own:" << strForeign;
    // Both of what the run could meet were met, or the race was not run.
    if (foreign.empty()) {
        EXPECT_GT(nPurged, 0);
        EXPECT_GT(nRefused, 0);
    }
    // The folder is back in its place, untouched.
    EXPECT_EQ(tree.List(), (std::set<std::string>{"loc/", "loc/a.1", "loc/a.2", "loc/b.1", "loc/b.2", "swap"}));
}
