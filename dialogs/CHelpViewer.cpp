#include "dialogs/CHelpViewer.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include <memory>
#include <vector>

#include "dialogs/CHelpDocument.h"
#include "platform/BoundedRead.h"

namespace {

constexpr int kAnchorRole = Qt::UserRole;

// Every anchor name of the document, as the HTML reader recorded them.
std::set<QString> AnchorsOf(const QTextDocument& document)
{
    std::set<QString> anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            for (const QString& strName : it.fragment().charFormat().anchorNames())
                anchors.insert(strName);
        }
    }
    return anchors;
}

// The folder a help file's references are loaded from.
std::string FolderOf(const std::string& strHelpFile)
{
    const std::size_t nSlash = strHelpFile.rfind('/');
    if (nSlash == std::string::npos)
        return ".";
    return nSlash == 0 ? "/" : strHelpFile.substr(0, nSlash);
}

// Reads the help file and its contents file, each a regular file within the
// limit, and parses the help into document; FALSE when either cannot be
// read or the contents are malformed.
BOOL ReadHelp(const std::string& strHelpFile, CHelpContents& contents, CHelpDocument& document, QString& strHtml)
{
    if (!contents.Load(CHelpContents::GetContentsPathFor(strHelpFile), CHelpDocument::kMaxFileSize))
        return false;
    std::string strBytes;
    if (ReadRegularFile(strHelpFile, CHelpDocument::kMaxFileSize, strBytes) != 0)
        return false;
    strHtml = QString::fromUtf8(strBytes.data(), static_cast<qsizetype>(strBytes.size()));
    // The parse may already load a style sheet the file names.
    document.SetFolder(FolderOf(strHelpFile));
    document.setHtml(strHtml);
    return true;
}

} // namespace

CHelpViewer::CHelpViewer()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("helpViewer"));
    auto* pSplitter = new QSplitter(Qt::Horizontal, this);
    m_pTree = new QTreeWidget(pSplitter);
    m_pTree->setHeaderHidden(true);
    m_pTree->setColumnCount(1);
    m_pTree->setRootIsDecorated(true);
    m_pBrowser = new QTextBrowser(pSplitter);
    // Every file the shown help refers to is loaded through this document.
    m_pDocument = new CHelpDocument(m_pBrowser);
    m_pBrowser->setDocument(m_pDocument);
    // Links are followed here: a link to another program's page must go to
    // the desktop, not be loaded as if it were part of the help file.
    m_pBrowser->setOpenLinks(false);
    m_pBrowser->setOpenExternalLinks(false);
    pSplitter->addWidget(m_pTree);
    pSplitter->addWidget(m_pBrowser);
    pSplitter->setStretchFactor(0, 0);
    pSplitter->setStretchFactor(1, 1);
    pSplitter->setSizes({250, 530});

    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(pSplitter);
    resize(780, 540);

    connect(m_pBrowser, &QTextBrowser::anchorClicked, this, &CHelpViewer::OnLinkClicked);
    connect(m_pTree, &QTreeWidget::itemClicked, this, &CHelpViewer::OnEntryChosen);
    connect(m_pTree, &QTreeWidget::itemActivated, this, &CHelpViewer::OnEntryChosen);
}

CHelpViewer::~CHelpViewer() = default;

BOOL CHelpViewer::ShowTopic(const std::string& strHelpFile, UINT nContext)
{
    const QString strAnchor = QString::number(nContext);
    if (strHelpFile != m_strHelpFile) {
        // Both files are read and the topic found before anything shown
        // changes: a failed request leaves the window as it was.
        CHelpContents contents;
        CHelpDocument parsed;
        QString strHtml;
        if (!ReadHelp(strHelpFile, contents, parsed, strHtml))
            return false;
        std::set<QString> anchors = AnchorsOf(parsed);
        if (anchors.count(strAnchor) == 0)
            return false;
        Apply(strHelpFile, contents, strHtml, std::move(anchors));
    } else if (m_anchors.count(strAnchor) == 0) {
        return false;
    }
    m_nCurrentTopic = nContext;
    SelectEntry(strAnchor);
    show();
    // Scrolling needs the laid-out document, which the first show gives.
    ScrollToAnchor(strAnchor);
    raise();
    activateWindow();
    return true;
}

void CHelpViewer::Apply(const std::string& strHelpFile, const CHelpContents& contents, const QString& strHtml,
                        std::set<QString> anchors)
{
    m_pDocument->SetFolder(FolderOf(strHelpFile));
    m_pBrowser->setHtml(strHtml);
    m_anchors = std::move(anchors);
    m_strHelpFile = strHelpFile;
    ++m_nLoads;
    setWindowTitle(QString::fromStdString(contents.GetTitle()));

    m_pTree->clear();
    // The last item of each level so far; an entry hangs under the last
    // item one level up (the format guarantees there is one).
    std::vector<QTreeWidgetItem*> parents;
    for (const HelpContentsEntry& entry : contents.GetEntries()) {
        parents.resize(static_cast<std::size_t>(entry.nLevel - 1));
        QTreeWidgetItem* pItem = parents.empty() ? new QTreeWidgetItem(m_pTree) : new QTreeWidgetItem(parents.back());
        pItem->setText(0, QString::fromStdString(entry.strTitle));
        // A long title is cut at the tree's edge; the tip shows all of it.
        pItem->setToolTip(0, pItem->text(0));
        pItem->setData(0, kAnchorRole, QString::fromStdString(entry.strAnchor));
        parents.push_back(pItem);
    }
    m_pTree->expandAll();
}

BOOL CHelpViewer::ScrollToAnchor(const QString& strAnchor)
{
    if (m_anchors.count(strAnchor) == 0)
        return false;
    m_pBrowser->scrollToAnchor(strAnchor);
    return true;
}

void CHelpViewer::SelectEntry(const QString& strAnchor)
{
    for (QTreeWidgetItemIterator it(m_pTree); *it != nullptr; ++it) {
        if ((*it)->data(0, kAnchorRole).toString() == strAnchor) {
            m_pTree->setCurrentItem(*it);
            m_pTree->scrollToItem(*it);
            return;
        }
    }
    m_pTree->clearSelection();
}

void CHelpViewer::OnEntryChosen(QTreeWidgetItem* pItem)
{
    if (pItem != nullptr)
        ScrollToAnchor(pItem->data(0, kAnchorRole).toString());
}

void CHelpViewer::OnLinkClicked(const QUrl& url)
{
    const QString strScheme = url.scheme().toLower();
    if (strScheme == QLatin1String("http") || strScheme == QLatin1String("https")) {
        QDesktopServices::openUrl(url);
        return;
    }
    // "#N" within the help file.
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
        ScrollToAnchor(url.fragment());
        SelectEntry(url.fragment());
    }
}
