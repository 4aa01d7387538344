#include "platform/CFile.h"

#include <cerrno>

#include <sys/stat.h>

#include "platform/CFileException.h"
#include "platform/CFileFind.h"

void CFile::Remove(CFileFind& find)
{
    // The snapshot decides for directories: a folder replaced by a file after
    // it was listed is still not something this call may remove.
    if (find.IsDirectory())
        CFileException::ThrowOsError(EISDIR);

    CFolderListing& listing = find.GetListing();
    CFileSystem& fs = listing.GetFileSystem();
    const char* pszName = find.GetFileName().c_str();

    struct stat st {};
    if (int nError = fs.StatEntry(listing.GetFd(), pszName, st))
        CFileException::ThrowOsError(nError);
    if (S_ISDIR(st.st_mode))
        CFileException::ThrowOsError(EISDIR);
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        CFileException::ThrowOsError(EACCES);
    if (int nError = fs.RemoveEntry(listing.GetFd(), pszName))
        CFileException::ThrowOsError(nError);
    find.MarkRemoved();
}
