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

    // The permission bits come from the scan's own look at the entry when
    // it had one (every version has): a purge step takes milliseconds, and
    // a second status call per removal would cost as much as the listing.
    mode_t nMode = 0;
    if (int nError = find.Examine(nMode))
        CFileException::ThrowOsError(nError);
    if (S_ISDIR(nMode))
        CFileException::ThrowOsError(EISDIR);
    if (!S_ISLNK(nMode) && (nMode & S_IWUSR) == 0)
        CFileException::ThrowOsError(EACCES);
    CFolderListing& listing = find.GetListing();
    if (int nError = listing.GetFileSystem().RemoveEntry(listing.GetFd(), find.GetFileName().c_str()))
        CFileException::ThrowOsError(nError);
    find.MarkRemoved();
}
