/*
 * Reads the program's embedded resources: each dialog template is parsed once per ID and kept in a
 * locked cache, and the string table is parsed once on first use. A missing or unparsable resource
 * throws std::runtime_error naming the file. Also derives the dialog font and its base units from
 * a template, and maps template rectangles from dialog units to widget pixels.
 */
#include "dialogs/CDialogResources.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QString>
#include <QWidget>

#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/CStringTable.h"
#include "res/ProgramResources.h"

namespace {

std::string ReadResource(const QString& strName)
{
    // Registered before every read, so the ":/res/" files can be opened even on the very first
    // call.
    RegisterProgramResources();
    QFile file(QStringLiteral(":/res/") + strName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the resource " + strName.toStdString() + " is missing");
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

const CStringTable& GetStringTable()
{
    // A function-local static is initialised once, and under the language's own lock; if the
    // lambda throws, the next call tries the initialisation again.
    static const CStringTable table = [] {
        CStringTable result;
        std::string strError;
        if (!CStringTable::Parse(ReadResource(QStringLiteral("strings.txt")), result, strError))
            throw std::runtime_error("strings.txt: " + strError);
        return result;
    }();
    return table;
}

} // namespace

const CDialogTemplate& CDialogResources::GetTemplate(int nId)
{
    // Templates are read on the user-interface thread, but a lock costs
    // nothing here and keeps the cache sound anywhere.
    static std::mutex mutex;
    // A std::map never moves its elements when inserting, so every reference GetTemplate returns
    // stays valid for the rest of the program.
    static std::map<int, CDialogTemplate> templates;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = templates.find(nId);
    if (it != templates.end())
        return it->second;
    const QString strName = QStringLiteral("dialog-%1.txt").arg(nId);
    CDialogTemplate dialog;
    std::string strError;
    if (!CDialogTemplate::Parse(ReadResource(strName), dialog, strError))
        throw std::runtime_error(strName.toStdString() + ": " + strError);
    // emplace returns the iterator to the new entry, so the caller gets a reference into the cache
    // rather than to the local.
    return templates.emplace(nId, std::move(dialog)).first->second;
}

std::string CDialogResources::LoadString(UINT nId)
{
    return GetStringTable().LoadString(nId);
}

QFont CDialogResources::GetDialogFont(const CDialogTemplate& dialog)
{
    QFont font = QApplication::font();
    if (dialog.m_nPointSize > 0)
        font.setPointSize(dialog.m_nPointSize);
    return font;
}

DialogBaseUnits CDialogResources::MeasureBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int nLetters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits base;
    // The advance of the 52 letters divided by 26 is twice the average width; adding one before
    // halving rounds it, e.g. 365 px gives 365/26 = 14, then (14+1)/2 = 7.
    base.cxChar = (nLetters / 26 + 1) / 2;
    base.cyChar = metrics.height();
    return base;
}

QIcon CDialogResources::LoadProgramIcon()
{
    RegisterProgramResources();
    QIcon icon;
    // Sizes without a file are skipped; with none found the icon stays null.
    for (const int nSize : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString strFile = QStringLiteral(":/res/icons/vorlund-%1.png").arg(nSize);
        if (QFile::exists(strFile))
            icon.addFile(strFile, QSize(nSize, nSize));
    }
    return icon;
}

QRect CDialogResources::ToPixels(const CRect& rcUnits, const DialogBaseUnits& base)
{
    // MapDialogRect gives pixel edges; QRect wants width and height, taken from the CRect's own
    // Width and Height.
    const CRect rc = MapDialogRect(rcUnits, base);
    return QRect(rc.left, rc.top, rc.Width(), rc.Height());
}

void CDialogResources::PlaceControl(QWidget* pWidget, const CDialogTemplate& dialog, int nId,
                                    const DialogBaseUnits& base)
{
    if (const DialogItemTemplate* pItem = dialog.FindItem(nId))
        pWidget->setGeometry(ToPixels(pItem->rcUnits, base));
}
