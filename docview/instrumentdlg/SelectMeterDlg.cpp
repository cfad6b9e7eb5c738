/*
 * Edits the connection and unit settings of an instrument profile and can try them out on the
 * connected meters. The dialog works on m_prf: the fields show its first address and port, and the
 * grid edits its first set of unit types in place. OnCheck creates a link, finds every meter of
 * the profile, then reads or compares their units and, if asked, changes their addresses. Those
 * steps select one meter after another through SelectMeter and report failures by exceptions,
 * which OnCheck shows before it releases the link. OnOK accepts the settings without contacting a
 * meter.
 */
#include "docview/instrumentdlg/SelectMeterDlg.h"

#include "docview/instrumentdlg/InstrumentLinkHost.h"
#include "framework/core/ServiceSlot.h"

#include "common/base/ZelException.h"
#include "docbase/resources/ProgramMenus.h"
#include "docview/controls/IPAddressCtrl.h"
#include "docview/dialogs/ChangeIPaddressDlg.h"
#include "docview/instrumentdlg/KivUnitGrid.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogBuilder.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/meter/MeterVersion.h"

#include <memory>

// The unit commands come to the dialog, which passes them on to the grid. Four ids lie outside the
// main range, so each has its own entry; a new id outside these ranges needs both a command and an
// update entry.
FW_IMPLEMENT_DYNAMIC(CSelectMeterDlg, fw::CDialog)

FW_BEGIN_COMMANDS(CSelectMeterDlg, fw::CDialog)
    FW_ON_CBN_SELCHANGE(CSelectMeterDlg::kIdInterface, &CSelectMeterDlg::OnInterfaceChange)
    FW_ON_BN_CLICKED(CSelectMeterDlg::kIdCheck, &CSelectMeterDlg::OnCheck)
    FW_ON_COMMAND_RANGE(ID_UNIT_EMPTY, ID_UNIT_CAN_VOICE_GPS, &CSelectMeterDlg::OnUnitType)
    FW_ON_COMMAND_RANGE(ID_UNIT_STRAIN_123G, ID_UNIT_STRAIN_123G, &CSelectMeterDlg::OnUnitType)
    FW_ON_COMMAND_RANGE(ID_UNIT_DIGITAL_IO, ID_UNIT_DIGITAL_IO, &CSelectMeterDlg::OnUnitType)
    FW_ON_COMMAND_RANGE(ID_UNIT_CHARGE, ID_UNIT_CHARGE, &CSelectMeterDlg::OnUnitType)
    FW_ON_COMMAND_RANGE(ID_UNIT_CARRIER_WAVE, ID_UNIT_CARRIER_WAVE, &CSelectMeterDlg::OnUnitType)
    FW_ON_UPDATE_RANGE(ID_UNIT_EMPTY, ID_UNIT_CAN_VOICE_GPS, &CSelectMeterDlg::OnUpdateUnitType)
    FW_ON_UPDATE_RANGE(ID_UNIT_STRAIN_123G, ID_UNIT_STRAIN_123G, &CSelectMeterDlg::OnUpdateUnitType)
    FW_ON_UPDATE_RANGE(ID_UNIT_DIGITAL_IO, ID_UNIT_DIGITAL_IO, &CSelectMeterDlg::OnUpdateUnitType)
    FW_ON_UPDATE_RANGE(ID_UNIT_CHARGE, ID_UNIT_CHARGE, &CSelectMeterDlg::OnUpdateUnitType)
    FW_ON_UPDATE_RANGE(ID_UNIT_CARRIER_WAVE, ID_UNIT_CARRIER_WAVE, &CSelectMeterDlg::OnUpdateUnitType)
FW_END_COMMANDS

