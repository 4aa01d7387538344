/*
 * Answers a column's width from a header that is not owned.
 */
#include "locations/CHeaderViewAdapter.h"

BOOL CHeaderViewAdapter::GetItemWidth(int nItem, int& nWidth) const
{
    // QPointer reads null once the header is destroyed.
    if (!m_pHeader || nItem < 0 || nItem >= m_pHeader->count())
        return false;
    nWidth = m_pHeader->sectionSize(nItem);
    return true;
}
