/*
 * Serves the images and style sheets a help document refers to, and only from the help folder.
 * Results go into a cache keyed by resource type and encoded URL. SetFolder clears the cache only
 * when the folder actually differs.
 */
#include "dialogs/CHelpDocument.h"

#include <QPixmap>
#include <QString>
#include <QUrl>

#include <utility>

#include "dialogs/FileSystemText.h"
#include "platform/BoundedRead.h"

namespace {

QVariant Nothing(int nType)
{
    if (nType != QTextDocument::ImageResource)
        return QString();
    QPixmap empty(1, 1);
    empty.fill(Qt::transparent);
    return empty;
}

} // namespace

CHelpDocument::CHelpDocument(QObject* pParent) : QTextDocument(pParent) {}

void CHelpDocument::SetFolder(std::string strFolder)
{
    if (strFolder != m_strFolder)
        m_loaded.clear();
    m_strFolder = std::move(strFolder);
}

QVariant CHelpDocument::loadResource(int nType, const QUrl& name)
{
    // The type is part of the key, so the same URL asked for as an image and as a style sheet gets
    // separate entries.
    const QString strKey = QString::number(nType) + QLatin1Char(' ') + name.toString(QUrl::FullyEncoded);
    if (const auto it = m_loaded.constFind(strKey); it != m_loaded.constEnd())
        return *it;
    // Failures are cached too, so a broken reference is not read again each time the document
    // asks.
    QVariant value = Load(nType, name);
    m_loaded.insert(strKey, value);
    return value;
}

QVariant CHelpDocument::Load(int nType, const QUrl& name) const
{
    // A relative path and nothing else: no scheme, no host, no query.
    if (m_strFolder.empty() || !name.isRelative() || name.hasQuery() || !name.host().isEmpty())
        return Nothing(nType);
    std::string strData;
    // The URL path is percent-decoded, then turned into file-system bytes; any nonzero result
    // counts as failure.
    if (ReadFileInFolder(m_strFolder, ToFileSystem(name.path(QUrl::FullyDecoded)), kMaxFileSize, strData) != 0)
        return Nothing(nType);
    const QByteArray bytes(strData.data(), static_cast<qsizetype>(strData.size()));
    if (nType == ImageResource) {
        QPixmap image;
        if (!image.loadFromData(bytes))
            return Nothing(nType);
        return image;
    }
    // Style sheets are taken as UTF-8; every other type falls through to nothing.
    if (nType == StyleSheetResource)
        return QString::fromUtf8(bytes);
    return Nothing(nType);
}
