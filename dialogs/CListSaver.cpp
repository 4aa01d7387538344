/*
 * Saves the location list through a profile file and decides what to tell the user when the save
 * fails or leaves rows out. SaveOrAsk answers with message boxes and returns whether the window
 * may close; SaveOrReport writes the same cases as text to a stream. Each call builds its own
 * CProfileFile and left-out list, so the saver keeps no state between calls beyond its two
 * references.
 */
#include "dialogs/CListSaver.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <ostream>
#include <vector>

#include "dialogs/CHelpMessageBox.h"
#include "dialogs/FileSystemText.h"
#include "locations/CLocationList.h"
#include "platform/CFileException.h"
#include "platform/CProfileFile.h"

namespace {

// TRUE only when the destructive button was clicked; any other answer keeps the window open.
BOOL AskToCloseUnsaved(QWidget* pParent, const QString& strText, const QString& strInformative)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), strText, QMessageBox::Cancel,
                    pParent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(strInformative);
    QPushButton* pDiscard = box.addButton(QStringLiteral("Close Without Saving"), QMessageBox::DestructiveRole);
    // Cancel is the default, so Enter never throws the list away.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == pDiscard;
}

} // namespace

CListSaver::CListSaver(const CLocationList& locations, const std::string& strSettingsPath)
    : m_locations(locations), m_strSettingsPath(strSettingsPath)
{
}

QString CListSaver::GetSettingsFileName() const
{
    // An empty path names no file, so the messages use a general phrase instead.
    return m_strSettingsPath.empty() ? QStringLiteral("the settings file") : FromFileSystem(m_strSettingsPath);
}

BOOL CListSaver::SaveOrAsk(QWidget* pParent, CHelpService* pHelp) const
{
    CProfileFile profile(m_strSettingsPath);
    std::vector<std::string> leftOut;
    BOOL bWritten = false;
    try {
        bWritten = m_locations.SaveLocations(profile, &leftOut);
    } catch (const CFileException& e) {
        CHelpMessageBox::ShowFileError(e, pHelp, pParent);
        return false;
    }
    // A written file with no left-out rows is the only case that closes without asking.
    if (bWritten && leftOut.empty())
        return true;
    // Closing now would lose rows without a word.
    if (!bWritten) {
        return AskToCloseUnsaved(
            pParent, QStringLiteral("The list of folders could not be saved in %1.").arg(GetSettingsFileName()),
            QStringLiteral("The file was left as it was. Close anyway, and lose the changes to the list?"));
    }
    return AskToCloseUnsaved(
        pParent,
        QStringLiteral("These folders could not be saved in %1:\n%2")
            .arg(GetSettingsFileName(), FromFileSystem(CLocationList::GetLeftOutList(leftOut))),
        QStringLiteral("A folder name with a line break, or longer than 4,095 characters, does not fit in the "
                       "file; the other folders were saved. Close anyway, and lose these folders from the list?"));
}

void CListSaver::SaveOrReport(std::ostream& err) const
{
    const std::string strTitle = QCoreApplication::applicationName().toStdString();
    const std::string strFile = m_strSettingsPath.empty() ? "the settings file" : m_strSettingsPath;
    CProfileFile profile(m_strSettingsPath);
    std::vector<std::string> leftOut;
    try {
        // FALSE means nothing was written; a TRUE result with rows in leftOut means the others
        // were saved.
        if (!m_locations.SaveLocations(profile, &leftOut)) {
            err << strTitle << ": the list of folders could not be saved in " << strFile
                << "; the file was left as it was.\n";
        } else if (!leftOut.empty()) {
            err << strTitle << ": these folders could not be saved in " << strFile << ":\n"
                << CLocationList::GetLeftOutList(leftOut) << '\n';
        }
    } catch (const CFileException& e) {
        err << strTitle << ": the list of folders could not be saved in " << strFile << ": "
            << CLocationList::GetFileErrorMessage(e) << '\n';
    }
    // Flushed so the report is out even if the program ends right after.
    err.flush();
}
