#include "dialogs/DroppedPaths.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QSysInfo>
#include <QUrl>

std::vector<std::string> LocalPathsOf(const QMimeData& mime)
{
    std::vector<std::string> names;
    for (const QUrl& url : mime.urls()) {
        if (!url.isLocalFile())
            continue;
        // A file of another machine ("file://host/path") is not the file of
        // this one that has the same path.
        const QString strHost = url.host();
        if (!strHost.isEmpty() && strHost.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0
            && strHost.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
            continue;
        // The name's bytes as the URL carries them: a name that is not valid
        // UTF-8 must not come out as another name.
        QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        while (bytes.size() > 1 && bytes.endsWith('/'))
            bytes.chop(1);
        // "%00" in the URL: the system would name a folder other than the
        // one listed.
        if (bytes.isEmpty() || bytes.contains('\0'))
            continue;
        names.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return names;
}

std::string FolderOfFile(const std::string& strName)
{
    std::size_t nEnd = strName.rfind('/');
    if (nEnd == std::string::npos)
        return std::string();
    while (nEnd > 0 && strName[nEnd - 1] == '/')
        --nEnd;
    return nEnd == 0 ? std::string("/") : strName.substr(0, nEnd);
}
