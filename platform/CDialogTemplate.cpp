/*
 * Reads the template text line by line through ForEachResourceLine, checks each line by its first
 * keyword and writes it into a fresh CDialogTemplate. It also turns dialog-unit rectangles into
 * pixels. Parse clears the result before starting and again on any failure, so a caller holds
 * either a whole template or an empty one.
 */
#include "platform/CDialogTemplate.h"

#include <algorithm>

#include "platform/ResourceTokens.h"

namespace {

// Nearest pixel of a * b / c for the small positive values of a layout.
int MulDivRound(int a, int b, int c)
{
    // The product is taken in long long, so two int values cannot overflow it. Halves round away
    // from zero: 7 * 6 / 4 = 10.5 gives (42 + 2) / 4 = 11.
    const long long nProduct = static_cast<long long>(a) * b;
    const long long nHalf = c / 2;
    return static_cast<int>(nProduct >= 0 ? (nProduct + nHalf) / c : (nProduct - nHalf) / c);
}

BOOL ParseRect(const std::vector<ResourceToken>& tokens, std::size_t nFirst, CRect& rc)
{
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The caller has already checked that four tokens follow nFirst; widths and heights must
        // not be negative, but positions may be.
        if (!ParseResourceInt(tokens[nFirst + i], v[i]))
            return false;
    }
    if (v[2] < 0 || v[3] < 0)
        return false;
    // Stored as edges: X 10 Y 20 CX 50 CY 14 becomes (10, 20, 60, 34).
    rc = CRect{v[0], v[1], v[0] + v[2], v[1] + v[3]};
    return true;
}

BOOL ContainsName(const std::vector<std::string>& names, std::string_view strName)
{
    return std::find(names.begin(), names.end(), strName) != names.end();
}

// Style names are bare words.
BOOL TakeNames(const std::vector<ResourceToken>& tokens, std::size_t nFirst, std::vector<std::string>& names)
{
    for (std::size_t i = nFirst; i < tokens.size(); ++i) {
        if (tokens[i].bQuoted)
            return false;
        // Appends rather than replaces, so several style lines add up.
        names.push_back(tokens[i].strText);
    }
    return true;
}

} // namespace

CRect MapDialogRect(const CRect& rcUnits, const DialogBaseUnits& base)
{
    return CRect{MulDivRound(rcUnits.left, base.cxChar, 4), MulDivRound(rcUnits.top, base.cyChar, 8),
                 MulDivRound(rcUnits.right, base.cxChar, 4), MulDivRound(rcUnits.bottom, base.cyChar, 8)};
}

BOOL DialogItemTemplate::HasStyle(std::string_view strStyle) const
{
    return ContainsName(styles, strStyle);
}

BOOL CDialogTemplate::HasStyle(std::string_view strStyle) const
{
    return ContainsName(m_styles, strStyle);
}

BOOL CDialogTemplate::HasExStyle(std::string_view strStyle) const
{
    return ContainsName(m_exStyles, strStyle);
}

const DialogItemTemplate* CDialogTemplate::FindItem(int nId) const
{
    // Many unaddressed controls may share -1, so it never matches; for any other repeated ID the
    // first in order wins.
    if (nId == -1)
        return nullptr;
    for (const DialogItemTemplate& item : m_items) {
        if (item.nId == nId)
            return &item;
    }
    return nullptr;
}

BOOL CDialogTemplate::Parse(std::string_view strText, CDialogTemplate& dialog, std::string& strError)
{
    dialog = CDialogTemplate();
    BOOL bHaveDialog = false;
    const BOOL bParsed = ForEachResourceLine(
        strText,
        [&dialog, &bHaveDialog](const std::vector<ResourceToken>& tokens) -> std::string {
            const std::string& strWord = tokens[0].strText;
            if (tokens[0].bQuoted)
                return "a line starts with a keyword, not a text";
            if (strWord == "dialog") {
                if (bHaveDialog)
                    return "a second dialog line";
                if (tokens.size() != 6 || !ParseResourceInt(tokens[1], dialog.m_nId) ||
                    !ParseRect(tokens, 2, dialog.m_rcUnits))
                    return "expected: dialog ID X Y CX CY";
                bHaveDialog = true;
            } else if (!bHaveDialog) {
                return "the dialog line must come first";
            } else if (strWord == "caption") {
                if (tokens.size() != 2 || !tokens[1].bQuoted)
                    return "expected: caption \"TEXT\"";
                dialog.m_strCaption = tokens[1].strText;
            } else if (strWord == "font") {
                if (tokens.size() != 3 || !ParseResourceInt(tokens[1], dialog.m_nPointSize) ||
                    dialog.m_nPointSize <= 0 || !tokens[2].bQuoted)
                    return "expected: font POINTS \"FACE\"";
                dialog.m_strFontFace = tokens[2].strText;
            } else if (strWord == "style" || strWord == "exstyle") {
                if (!TakeNames(tokens, 1, strWord == "style" ? dialog.m_styles : dialog.m_exStyles))
                    return "style names are bare words";
            } else if (strWord == "control") {
                DialogItemTemplate item;
                // tokens.size() < 8 is tested first so that tokens[4] to tokens[7] stay in range;
                // every token from index 8 on is a style.
                if (tokens.size() < 8 || tokens[1].bQuoted || !ParseResourceInt(tokens[2], item.nId) ||
                    !tokens[3].bQuoted || !ParseRect(tokens, 4, item.rcUnits) || !TakeNames(tokens, 8, item.styles))
                    return "expected: control KIND ID \"CAPTION\" X Y CX CY STYLE...";
                item.strKind = tokens[1].strText;
                item.strCaption = tokens[3].strText;
                dialog.m_items.push_back(std::move(item));
            } else {
                return "unknown keyword '" + strWord + "'";
            }
            return {};
        },
        strError);
    // Reached only when the text held no item line at all, since any other first line is rejected
    // above.
    if (bParsed && !bHaveDialog)
        strError = "no dialog line";
    if (!bParsed || !bHaveDialog) {
        // Cleared again so a failure never leaves a partly filled template.
        dialog = CDialogTemplate();
        return false;
    }
    return true;
}
