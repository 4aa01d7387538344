#include "dialogs/CFolderPicker.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "dialogs/FileSystemText.h"
#include "locations/FolderVeto.h"

namespace {

// The folder path that typed text names (see the header): "~" expanded,
// doubled separators counted once, trailing ones dropped.
QString PathOfTypedText(const QString& strText)
{
    QString strPath = strText;
    if (strPath == QLatin1String("~") || strPath.startsWith(QLatin1String("~/")))
        strPath.replace(0, 1, QDir::homePath());
    QString strResult;
    strResult.reserve(strPath.size());
    for (const QChar ch : strPath) {
        if (ch == QLatin1Char('/') && strResult.endsWith(QLatin1Char('/')))
            continue;
        strResult += ch;
    }
    while (strResult.size() > 1 && strResult.endsWith(QLatin1Char('/')))
        strResult.chop(1);
    return strResult;
}

// Only "/" starts an absolute path here: the toolkit's own test would also
// take ":name", a resource path, which the file system reads as relative.
bool IsAbsolute(const QString& strPath)
{
    return strPath.startsWith(QLatin1Char('/'));
}

} // namespace

CFolderPicker::CFolderPicker(QWidget* pParent)
    : QDialog(pParent),
      m_pModel(new QFileSystemModel(this)),
      m_pTree(new QTreeView(this)),
      m_pPathEdit(new QLineEdit(this)),
      m_pHome(new QPushButton(QStringLiteral("&Home"), this)),
      m_pButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      m_pOk(m_pButtons->button(QDialogButtonBox::Ok))
{
    setWindowTitle(QStringLiteral("Select folder"));
    // Dot-folders too: settings and caches live there, and so do the
    // versioned files of many programs.
    m_pModel->setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Drives);
    // Links are shown as the folders they lead to; the veto judges the target.
    m_pModel->setResolveSymlinks(false);
    m_pModel->setReadOnly(true);
    m_pModel->setRootPath(QStringLiteral("/"));
    m_pTree->setModel(m_pModel);
    m_pTree->setRootIndex(m_pModel->index(QStringLiteral("/")));
    m_pTree->setHeaderHidden(true);
    for (int nColumn = 1; nColumn < m_pModel->columnCount(); ++nColumn)
        m_pTree->hideColumn(nColumn);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* pPathLabel = new QLabel(QStringLiteral("&Folder:"), this);
    pPathLabel->setBuddy(m_pPathEdit);
    auto* pPathRow = new QHBoxLayout;
    pPathRow->addWidget(pPathLabel);
    pPathRow->addWidget(m_pPathEdit, 1);
    pPathRow->addWidget(m_pHome);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pTree, 1);
    pLayout->addLayout(pPathRow);
    pLayout->addWidget(m_pButtons);
    resize(420, 480);

    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CFolderPicker::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &CFolderPicker::reject);
    connect(m_pHome, &QPushButton::clicked, this, &CFolderPicker::OnHome);
    connect(m_pTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CFolderPicker::OnTreeCurrentChanged);
    // Every change of the text, by keys, pasting or undo, is judged.
    connect(m_pPathEdit, &QLineEdit::textChanged, this, &CFolderPicker::OnPathTextChanged);
    // The tree lists and sorts folders a while after it is asked: the folder
    // gone to is kept in sight as rows arrive, until the user scrolls.
    connect(m_pModel, &QAbstractItemModel::layoutChanged, this, &CFolderPicker::KeepCurrentInSight);
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, &CFolderPicker::KeepCurrentInSight);
    connect(m_pTree->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { m_bKeepInSight = false; });
    m_pOk->setEnabled(false);
    OnHome();
    m_pTree->setFocus();
}

void CFolderPicker::SetSelectedPath(const QString& strPath)
{
    // Through the line, as typing goes: the line is what OK confirms.
    m_pPathEdit->setText(strPath);
    // The same text again changes nothing, but the folder may have.
    SetCandidate(PathOfTypedText(strPath));
}

void CFolderPicker::OnHome()
{
    SetSelectedPath(QDir::homePath());
}

void CFolderPicker::accept()
{
    // Return and double-clicks reach here without the button, and the folder
    // may have changed since it was judged: judge again.
    if (!IsPickable(m_strCandidate)) {
        m_pOk->setEnabled(false);
        return;
    }
    m_strPath = ToFileSystem(m_strCandidate);
    QDialog::accept();
}

void CFolderPicker::OnTreeCurrentChanged()
{
    if (m_bSyncing)
        return;
    const QModelIndex index = m_pTree->currentIndex();
    const QString strPath = index.isValid() ? m_pModel->filePath(index) : QString();
    m_bSyncing = true;
    m_pPathEdit->setText(strPath);
    m_bSyncing = false;
    SetCandidate(strPath);
}

void CFolderPicker::OnPathTextChanged(const QString& strText)
{
    if (m_bSyncing)
        return;
    const QString strPath = PathOfTypedText(strText);
    SetCandidate(strPath);
    ShowInTree(strPath);
}

void CFolderPicker::ShowInTree(const QString& strPath)
{
    // The tree never shows a folder other than the one OK would confirm: a
    // path it has no row for (not there, or relative) selects nothing, and
    // so does one with "." or "..", which may lead through a link somewhere
    // its text does not say.
    QModelIndex index;
    if (IsAbsolute(strPath) && QDir::cleanPath(strPath) == strPath)
        index = m_pModel->index(strPath);
    m_bSyncing = true;
    m_pTree->setCurrentIndex(index);
    m_bSyncing = false;
    m_bKeepInSight = index.isValid();
    KeepCurrentInSight();
}

void CFolderPicker::KeepCurrentInSight()
{
    if (m_bKeepInSight && m_pTree->currentIndex().isValid())
        m_pTree->scrollTo(m_pTree->currentIndex());
}

void CFolderPicker::SetCandidate(const QString& strPath)
{
    m_strCandidate = strPath;
    m_pOk->setEnabled(IsPickable(strPath));
}

BOOL CFolderPicker::IsPickable(const QString& strPath)
{
    // A NUL (pasted, never typed) would end the path the system judges
    // before the end of the path confirmed.
    return IsAbsolute(strPath) && !strPath.contains(QChar(0))
           && IsPickableFolder(ToFileSystem(strPath), m_classifier);
}
