#include "app/CVorlundDlgAutoProxy.h"

#include "app/CVorlundApp.h"
#include "dialogs/CVorlundDlg.h"

CVorlundDlgAutoProxy::CVorlundDlgAutoProxy(CVorlundApp& app) : m_app(app)
{
    m_app.Lock();
    m_pDialog = m_app.GetMainWnd();
    if (m_pDialog != nullptr)
        m_pDialog->SetHeld(true);
}

CVorlundDlgAutoProxy::~CVorlundDlgAutoProxy()
{
    if (m_pDialog != nullptr)
        m_pDialog->SetHeld(false);
    // Last: unlocking may end the dialog's run, which must find itself free.
    m_app.Unlock();
}
