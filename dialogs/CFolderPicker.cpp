#include "dialogs/CFolderPicker.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "dialogs/FileSystemText.h"
#include "locations/FolderVeto.h"

namespace {

} // namespace

CFolderPicker::CFolderPicker(QWidget* pParent)
    : QDialog(pParent),
      m_pModel(new QFileSystemModel(this)),
      m_pTree(new QTreeView(this)),
      m_pPathLabel(new QLabel(this)),
      m_pButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      m_pOk(m_pButtons->button(QDialogButtonBox::Ok))
{
    setWindowTitle(QStringLiteral("Select folder"));
    m_pModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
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
    m_pPathLabel->setTextFormat(Qt::PlainText);
    m_pPathLabel->setWordWrap(true);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pTree, 1);
    pLayout->addWidget(m_pPathLabel);
    pLayout->addWidget(m_pButtons);
    resize(420, 480);

    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CFolderPicker::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &CFolderPicker::reject);
    connect(m_pTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CFolderPicker::OnSelectionChanged);
    m_pOk->setEnabled(false);
    SetSelectedPath(QDir::homePath());
}

void CFolderPicker::SetSelectedPath(const QString& strPath)
{
    const QModelIndex index = m_pModel->index(strPath);
    if (!index.isValid())
        return;
    m_pTree->setCurrentIndex(index);
    m_pTree->scrollTo(index);
    // The selection may be the one already current: judge it anyway.
    OnSelectionChanged();
}

QString CFolderPicker::GetSelectedPath() const
{
    const QModelIndex index = m_pTree->currentIndex();
    return index.isValid() ? m_pModel->filePath(index) : QString();
}

void CFolderPicker::accept()
{
    const std::string strPath = ToFileSystem(GetSelectedPath());
    // Return and double-clicks reach here without the button: judge again.
    if (!IsPickableFolder(strPath, m_classifier)) {
        m_pOk->setEnabled(false);
        return;
    }
    m_strPath = strPath;
    QDialog::accept();
}

void CFolderPicker::OnSelectionChanged()
{
    const QString strPath = GetSelectedPath();
    m_pPathLabel->setText(strPath);
    m_pOk->setEnabled(IsPickableFolder(ToFileSystem(strPath), m_classifier));
}