namespace {

constexpr int kPortMin = 50000;
constexpr int kPortMax = 50999;
constexpr int kMaxShownMessage = 255;
// Packed at compile time so that ChangeAddresses can compare it as a plain number with the version
// a meter reports.
constexpr uint32_t kIpChangeFirmware = meterversion::Pack("2.2A");


// The kind is stored as the combo item's data, so the position in the list carries no meaning of
// its own.
struct InterfaceRow {
    const char* name;
    int kind;
};
constexpr InterfaceRow kInterfaces[] = {{"LAN", CMeterInterfacePrf::kInterfaceLan},
                                        {"USB", CMeterInterfacePrf::kInterfaceUsb}};

int Octet(uint32_t address, int index)
{
    // Index 0 is the highest byte: for 0x0A0B0C0D, index 1 shifts by 16 and gives 0x0B, which is
    // 11.
    return static_cast<int>((address >> (24 - 8 * index)) & 0xFF);
}

fw::CString MeterName(int index)
{
    // Meters are counted from 0 in the profile and from 1 in messages.
    return fw::Format(fw::LoadStringText(CSelectMeterDlg::kMsgMeterName), index + 1);
}

// At most `bytes` bytes, cut before a UTF-8 continuation byte.
fw::CString CutText(const fw::CString& text, int bytes)
{
    if (text.GetLength() <= bytes)
        return text;
    int end = bytes;
    // text.str()[end] is the first byte left out; while it continues a character, the cut moves
    // back to that character's first byte.
    while (end > 0 && (static_cast<unsigned char>(text.str()[static_cast<size_t>(end)]) & 0xC0) == 0x80)
        --end;
    return text.Left(end);
}

} // namespace

CSelectMeterDlg::Host CSelectMeterDlg::GetDefaultHost()
{
    IInstrumentLinkHost* host = InstrumentLinkHost();
    // With no host installed the functions stay empty, and OnCheck then ends without a link.
    if (!host)
        return {};
    return {[host](const CMeterInterfacePrf& prf) { return host->CreateLink(prf); }, [host] { host->ReleaseLink(); },
            [host] { return host->LinkHeld(); }};
}

CSelectMeterDlg::CSelectMeterDlg(fw::CWnd* parent) : fw::CDialog(kTemplateId, parent), m_host(GetDefaultHost())
{
}

CSelectMeterDlg::~CSelectMeterDlg() = default;

void CSelectMeterDlg::BuildControls(fw::DialogBuilder& b)
{
    SetWindowText("測定器設定");
    b.Group("インターフェース");
    b.Static(static_cast<int>(fw::IDC_STATIC), "種類");
    b.Combo(kIdInterface);
    b.Row();
    b.Static(kIdAddressLabel, "IP アドレス");
    b.Custom(kIdAddress, std::make_unique<appctl::CIPAddressCtrl>());
    b.Row();
    b.Static(kIdPortLabel, "ポート番号");
    b.Edit(kIdPort);
    b.EndGroup();
    b.Group("ユニット");
    // The builder takes over the grid; m_pGrid only points to it and is valid from here on, which
    // OnInitDialog and the unit commands rely on.
    m_pGrid = &static_cast<CKivUnitGrid&>(b.Custom(kIdGrid, std::make_unique<CKivUnitGrid>()));
    b.EndGroup();
    b.Group("接続");
    b.Button(kIdCheck, "確認");
    b.Check(kIdGetUnits, "接続ユニットの取得");
    b.Check(kIdChangeIp, "IPアドレス\nの変更");
    b.EndGroup();
    b.OkCancel("OK", "キャンセル");
}

bool CSelectMeterDlg::OnInitDialog()
{
    m_pGrid->Initialize();
    // The grid gets a pointer into m_prf, so unit types chosen there change the profile at once,
    // without UpdateData.
    m_pGrid->SetUnitTypes(&m_prf.m_unitTypes[0]);
    m_pGrid->SetFocus();
    auto* combo = GetDlgItemAs<fw::CComboBox>(kIdInterface);
    combo->ResetContent();
    combo->EnableWindow(std::size(kInterfaces) > 1);
    // Item 0 is the fallback when the profile's interface is not in the list.
    m_nInterfaceIndex = 0;
    for (const InterfaceRow& row : kInterfaces) {
        const int index = combo->AddString(row.name);
        combo->SetItemData(index, static_cast<uintptr_t>(row.kind));
        if (row.kind == m_prf.m_interface)
            m_nInterfaceIndex = index;
    }
    // Writes the kind back, so that after a fallback the profile agrees with the selected item.
    m_prf.m_interface = static_cast<int>(combo->GetItemData(m_nInterfaceIndex));
    // Comes after the combo is filled and the index is known, because the exchange selects the
    // item by that index.
    UpdateData(false);
    ShowAddressControls();
    m_bInitialized = true;
    // False, because the focus was already set to the grid above.
    return false;
}

