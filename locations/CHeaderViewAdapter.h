// Lets a check list box ask a Qt header for the width of one of its columns.
// The header is not owned; once it is destroyed every question is answered
// FALSE, so the check column falls back to the cell width.
#pragma once

#include <QHeaderView>
#include <QPointer>

#include "locations/CMyCheckListBox.h"

class CHeaderViewAdapter final : public CMyCheckListBox::CHeader {
public:
    void SetHeaderView(QHeaderView* pHeader) { m_pHeader = pHeader; }
    QHeaderView* GetHeaderView() const { return m_pHeader; }

    // nItem is a column's logical index, as the header's model numbers it;
    // FALSE without a header or for a column it does not have.
    BOOL GetItemWidth(int nItem, int& nWidth) const override;

private:
    QPointer<QHeaderView> m_pHeader;
};
