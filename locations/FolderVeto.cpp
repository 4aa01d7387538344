#include "locations/FolderVeto.h"

#include <sys/stat.h>

#include "platform/CDriveClassifier.h"
#include "platform/SystemFolders.h"

BOOL IsPickableFolder(const std::string& strPath, CDriveClassifier& classifier)
{
    struct stat st {};
    if (strPath.empty() || ::stat(strPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // The owner's bit, not access(): root may write anywhere, yet a folder
    // its owner made read-only is still one the user meant to keep.
    if ((st.st_mode & S_IWUSR) == 0)
        return false;
    if (IsSystemLocation(strPath))
        return false;
    return classifier.GetDriveType(strPath) != DRIVE_PSEUDO;
}
