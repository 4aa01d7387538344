#include "app/CVorlundDlgAutoProxy.h"

#include "app/CVorlundApp.h"
#include "dialogs/CVorlundDlg.h"

CVorlundDlgAutoProxy::CVorlundDlgAutoProxy(CVorlundApp& app) : m_app(app)
{
    m_app.Lock();
    m_pDialog = m_app.GetMainWnd();
    if (m_pDialog != nullptr) {
        m_pDialog->m_pAutoProxy = this;
        // The dialog cannot see this class (it sits below the application),
        // so it says when it goes and the link is cut here.
        connect(m_pDialog, &CVorlundDlg::AutoProxyOrphaned, this, [this] { m_pDialog = nullptr; });
    }
}

CVorlundDlgAutoProxy::~CVorlundDlgAutoProxy()
{
    if (m_pDialog != nullptr)
        m_pDialog->m_pAutoProxy = nullptr;
    // Last: unlocking may end the dialog's run, which must find itself free.
    m_app.Unlock();
}
