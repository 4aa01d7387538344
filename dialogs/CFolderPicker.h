// The folder picker of "&Add": a tree of the file system titled "Select
// folder", hidden folders included, over a path line the user may type in
// and a Home button. The folder the picker would confirm is the one the
// path line names: picking in the tree writes its path there, and typing
// opens the tree at the folder typed. OK is enabled exactly while that
// folder is one the picker may confirm (an absolute path, and
// IsPickableFolder), judged afresh on every change of the tree's selection
// and of the line's text, and again when OK is pressed, so no key or click
// gets a system folder past it. A tree of our own, not the toolkit's file
// dialog: it needs no desktop portal and its button is ours to govern.
//
// Typed text is taken as the path of a folder: "~" alone or at the start
// stands for the home folder, doubled separators count once and separators
// at the end are dropped (never the root's); nothing else is changed, so the
// veto judges exactly the path that is confirmed. A relative path is never
// confirmed: it would name a folder only relative to where the program
// happened to start. Nor is a path holding a NUL, which the system would
// read only up to the NUL.
//
// Names are the toolkit's text: the toolkit does not list a folder whose
// name is not valid UTF-8, and such a name typed in comes back to the file
// system as other bytes, which name no folder. Such a folder is added by
// dropping it on the window.
#pragma once

#include <QDialog>
#include <QString>

#include <string>

#include "platform/CDriveClassifier.h"
#include "platform/Types.h"

class QDialogButtonBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

class CFolderPicker final : public QDialog {
    Q_OBJECT

public:
    explicit CFolderPicker(QWidget* pParent = nullptr);

    // Goes to the folder as if its path were typed: the path line shows it,
    // the tree opens down to it, and the OK button follows.
    void SetSelectedPath(const QString& strPath);
    // The folder OK would confirm, as the path line names it.
    QString GetSelectedPath() const { return m_strCandidate; }
    // The confirmed folder as the file system names it; empty until the
    // user confirms one.
    const std::string& GetPath() const { return m_strPath; }

    QPushButton* GetOkButton() const { return m_pOk; }
    QPushButton* GetHomeButton() const { return m_pHome; }
    QTreeView* GetTree() const { return m_pTree; }
    QLineEdit* GetPathEdit() const { return m_pPathEdit; }

    // Goes to the home folder ($HOME).
    void OnHome();
    void accept() override;

private:
    void OnTreeCurrentChanged();
    void OnPathTextChanged(const QString& strText);
    void ShowInTree(const QString& strPath);
    void KeepCurrentInSight();
    void SetCandidate(const QString& strPath);
    BOOL IsPickable(const QString& strPath);

    CDriveClassifier m_classifier;
    QFileSystemModel* m_pModel;
    QTreeView* m_pTree;
    QLineEdit* m_pPathEdit;
    QPushButton* m_pHome;
    QDialogButtonBox* m_pButtons;
    QPushButton* m_pOk;
    QString m_strCandidate;
    std::string m_strPath;
    // Set while the picker itself moves the tree or rewrites the line, so
    // that neither echoes back into the other.
    BOOL m_bSyncing = false;
    // The folder gone to is brought back into sight as the tree fills in.
    BOOL m_bKeepInSight = false;
};
