/*
 * Converts paths between the file system's bytes and Qt text through QFile's file-name encoding
 * and decoding.
 */
#include "dialogs/FileSystemText.h"

#include <QByteArray>
#include <QFile>

QString FromFileSystem(const std::string& strPath)
{
    // Passing the size keeps every byte, NULs included.
    return QFile::decodeName(QByteArray(strPath.data(), static_cast<qsizetype>(strPath.size())));
}

std::string ToFileSystem(const QString& strPath)
{
    const QByteArray bytes = QFile::encodeName(strPath);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
