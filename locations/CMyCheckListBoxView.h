// The location list on screen: a scroll area that paints the rows of a
// CMyCheckListBox and hands it the user's clicks and keys.
//
// Contract:
// - The view does not own the list box. The dialog keeps the list box with
//   the rest of its state (it saves and purges from it), and the list box must
//   outlive the view. While the view lives it holds the list box's invalidate
//   handler and, after SetHeader, its header; the destructor takes both back.
//   The notify handler stays with whoever owns the list box.
// - Every rule is the list box's: what a click, a double-click or a key does,
//   what a row looks like. The view carries out the drawing steps it gets back
//   and keeps the list box told of the font, the client size, the focus, the
//   enabled state and the scroll position.
// - Points go to the list box in viewport pixels. The list box lays its rows
//   out from its top index down, and the vertical scroll bar's value is that
//   top index, so the scroll offset reaches it in rows.
// - The list's background is the palette's Base colour and its text the Text
//   colour: the roles Qt gives an item view, where Window is a dialog's face.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>

#include "locations/CHeaderViewAdapter.h"
#include "locations/CMyCheckListBox.h"

class QHeaderView;

class CMyCheckListBoxView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CMyCheckListBoxView(CMyCheckListBox& listBox, QWidget* pParent = nullptr);
    ~CMyCheckListBoxView() override;

    CMyCheckListBox& GetListBox() const { return m_listBox; }

    // Links the column header above the list (not owned; nullptr unlinks):
    // its first column sets the check column's width, and the list redraws
    // when the user lets go of a column divider.
    void SetHeader(QHeaderView* pHeader);
    QHeaderView* GetHeader() const { return m_headerAdapter.GetHeaderView(); }

    // The colour a drawing step names, from this view's palette.
    QColor ColorOf(CMyCheckListBox::EColorRole nRole) const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void PaintItem(QPainter& painter, const CMyCheckListBox::ItemPaint& paint) const;
    static void DrawFocusRect(QPainter& painter, const QRect& rect);
    void MeasureFont();
    void SyncScrollBar();
    void OnHeaderSectionResized();

    CMyCheckListBox& m_listBox;
    CHeaderViewAdapter m_headerAdapter;
    // A divider drag is under way: redraw when the mouse button comes up.
    bool m_bHeaderTracking = false;
    // The scroll bar is being set from the list box, not by the user.
    bool m_bSyncingScrollBar = false;
};
