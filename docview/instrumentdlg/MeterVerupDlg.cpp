/*
 * Checks and starts a firmware update over the instrument link, in two steps that share m_pLink.
 * OnCheck creates and opens the link, asks for the firmware file and enables the start button only
 * when the reply is good. OnOK then sends the update order over the same open link and closes the
 * dialog only on a reply that reports the end. A failure in either step passes through DropLink,
 * so the user has to check again before starting.
 */
#include "docview/instrumentdlg/MeterVerupDlg.h"

#include "docview/instrumentdlg/InstrumentLinkHost.h"
#include "framework/core/ServiceSlot.h"

#include "common/base/ZelException.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/DialogBuilder.h"
#include "instrument/MeterInterface.h"
#include "instrument/MeterInterfacePrf.h"
#include "instrument/MeterSocket.h"

FW_IMPLEMENT_DYNAMIC(CMeterVerupDlg, fw::CDialog)

FW_BEGIN_COMMANDS(CMeterVerupDlg, fw::CDialog)
    FW_ON_BN_CLICKED(CMeterVerupDlg::kIdCheck, &CMeterVerupDlg::OnCheck)
FW_END_COMMANDS

namespace {


// Both callers raise this inside their try blocks, so an ERR reply ends the same way as a failed
// transfer: report, then DropLink.
void RaiseBadFirmware()
{
    ThrowZelMessage(-1, fw::LoadStringText(CMeterVerupDlg::kMsgBadFirmware).c_str());
}

} // namespace

CMeterVerupDlg::Host CMeterVerupDlg::GetDefaultHost()
{
    IInstrumentLinkHost* host = InstrumentLinkHost();
    // Without an installed host the three functions stay empty, which is why OnCheck tests each
    // one before calling it.
    if (!host)
        return {};
    // The lambdas keep the bare host pointer, so the host must outlive the dialog.
    return {[host] { return host->ActiveProjectProfile(); },
            [host](const CMeterInterfacePrf& prf) { return host->CreateLink(prf); },
            [host] { return host->LinkHeld(); }};
}

CMeterVerupDlg::CMeterVerupDlg(fw::CWnd* parent) : fw::CDialog(kTemplateId, parent), m_host(GetDefaultHost())
{
}

CMeterVerupDlg::~CMeterVerupDlg()
{
    // Only closes the link; the dialog does not own it and must not delete it.
    if (m_pLink)
        m_pLink->Close();
}

void CMeterVerupDlg::BuildControls(fw::DialogBuilder& b)
{
    SetWindowText("KIV-406バージョンアップ");
    for (const char* text : {"KIV-406本体のバージョンアップを行います。",
                             "KIV-406のCFカードにバージョンアップ用のファームウェアを保存してください。",
                             "CFカードはマイネットワークのMicrosoft Windows Network内に共有フォルダとして公開されています。",
                             "確認ボタンをクリックするとファームウェアを確認しそのファイル名を表示します。",
                             "ファイル名が表示されたら開始ボタンをクリックします。"}) {
        b.Static(static_cast<int>(fw::IDC_STATIC), text);
        b.Row();
    }
    b.Button(kIdCheck, "確認");
    fw::CEdit& file = b.Edit(kIdFile);
    // Only OnCheck fills this field, with the name the unit replied.
    file.SetReadOnly(true);
    b.Row();
    b.Static(static_cast<int>(fw::IDC_STATIC),
             "KIV-406の電源を入れなおします。\nKIV-406がファームウェアを認識するとビープ音が断続的に発生します。");
    b.OkCancel("開始", "キャンセル");
}

bool CMeterVerupDlg::OnInitDialog()
{
    fw::CDialog::OnInitDialog();
    // Nothing to start before a check has found a firmware file.
    EnableStart(false);
    return true;
}

void CMeterVerupDlg::EnableStart(bool on)
{
    if (fw::CWnd* start = GetDlgItem(fw::IDOK))
        start->EnableWindow(on);
}

// After a failure the link is closed and forgotten; without it the start
// button has nothing to talk to, so it goes off too.
void CMeterVerupDlg::DropLink()
{
    if (m_pLink)
        m_pLink->Close();
    // Set to null so that neither OnOK nor the destructor uses the closed link again.
    m_pLink = nullptr;
    EnableStart(false);
}

void CMeterVerupDlg::OnCheck()
{
    // Clears the earlier result first, so that an early return below cannot leave an old file name
    // with an enabled start button.
    SetDlgItemText(kIdFile, "");
    EnableStart(false);
    const CMeterInterfacePrf* profile = m_host.activeProjectProfile ? m_host.activeProjectProfile() : nullptr;
    if (!profile)
        return;
    if (m_host.linkHeld && m_host.linkHeld()) {
        fw::AfxMessageBox(kMsgLinkHeldByPanel, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return;
    }
    m_pLink = m_host.createLink ? m_host.createLink(*profile) : nullptr;
    if (!m_pLink)
        return;
    try {
        // The firmware service listens on the standard port only.
        if (auto* socket = dynamic_cast<CMeterSocket*>(m_pLink))
            socket->SetSlot(0, profile->m_ipAddress[0], kFirmwarePort);
        m_pLink->Open();
        m_pLink->SetReplyTimeout(kUpdateTimeoutS);
        m_pLink->SendAndRead(0, "PWE?", "CR LF");
        // The long limit covers just this query; OnOK raises it again for the update itself.
        m_pLink->SetReplyTimeout(kNormalTimeoutS);
        const fw::CString reply = m_pLink->GetReply();
        if (reply.Find("ERR") >= 0)
            RaiseBadFirmware();
        m_strFile = reply;
        SetDlgItemText(kIdFile, m_strFile);
        EnableStart(true);
    } catch (const fw::CException& e) {
        e.ReportError();
        DropLink();
    }
}

void CMeterVerupDlg::OnOK()
{
    if (!m_pLink)
        return;
    try {
        m_pLink->SetReplyTimeout(kUpdateTimeoutS);
        {
            fw::CWaitCursor wait;
            m_pLink->SendAndRead(0, "PWE", "CR LF");
        }
        const fw::CString reply = m_pLink->GetReply();
        // A reply with neither END nor ERR leaves the dialog open and the link in place.
        if (reply.Find("END") >= 0) {
            fw::AfxMessageBox(kMsgUpdated);
            EndDialog(fw::IDOK);
            return;
        }
        if (reply.Find("ERR") >= 0)
            RaiseBadFirmware();
    } catch (const fw::CException& e) {
        e.ReportError();
        DropLink();
    }
}
