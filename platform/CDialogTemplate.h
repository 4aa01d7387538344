// A dialog template kept as text: the dialog's frame, caption, font and
// styles, and its controls in tab and stacking order, with positions in
// dialog units. The views place real widgets from it; the template itself
// knows nothing of any toolkit.
//
// The text, one item per line ('#' starts a comment line):
//   dialog ID X Y CX CY
//   caption "TEXT"
//   font POINTS "FACE"
//   style NAME...            (and "exstyle NAME...")
//   control KIND ID "CAPTION" X Y CX CY STYLE...
// Texts are in double quotes, with "" for a quote. ID -1 marks a control that
// is never addressed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/CListBox.h"
#include "platform/Types.h"

// The dialog font's base units: the average width of a character and the
// height of a line, in pixels.
struct DialogBaseUnits {
    int cxChar = 0;
    int cyChar = 0;
};

// A rectangle in dialog units as pixels: x * cxChar / 4, y * cyChar / 8,
// rounded to the nearest pixel. Edges are mapped, not sizes, so controls
// that touch in dialog units touch on screen.
CRect MapDialogRect(const CRect& rcUnits, const DialogBaseUnits& base);

struct DialogItemTemplate {
    std::string strKind; // button, defbutton, edit, listbox, groupbox, static, icon, richedit
    int nId = -1;
    std::string strCaption;
    CRect rcUnits; // left, top, right, bottom in dialog units
    std::vector<std::string> styles;

    BOOL HasStyle(std::string_view strStyle) const;
};

class CDialogTemplate final {
public:
    // FALSE, with strError naming the line and what is wrong with it, for a
    // text that is not a whole template (a "dialog" line is required, and no
    // unknown item, bad number or unclosed quote is passed over).
    static BOOL Parse(std::string_view strText, CDialogTemplate& dialog, std::string& strError);

    // The first control with the ID; nullptr when there is none (or for -1).
    const DialogItemTemplate* FindItem(int nId) const;
    BOOL HasStyle(std::string_view strStyle) const;
    BOOL HasExStyle(std::string_view strStyle) const;

    int m_nId = 0;
    CRect m_rcUnits;
    std::string m_strCaption;
    int m_nPointSize = 0;
    std::string m_strFontFace;
    std::vector<std::string> m_styles;
    std::vector<std::string> m_exStyles;
    std::vector<DialogItemTemplate> m_items;
};