void CSelectMeterDlg::DoDataExchange(fw::CDataExchange* dx)
{
    fw::DDX_CBIndex(dx, kIdInterface, m_nInterfaceIndex);
    appctl::DDX_IPAddress(dx, kIdAddress, m_prf.m_ipAddress[0]);
    fw::DDX_Text(dx, kIdPort, m_prf.m_port[0]);
    // Only the first port has a field, so only that one is limited to 50000 to 50999.
    fw::DDV_MinMaxInt(dx, m_prf.m_port[0], kPortMin, kPortMax);
    // The index has just been read from the combo; the profile stores the kind, so it is looked up
    // here. With nothing selected the old kind stays.
    if (dx->m_bSaveAndValidate) {
        if (auto* combo = GetDlgItemAs<fw::CComboBox>(kIdInterface); combo && m_nInterfaceIndex >= 0)
            m_prf.m_interface = static_cast<int>(combo->GetItemData(m_nInterfaceIndex));
    }
    fw::DDX_Check(dx, kIdGetUnits, m_bGetUnits);
    fw::DDX_Check(dx, kIdChangeIp, m_bChangeIp);
}

void CSelectMeterDlg::ShowAddressControls()
{
    // Address and port matter for LAN only, so any other interface hides both fields and their
    // labels.
    const int show = m_prf.m_interface == CMeterInterfacePrf::kInterfaceLan ? fw::SW_SHOW : fw::SW_HIDE;
    for (int id : {kIdAddress, kIdAddressLabel, kIdPort, kIdPortLabel}) {
        if (fw::CWnd* w = GetDlgItem(id))
            w->ShowWindow(show);
    }
}

void CSelectMeterDlg::OnInterfaceChange()
{
    auto* combo = GetDlgItemAs<fw::CComboBox>(kIdInterface);
    m_nInterfaceIndex = combo->GetCurSel();
    if (m_nInterfaceIndex >= 0)
        m_prf.m_interface = static_cast<int>(combo->GetItemData(m_nInterfaceIndex));
    // Runs after m_prf.m_interface is updated, since the visibility is decided from it.
    ShowAddressControls();
}

