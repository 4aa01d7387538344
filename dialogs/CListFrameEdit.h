// The bordered frame around the location list: an edit control that hosts
// the column header and the list box below it. It paints only its border;
// whenever it paints, the two it hosts are repainted over it, and when the
// user lets go of a header divider the list redraws, so its check column
// follows the new width. The frame never keeps the focus: the dialog hands
// it on, to the list or, when Shift+Tab came back out of the list, past the
// frame to the control before it (see CVorlundDlg).
#pragma once

#include <QLineEdit>

class QHeaderView;

class CListFrameEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit CListFrameEdit(QWidget* pParent = nullptr);

    // Not owned; null until the dialog builds the frame.
    QWidget* m_pList = nullptr;
    QHeaderView* m_pHeader = nullptr;

    // Links the header: its divider releases reach OnHeaderEndTrack.
    void AttachHeader(QHeaderView* pHeader);
    // A divider drag ended.
    void OnHeaderEndTrack();

signals:
    // The frame gained the focus, for the reason given.
    void FocusGained(Qt::FocusReason nReason);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // A divider was moved since the mouse button went down.
    bool m_bTracking = false;
};
