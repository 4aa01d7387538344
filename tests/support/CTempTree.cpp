/*
 * Creates a uniquely named folder under the system temp directory, lets tests fill it with files,
 * folders and symbolic links that have fixed times and modes, and deletes it all on destruction.
 * Every helper resolves its relative path through Path, and a failed system call throws
 * std::runtime_error through Check. List walks the tree recursively, descending only into real
 * folders.
 */
#include "tests/support/CTempTree.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Check(bool bOk, const std::string& strWhat)
{
    if (!bOk)
        throw std::runtime_error(strWhat);
}

// Links to folders are recorded as plain entries and never walked; a folder's children share its
// prefix, e.g. "a/" then "a/b".
void ListInto(const std::string& strDir, const std::string& strPrefix, std::set<std::string>& out)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(strDir)) {
        std::string strName = entry.path().filename().native();
        if (entry.is_directory() && !entry.is_symlink()) {
            out.insert(strPrefix + strName + "/");
            ListInto(entry.path().native(), strPrefix + strName + "/", out);
        } else {
            out.insert(strPrefix + strName);
        }
    }
}

} // namespace

CTempTree::CTempTree()
{
    std::string strTemplate = (fs::temp_directory_path() / "vorlund-test-XXXXXX").native();
    // mkdtemp rewrites the six X's inside the buffer itself, so the string ends up holding the
    // created path.
    Check(::mkdtemp(strTemplate.data()) != nullptr, "mkdtemp");
    m_strRoot = strTemplate;
}

CTempTree::~CTempTree()
{
    std::error_code error;
    // Folders a test made unreadable must be opened up before they can go.
    for (auto it = fs::recursive_directory_iterator(m_strRoot, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory() && !it->is_symlink())
            ::chmod(it->path().c_str(), 0755);
    }
    fs::remove_all(m_strRoot, error);
}

void CTempTree::File(const std::string& strRelative, CTime mtime, unsigned nMode) const
{
    const std::string strPath = Path(strRelative);
    fs::create_directories(fs::path(strPath).parent_path());
    int nFd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(nFd >= 0, "create " + strPath);
    ::close(nFd);
    // Access and modification times both become mtime seconds with zero nanoseconds.
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    Check(::utimensat(AT_FDCWD, strPath.c_str(), times, 0) == 0, "utimensat " + strPath);
    // open's 0644 is reduced by the umask; chmod sets the exact bits asked for.
    Check(::chmod(strPath.c_str(), nMode) == 0, "chmod " + strPath);
}

void CTempTree::Dir(const std::string& strRelative) const
{
    fs::create_directories(Path(strRelative));
}

void CTempTree::Symlink(const std::string& strTarget, const std::string& strRelative, CTime mtime) const
{
    const std::string strPath = Path(strRelative);
    fs::create_directories(fs::path(strPath).parent_path());
    Check(::symlink(strTarget.c_str(), strPath.c_str()) == 0, "symlink " + strPath);
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    Check(::utimensat(AT_FDCWD, strPath.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0, "utimensat " + strPath);
}

bool CTempTree::Exists(const std::string& strRelative) const
{
    struct stat st {};
    // lstat, not stat, so a dangling link still counts as existing.
    return ::lstat(Path(strRelative).c_str(), &st) == 0;
}

std::set<std::string> CTempTree::List() const
{
    std::set<std::string> entries;
    ListInto(m_strRoot, "", entries);
    return entries;
}