void CSelectMeterDlg::OnOK()
{
    // Brings the fields into m_prf and stops if a value is refused; each return before EndDialog
    // keeps the dialog open.
    if (!UpdateData(true))
        return;
    if (m_prf.m_unitTypes[0].CountInputUnits() <= 0) {
        fw::AfxMessageBox(kMsgNoInputUnit, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return;
    }
    // Two CAN units are accepted, a third is refused.
    if (m_prf.m_unitTypes[0].CountOf(CKivUnitTypes::kCanUnit) >= 3) {
        fw::AfxMessageBox(kMsgTooManyCanUnits, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(fw::IDOK);
}

bool CSelectMeterDlg::CheckDuplicates()
{
    // USB meters are told apart by serial number, LAN meters by IP address; the port is not
    // compared.
    const bool usb = m_prf.m_interface == CMeterInterfacePrf::kInterfaceUsb;
    for (int a = 0; a < m_prf.GetCount(); ++a) {
        // Starting at a + 1 compares each pair once: three meters give 0-1, 0-2 and 1-2. A single
        // meter has no pair and passes.
        for (int b = a + 1; b < m_prf.GetCount(); ++b) {
            const bool same = usb ? m_prf.m_serialNo[a] == m_prf.m_serialNo[b]
                                  : m_prf.m_ipAddress[a] == m_prf.m_ipAddress[b];
            if (same) {
                const fw::CString what = fw::LoadStringText(usb ? kMsgSerialNo : kMsgIpAddress);
                fw::AfxMessageBox(fw::Format(fw::LoadStringText(kMsgDuplicate), what));
                return false;
            }
        }
    }
    return true;
}

void CSelectMeterDlg::SelectMeter(CKivMeter& meter, int index)
{
    // A single meter is addressed with serial number 0 in place of the stored one; with several,
    // the stored number picks the meter.
    meter.SetSerialNumber(m_prf.GetCount() == 1 ? 0 : m_prf.m_serialNo[index]);
    meter.SetAddress(static_cast<int16_t>(index));
    // Comes last, so that the presence check goes to the meter just set; its exception travels up
    // to OnCheck.
    meter.CheckPresent();
}

void CSelectMeterDlg::OnCheck()
{
    // Refused before anything is created, so the link in use by the panel is neither opened nor
    // released here.
    if (m_host.linkHeld && m_host.linkHeld()) {
        fw::AfxMessageBox(kMsgLinkHeldByPanel, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return;
    }
    if (!UpdateData(true) || !CheckDuplicates())
        return;
    // From here on there is a link to give back, so later failures run to the common end of the
    // method instead of returning.
    CMeterInterface* link = m_host.createLink ? m_host.createLink(m_prf) : nullptr;
    if (!link)
        return;
    auto meter = std::make_unique<CKivMeter>();
    const bool lan = m_prf.m_interface == CMeterInterfacePrf::kInterfaceLan;
    try {
        for (int i = 0; i < m_prf.GetCount(); ++i) {
            if (lan) {
                meter->SetAddress(static_cast<int16_t>(i));
                // Goes to the slot chosen by SetAddress just before, so the two calls must stay in
                // this order.
                meter->SetIpPort(m_prf.m_ipAddress[i], m_prf.m_port[i]);
            }
            meter->SetInterface(link);
        }
        {
            // The inner block ends the wait cursor before the first message box appears.
            fw::CWaitCursor wait;
            link->Open();
            for (int a = 0; a < m_prf.GetCount(); ++a) {
                meter->SetSerialNumber(m_prf.GetCount() == 1 ? 0 : m_prf.m_serialNo[a]);
                meter->SetAddress(static_cast<int16_t>(a));
                try {
                    meter->CheckPresent();
                } catch (CZelException& e) {
                    // On USB an absent meter gets a clearer text: a fixed one for a single meter,
                    // otherwise one with the serial number, where 12 is shown as "SERIAL No.
                    // 0012".
                    if (e.m_nErrorCode == CZELMeter::kErrUnitAbsent && !lan) {
                        if (m_prf.GetCount() == 1)
                            e.SetMessageId(kMsgNotFoundOne);
                        else
                            e.SetMessage(fw::FormatString(kMsgNotFoundOf,
                                                          fw::Format("SERIAL No. %0.4d", m_prf.m_serialNo[a]))
                                             .c_str());
                    }
                    // Rethrows the same object, caught by reference, so the outer handler shows
                    // the new text.
                    throw;
                }
                // Run for every meter, so success is announced only after all have answered and
                // passed.
                meter->CheckVersion();
            }
        }
        fw::AfxMessageBox(kMsgConnected);
        // Taking the units overwrites the profile without asking; otherwise they are compared and
        // the user decides.
        if (m_bGetUnits)
            TakeUnits(*meter);
        else
            CompareUnits(*meter);
        if (m_bChangeIp)
            ChangeAddresses(*meter);
    } catch (const fw::CException& e) {
        fw::CString text;
        e.GetErrorMessage(text);
        // Cut on a character boundary so that the box does not show half a character.
        text = CutText(text, kMaxShownMessage);
        if (!text.IsEmpty())
            fw::Prompt().MessageBox(text, fw::MB_OK | fw::MB_ICONSTOP, 0);
    }
    // The meter was given the link by SetInterface, so it is destroyed before the link is
    // released. This point is reached after success and after a reported error.
    meter.reset();
    if (m_host.releaseLink)
        m_host.releaseLink();
}

void CSelectMeterDlg::CompareUnits(CKivMeter& meter)
{
    for (int i = 0; i < m_prf.GetCount(); ++i) {
        SelectMeter(meter, i);
        fw::CString reply;
        meter.Query("STA2", reply);
        for (int k = 0; k < CKivUnitTypes::kPorts; ++k) {
            // Each port takes 8 characters of the reply, of which the first 7 are the unit's name:
            // port index 2 reads characters 16 to 22.
            const int code = CUnitTypeTable::GetTypeCode(reply.Mid(8 * k, 7));
            if (code == m_prf.m_unitTypes[i].GetAt(k))
                continue;
            const fw::CString question = fw::Format(fw::LoadStringText(kMsgUnitsDiffer), MeterName(i));
            // "No" is the default button, so a hasty Enter keeps the profile's units.
            if (fw::Prompt().MessageBox(question, fw::MB_YESNO | fw::MB_DEFBUTTON2 | fw::MB_ICONQUESTION,
                                        kMsgUnitsDiffer) == fw::IDYES)
                TakeUnits(meter);
            // One question is enough: "yes" has taken the units of all meters, not just of this
            // one, and "no" ends the comparison.
            return;
        }
    }
}

void CSelectMeterDlg::TakeUnits(CKivMeter& meter)
{
    for (int j = 0; j < m_prf.GetCount(); ++j) {
        SelectMeter(meter, j);
        fw::CString reply;
        meter.Query("STA2", reply);
        for (int k = 0; k < CKivUnitTypes::kPorts; ++k) {
            const int code = CUnitTypeTable::GetTypeCode(reply.Mid(8 * k, 7));
            // An unknown unit ends the reading. Codes already stored stay: if index 3 fails, the
            // message names port 4, ports 1 to 3 hold the new types and the rest keep the old
            // ones.
            if (code < 0) {
                fw::Prompt().MessageBox(fw::Format(fw::LoadStringText(kMsgUnknownUnit), MeterName(j), k + 1),
                                        fw::MB_OK | fw::MB_ICONEXCLAMATION, kMsgUnknownUnit);
                // Shows the part taken so far, since the grid draws from the same unit types.
                m_pGrid->Redraw();
                return;
            }
            m_prf.m_unitTypes[j].SetAt(k, code);
        }
    }
    m_pGrid->Redraw();
}

void CSelectMeterDlg::ChangeAddresses(CKivMeter& meter)
{
    // All meters are tested before any is changed, so one with older firmware stops the whole
    // change while the addresses are still untouched.
    for (int j = 0; j < m_prf.GetCount(); ++j) {
        SelectMeter(meter, j);
        // Run for the selected meter just before its version is read, so the comparison does not
        // use the version of the previous one.
        meter.CheckVersion();
        if (meter.GetFirmwareVersion() < kIpChangeFirmware) {
            fw::AfxMessageBox(kMsgIpNeedsNewFirmware);
            return;
        }
    }
    CChangeIPaddressDlg dlg(this);
    // The address dialog edits its own copy; cancelling leaves this profile as it was.
    dlg.m_prf = m_prf;
    if (dlg.DoModal() != fw::IDOK)
        return;
    const uint32_t mask = dlg.m_dwSubnetMask;
    const uint32_t gateway = dlg.m_dwGateway;
    for (int k = 0; k < m_prf.GetCount(); ++k) {
        SelectMeter(meter, k);
        const uint32_t ip = dlg.m_prf.m_ipAddress[k];
        // Each octet is padded to three digits, so 7 is sent as 007; the port follows the slash
        // and the subnet mask the plus sign.
        fw::CString command = fw::Format("Z-IPPORT-SET %03d.%03d.%03d.%03d/%d+%03d.%03d.%03d.%03d", Octet(ip, 0),
                                         Octet(ip, 1), Octet(ip, 2), Octet(ip, 3), dlg.m_prf.m_port[k],
                                         Octet(mask, 0), Octet(mask, 1), Octet(mask, 2), Octet(mask, 3));
        // The gateway is an optional tail, sent only when it is switched on and not zero.
        if (dlg.m_bGateway && gateway != 0)
            command += fw::Format("/%03d.%03d.%03d.%03d", Octet(gateway, 0), Octet(gateway, 1), Octet(gateway, 2),
                                  Octet(gateway, 3));
        meter.Command(command);
    }
    // The profile takes the new values only after every command has gone through; an exception
    // above leaves it with the old ones.
    for (int k = 0; k < m_prf.GetCount(); ++k) {
        m_prf.m_ipAddress[k] = dlg.m_prf.m_ipAddress[k];
        m_prf.m_port[k] = dlg.m_prf.m_port[k];
    }
    fw::AfxMessageBox(kMsgIpChanged);
    ShowAddressControls();
    // Puts the new first address and port into the fields, which a later UpdateData(true) would
    // otherwise read back with the old values.
    UpdateData(false);
}

void CSelectMeterDlg::OnUnitType(unsigned id)
{
    // Relies on m_pGrid from BuildControls; the grid applies the type to its selected rows.
    m_pGrid->OnUnitType(id);
}

void CSelectMeterDlg::OnUpdateUnitType(fw::CCmdUI* ui)
{
    m_pGrid->OnUpdateUnitType(ui);
}
