// Paths between the file system's bytes and the toolkit's text. Paths are
// byte strings everywhere else in the program; only what is shown or handed
// to the toolkit is text.
#pragma once

#include <QString>

#include <string>

// The path as the toolkit names the file (undecodable bytes round-trip
// through the toolkit's file-name encoding).
QString FromFileSystem(const std::string& strPath);
// The file system's bytes for a path the toolkit gave.
std::string ToFileSystem(const QString& strPath);
