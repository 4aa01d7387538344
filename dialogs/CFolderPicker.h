// The folder picker of "&Add": a tree of the file system titled "Select
// folder" whose OK button is enabled exactly while the selection is a folder
// the picker may confirm (IsPickableFolder), judged afresh on every change of
// selection and again when OK is pressed, so no key or click gets a system
// folder past it. A tree of our own, not the toolkit's file dialog: it needs
// no desktop portal and its button is ours to govern.
#pragma once

#include <QDialog>
#include <QString>

#include <string>

#include "platform/CDriveClassifier.h"

class QDialogButtonBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

class CFolderPicker final : public QDialog {
    Q_OBJECT

public:
    explicit CFolderPicker(QWidget* pParent = nullptr);

    // Selects the folder (and opens the tree down to it); the OK button follows.
    void SetSelectedPath(const QString& strPath);
    QString GetSelectedPath() const;
    // The confirmed folder as the file system names it (bytes, never
    // re-encoded); empty until the user confirms one.
    const std::string& GetPath() const { return m_strPath; }

    QPushButton* GetOkButton() const { return m_pOk; }
    QTreeView* GetTree() const { return m_pTree; }

    void accept() override;

private:
    void OnSelectionChanged();

    CDriveClassifier m_classifier;
    QFileSystemModel* m_pModel;
    QTreeView* m_pTree;
    QLabel* m_pPathLabel;
    QDialogButtonBox* m_pButtons;
    QPushButton* m_pOk;
    std::string m_strPath;
};
