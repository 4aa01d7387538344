// The program's help window: the contents of a help file as a tree beside
// the help file itself, one HTML document whose topics are <a name="N">
// anchors.
//
// Contract:
// - A top-level window of its own, without a parent: the program's dialogs
//   block only the windows they were opened from (see CDialog::DoModal), so
//   help stays readable and scrollable while any of them is up.
// - ShowTopic() reads the help file and its contents file (the ".cnt" beside
//   it, see CHelpContents) when no file is shown yet or another one is asked
//   for; the same file is not read again. Each must be a regular file of at
//   most CHelpDocument::kMaxFileSize bytes (a FIFO is refused without
//   waiting), and what the help file refers to loads only from its own
//   folder (see CHelpDocument). The window takes the contents'
//   title. The topic is the anchor named by the decimal context number: the
//   document scrolls to it, its contents entry (if listed) becomes current,
//   and the window is shown and raised.
// - ShowTopic() returns FALSE, and changes nothing that is shown, when a file
//   cannot be read, the contents are malformed, or the help file has no
//   anchor with that number.
// - A contents entry scrolls to its anchor when clicked or activated. A link
//   to "#N" scrolls to anchor N; http and https links are handed to the
//   desktop (QDesktopServices::openUrl); other links are not followed.
#pragma once

#include <QString>
#include <QWidget>

#include <set>
#include <string>

#include "platform/CHelpContents.h"
#include "platform/Types.h"

class CHelpDocument;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

class CHelpViewer final : public QWidget {
    Q_OBJECT

public:
    CHelpViewer();
    ~CHelpViewer() override;

    BOOL ShowTopic(const std::string& strHelpFile, UINT nContext);

    // The context of the last topic ShowTopic() showed; 0 before the first.
    UINT GetCurrentTopic() const { return m_nCurrentTopic; }
    // The help file shown; empty before the first.
    const std::string& GetHelpFile() const { return m_strHelpFile; }
    // How many times a help file was read: a second topic of the same file
    // does not read it again.
    int GetLoadCount() const { return m_nLoads; }
    QTreeWidget* GetContentsTree() const { return m_pTree; }
    QTextBrowser* GetBrowser() const { return m_pBrowser; }
    // Scrolls to the anchor; FALSE when the document has no such anchor.
    BOOL ScrollToAnchor(const QString& strAnchor);

private:
    void Apply(const std::string& strHelpFile, const CHelpContents& contents, const QString& strHtml,
               std::set<QString> anchors);
    void OnLinkClicked(const QUrl& url);
    void OnEntryChosen(QTreeWidgetItem* pItem);
    void SelectEntry(const QString& strAnchor);

    QTreeWidget* m_pTree = nullptr;       // a child of this window
    QTextBrowser* m_pBrowser = nullptr;   // a child of this window
    CHelpDocument* m_pDocument = nullptr; // the browser's document, its child
    std::string m_strHelpFile;
    std::set<QString> m_anchors;
    UINT m_nCurrentTopic = 0;
    int m_nLoads = 0;
};
