// Saves the main window's list of folders when it closes, and tells what
// could not be saved: a file that cannot be written (left as it was), or
// rows the file cannot hold (a line break in the path, or a path too long),
// which are named one by one. Nothing is lost without a word.
#pragma once

#include <QString>

#include <iosfwd>
#include <string>

#include "platform/Types.h"

class CHelpService;
class CLocationList;
class QWidget;

class CListSaver final {
public:
    // strSettingsPath empty: the file could not be placed, and every save
    // fails. Neither argument is copied: both must outlive the saver.
    CListSaver(const CLocationList& locations, const std::string& strSettingsPath);

    // Saves; on a failure or a left-out row asks the user in a box over
    // pParent whether to close all the same. TRUE when the window may close.
    // A file error is shown as the program's file error box (with its help
    // topic through pHelp).
    BOOL SaveOrAsk(QWidget* pParent, CHelpService* pHelp) const;
    // Saves, and writes what could not be saved to err: for closes with no
    // one to ask (a stop signal).
    void SaveOrReport(std::ostream& err) const;

private:
    QString GetSettingsFileName() const;

    const CLocationList& m_locations;
    const std::string& m_strSettingsPath;
};
