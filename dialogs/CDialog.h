// A dialog built from one of the program's templates: the controls of the
// template become widgets at their places, in the template's tab and stacking
// order, with their captions, initial states and tab stops.
//
// Life: Create() (also run by the first show and by DoModal) calls, once and
// in this order, DoDataExchange (which binds member widgets to control IDs
// with DDX_Control), builds every control of the template (a bound one takes
// the member widget, any other gets a plain widget of its kind), then
// OnInitDialog. Derived classes put their own start-up in OnInitDialog.
//
// Modality: DoModal runs the dialog window-modal. It blocks the window it was
// opened from (and that window's own owners), and nothing else: the help
// window, a top-level window of its own, stays usable under any dialog.
//
// Help: a click on any control with ID ID_HELP asks the help service for
// topic 0x20000 + the template ID of the asking dialog: the active modal
// CDialog if there is one, else the CDialog holding the focus widget, else
// this one. F1 with Shift, Ctrl and Alt all up asks the same from the dialog
// that has the key (see CHelpKeyFilter). The help service is the one set on
// the dialog, or else on the nearest CDialog among its parents; without one,
// help does nothing.
#pragma once

#include <QDialog>

#include <map>
#include <vector>

#include "platform/CDialogTemplate.h"
#include "platform/Types.h"

class CHelpService;

class CDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int ID_HELP = 57670;

    CDialog(int nIDTemplate, QWidget* pParent);
    ~CDialog() override;

    // Builds the dialog if it is not built yet; TRUE once it is.
    BOOL Create();
    // Builds the dialog and runs it modally; the result of exec().
    int DoModal();

    int GetTemplateId() const { return m_nIDTemplate; }
    const CDialogTemplate& GetTemplate() const { return *m_pTemplate; }
    const DialogBaseUnits& GetBaseUnits() const { return m_base; }
    // The control of the template with the ID; nullptr for none, and before
    // the dialog is built.
    QWidget* GetDlgItem(int nId) const;
    // Every control in template order (controls without an ID included).
    const std::vector<QWidget*>& GetControls() const { return m_controls; }

    // The help service the dialog and the dialogs it opens use; not owned.
    void SetHelpService(CHelpService* pHelpService) { m_pHelpService = pHelpService; }
    CHelpService* GetHelpService() const;
    // The context of this dialog's help topic.
    UINT GetHelpContext() const;
    // Asks for the help of the asking dialog (see above).
    void OnHelp();

protected:
    // Binds member widgets with DDX_Control. Called once, before the controls are built.
    virtual void DoDataExchange() {}
    // Called once the controls are built.
    virtual BOOL OnInitDialog() { return true; }
    // The member widget becomes control nId: it takes the control's place,
    // caption, state and tab stop.
    void DDX_Control(int nId, QWidget* pWidget);

    void showEvent(QShowEvent* pEvent) override;

private:
    QWidget* CreateControl(const DialogItemTemplate& item);
    QWidget* CreateGroupBox(const QString& strCaption);
    void ApplyItem(QWidget* pWidget, const DialogItemTemplate& item, BOOL bBound);

    int m_nIDTemplate;
    const CDialogTemplate* m_pTemplate;
    DialogBaseUnits m_base;
    BOOL m_bCreated = false;
    std::map<int, QWidget*> m_bound;
    std::vector<QWidget*> m_controls;
    CHelpService* m_pHelpService = nullptr;
};
