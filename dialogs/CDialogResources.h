// The program's dialog templates and strings as the dialogs use them: read
// from the resources once, with the dialog font measured into base units so
// that controls go where the template puts them.
#pragma once

#include <QFont>
#include <QIcon>
#include <QRect>

#include <string>

#include "platform/CDialogTemplate.h"
#include "platform/Types.h"

class QWidget;

class CDialogResources final {
public:
    // The template with the ID, read and parsed on first use. A template the
    // program cannot read is a broken build: this throws std::runtime_error
    // naming it and the fault.
    static const CDialogTemplate& GetTemplate(int nId);
    // The string, or "" when the table has none.
    static std::string LoadString(UINT nId);

    // The template's font. Its face is rarely installed on Linux: the
    // application's own family is used at the template's point size, so the
    // dialog keeps the size the template was laid out for.
    static QFont GetDialogFont(const CDialogTemplate& dialog);
    // Average character width and line height of the font, the way dialog
    // units are defined: the width of the 52 letters, rounded, over 52.
    static DialogBaseUnits MeasureBaseUnits(const QFont& font);

    // The program icon (resource 128) in every size the resources hold.
    static QIcon LoadProgramIcon();

    static QRect ToPixels(const CRect& rcUnits, const DialogBaseUnits& base);
    // Moves and sizes pWidget to the control nId of the template; nothing
    // when the template has no such control.
    static void PlaceControl(QWidget* pWidget, const CDialogTemplate& dialog, int nId, const DialogBaseUnits& base);
};
