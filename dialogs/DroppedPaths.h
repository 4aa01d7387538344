// What a drop on the main window names, as the file system's paths. The
// window adds each dropped folder, and the folder of each dropped file.
#pragma once

#include <string>
#include <vector>

class QMimeData;

// The local paths of a drop, in delivery order, as the file system names
// them. Entries that are not local files of this machine (including the
// comment lines some toolkits hand over as URLs) are passed over, not
// refused; so is a name holding a NUL, which the system would read only up
// to it. A trailing "/" is dropped, but "/" stays "/".
std::vector<std::string> LocalPathsOf(const QMimeData& mime);

// The folder that holds the file strName names: the text before its last
// "/", without the separators that end it, so "/a//f" gives "/a", the same
// row as the folder "/a" dropped itself. A file directly in "/" gives "/",
// never the empty text; a name without a "/" gives the empty text.
std::string FolderOfFile(const std::string& strName);
