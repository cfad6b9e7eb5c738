/*
 * Creates controls, hands each to the host to own under its id, and arranges their widgets in
 * nested Qt layouts. m_outer is the surface's column, m_column the one that takes the next row
 * (the outer one or a group's), and m_row the row being filled, null until a widget needs one. The
 * control methods share a pattern: Own, then any text, then Place. The references they return
 * point at controls the host owns.
 */
#include "framework/ui/DialogBuilder.h"

#include "framework/core/Services.h"
#include "framework/ui/ControlHost.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/QtText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fw {

DialogBuilder::DialogBuilder(ControlHost& host, QWidget* surface) : m_host(host), m_surface(surface)
{
    m_outer = new QVBoxLayout(surface);
    m_column = m_outer;
}

void DialogBuilder::Row()
{
    // Only ends the current row; Place makes the next one when a widget arrives, so two calls to
    // Row leave no empty row behind.
    m_row = nullptr;
}

void DialogBuilder::Group(const CString& title)
{
    auto* box = new QGroupBox(ToQ(title));
    // The box goes into the outer column even while another group is open, so groups do not nest:
    // a second Group just starts the next box below.
    m_outer->addWidget(box);
    m_column = new QVBoxLayout(box);
    m_row = nullptr;
}

void DialogBuilder::EndGroup()
{
    // Without an open group this does no more than Row.
    m_column = m_outer;
    m_row = nullptr;
}

void DialogBuilder::Place(QWidget* widget)
{
    // Static, Edit, Row, Button thus gives two rows: the text and the edit side by side, then the
    // button below them.
    if (!m_row) {
        m_row = new QHBoxLayout;
        m_column->addLayout(m_row);
    }
    m_row->addWidget(widget);
}

CStatic& DialogBuilder::Static(int id, const CString& text)
{
    CStatic& c = m_host.Own(id, std::make_unique<CStatic>());
    c.SetWindowText(text);
    Place(c.Widget());
    return c;
}

CEdit& DialogBuilder::Edit(int id)
{
    CEdit& c = m_host.Own(id, std::make_unique<CEdit>());
    Place(c.Widget());
    return c;
}

CButton& DialogBuilder::Button(int id, const CString& text, bool isDefault)
{
    CButton& c = m_host.Own(id, std::make_unique<CButton>(CButton::Kind::push, isDefault));
    c.SetWindowText(text);
    Place(c.Widget());
    return c;
}

CButton& DialogBuilder::GlyphButton(int id, Glyph glyph)
{
    CButton& c = m_host.Own(id, std::make_unique<CButton>(CButton::Kind::push));
    QAbstractButton* button = c.Button();
    button->setIcon(GlyphIcon(glyph));
    // As tall as the text buttons beside it, and square.
    const int side = button->sizeHint().height();
    // The hint is taken after the icon is set, so it accounts for it. Its height serves for both
    // sides: a hint of 40 by 24 gives a button of 24 by 24.
    button->setFixedSize(side, side);
    Place(c.Widget());
    return c;
}

CButton& DialogBuilder::Check(int id, const CString& text)
{
    CButton& c = m_host.Own(id, std::make_unique<CButton>(CButton::Kind::check));
    c.SetWindowText(text);
    Place(c.Widget());
    return c;
}

CButton& DialogBuilder::Radio(int id, const CString& text, bool groupStart)
{
    CButton& c = m_host.Own(id, std::make_unique<CButton>(CButton::Kind::radio));
    c.SetWindowText(text);
    // Each group is exclusive on its own, wherever its buttons sit.
    static const char* kGroupProperty = "fwRadioGroup";
    // The current group is remembered on the surface, not in the builder, so a second builder on
    // the same surface carries on with it. The first radio button opens a group even without
    // groupStart. Buttons A, B, C, D with groupStart on A and C form the groups A, B and C, D.
    auto* group = qvariant_cast<QButtonGroup*>(m_surface->property(kGroupProperty));
    if (groupStart || !group) {
        group = new QButtonGroup(m_surface);
        m_surface->setProperty(kGroupProperty, QVariant::fromValue(group));
    }
    group->addButton(c.Button());
    Place(c.Widget());
    return c;
}

CComboBox& DialogBuilder::Combo(int id, CComboBox::Kind kind)
{
    CComboBox& c = m_host.Own(id, std::make_unique<CComboBox>(kind));
    Place(c.Widget());
    return c;
}

CListBox& DialogBuilder::List(int id)
{
    CListBox& c = m_host.Own(id, std::make_unique<CListBox>());
    Place(c.Widget());
    return c;
}

CProgressCtrl& DialogBuilder::Progress(int id)
{
    CProgressCtrl& c = m_host.Own(id, std::make_unique<CProgressCtrl>());
    Place(c.Widget());
    return c;
}

CSpinButtonCtrl& DialogBuilder::Spin(int id)
{
    CSpinButtonCtrl& c = m_host.Own(id, std::make_unique<CSpinButtonCtrl>());
    Place(c.Widget());
    return c;
}

CSliderCtrl& DialogBuilder::Slider(int id)
{
    CSliderCtrl& c = m_host.Own(id, std::make_unique<CSliderCtrl>());
    Place(c.Widget());
    return c;
}

CWnd& DialogBuilder::Custom(int id, std::unique_ptr<CWnd> control)
{
    CWnd& c = m_host.Own(id, std::move(control));
    // A control that has no widget yet is still owned by the host, but gets no place in the
    // layout.
    if (QWidget* w = c.Widget()) {
        // A control that cannot tell the layout its size (a grid, a drawn
        // list) keeps the size it was created with; the layout would
        // otherwise squeeze it to nothing.
        if (!w->sizeHint().isValid() && w->testAttribute(Qt::WA_Resized) && !w->size().isEmpty())
            w->setMinimumSize(w->size());
        Place(w);
    }
    return c;
}

void DialogBuilder::OkCancel(const CString& ok, const CString& cancel)
{
    Row();
    // Made by hand because Place would put a widget first. The stretch must precede the buttons:
    // it takes the spare width and pushes them to the right.
    m_row = new QHBoxLayout;
    m_row->addStretch(1);
    // This is the current column, so an open group has to be ended first or the buttons land
    // inside its frame.
    m_column->addLayout(m_row);
    Button(IDOK, ok, true);
    Button(IDCANCEL, cancel);
    // Keeps a control added later from landing beside Cancel.
    Row();
}

} // namespace fw
