/*
 * Builds an address control from four line edits in a row and converts between their texts, a
 * 32-bit word and dotted text. The line edits hold the only copy of the address: setters write to
 * them and getters parse them afresh. DDX_IPAddress links the control to a dialog's data exchange
 * and checks the range of each field before it reads the word.
 */
#include "docview/controls/IPAddressCtrl.h"

#include "framework/core/Format.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/QtText.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace appctl {

namespace {
constexpr int kMaxOctet = 255;
}

FW_IMPLEMENT_DYNAMIC(CIPAddressCtrl, fw::CControl)

CIPAddressCtrl::CIPAddressCtrl()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            row->addWidget(new QLabel(QStringLiteral(".")));
        auto* field = new QLineEdit;
        field->setMaxLength(3);
        field->setValidator(new QIntValidator(0, kMaxOctet, field));
        field->setAlignment(Qt::AlignCenter);
        // Changes made by code notify too: SetAddress can send up to four EN_CHANGE, one for each
        // field whose text really changes.
        QObject::connect(field, &QLineEdit::textChanged, [this] { Notify(fw::EN_CHANGE); });
        row->addWidget(field);
        m_fields[i] = field;
    }
    Attach(box);
}

void CIPAddressCtrl::SetAddress(uint32_t address)
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // Shifts of 24, 16, 8 and 0 take the octets from the top down: 0xC0A80101 gives 192, 168,
        // 1 and 1.
        unsigned octet = (address >> (24 - 8 * i)) & 0xFFu;
        m_fields[i]->setText(QString::number(octet));
    }
}

int CIPAddressCtrl::GetAddress(uint32_t& address) const
{
    // Cleared first because the octets are or-ed in. A blank field adds 0 and is not counted, so
    // the return value tells a blank field from a typed 0.
    address = 0;
    int filled = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        QString text = m_fields[i]->text().trimmed();
        unsigned octet = 0;
        if (!text.isEmpty()) {
            ++filled;
            bool ok = false;
            unsigned value = text.toUInt(&ok);
            // Text that is no number, or is above 255, reads as 255, so an octet cannot spill into
            // its neighbour.
            octet = ok && value <= 255 ? value : 255;
        }
        address |= octet << (24 - 8 * i);
    }
    return filled;
}

void CIPAddressCtrl::ClearAddress()
{
    for (QLineEdit* field : m_fields)
        field->clear();
}

bool CIPAddressCtrl::IsBlank() const
{
    uint32_t ignored = 0;
    return GetAddress(ignored) == 0;
}

void CIPAddressCtrl::SetWindowText(const fw::CString& text)
{
    QStringList parts = fw::ToQ(text).split(QLatin1Char('.'));
    // Missing parts clear their fields and parts after the fourth are dropped: "10.1" fills two
    // fields and leaves two blank.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(i < static_cast<size_t>(parts.size()) ? parts[static_cast<int>(i)].trimmed() : QString());
}

fw::CString CIPAddressCtrl::GetWindowText() const
{
    QStringList parts;
    for (QLineEdit* field : m_fields)
        parts << field->text();
    return fw::FromQ(parts.join(QLatin1Char('.')));
}

void DDX_IPAddress(fw::CDataExchange* dx, int id, uint32_t& address)
{
    auto* control = dynamic_cast<CIPAddressCtrl*>(dx->PrepareCtrl(id));
    if (!control)
        return;
    if (!dx->m_bSaveAndValidate) {
        control->SetAddress(address);
        return;
    }
    // A field's validator lets "300" stand while it is typed; taken as 255
    // it would address another unit (or the broadcast) without a word, so
    // the field is refused with the framework's range message instead.
    for (int i = 0; i < 4; ++i) {
        QLineEdit* field = control->Field(i);
        // Blank text converts to 0 and so passes the range check.
        const int octet = field->text().trimmed().toInt();
        if (octet > kMaxOctet) {
            // The failure focuses the control: the refused field, selected.
            control->Widget()->setFocusProxy(field);
            field->selectAll();
            fw::DDV_MinMaxInt(dx, octet, 0, kMaxOctet);
        }
    }
    control->GetAddress(address);
}

fw::CString FormatIPv4(uint32_t a)
{
    // The casts match the %d conversions; the top octet needs no mask because the shift leaves
    // only 8 bits.
    return fw::Format("%d.%d.%d.%d", static_cast<int>(a >> 24), static_cast<int>((a >> 16) & 0xFF),
                      static_cast<int>((a >> 8) & 0xFF), static_cast<int>(a & 0xFF));
}

} // namespace appctl
