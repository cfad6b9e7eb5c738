/*
 * Shows and edits the CAN, voice and GPS settings of the unit on the port chosen by tab.
 * FillPortTabs copies the model into the controls; handlers write edits back, mostly through
 * Store, and Changed then refills the form, marks the project modified and tells the other views.
 * m_filling is set during a fill, so that signals raised by the fill itself are not taken for
 * edits. m_port names the shown unit and is -1 when there is none, which makes GetShownUnit return
 * null and the handlers do nothing. Edits are written under a CPollingPause, because the polling
 * worker reads the same settings.
 */
#include "canvoicegps/views/settings/GPSFormView.h"

#include "canvoicegps/Kiv463Unit.h"
#include "common/base/TextFile.h"
#include "canvoicegps/views/settings/CanPageSupport.h"
#include "canvoicegps/views/settings/GpsFormPrint.h"
#include "canvoicegps/views/settings/GpsFormText.h"
#include "canvoicegps/views/settings/SlotChoices.h"
#include "framework/core/DC.h"
#include "framework/core/FileDialogs.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StandardCommands.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/DataExchange.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>

#include <cctype>
#include <functional>
#include <cstdlib>
#include <string>

FW_IMPLEMENT_DYNCREATE(CGPSFormView, CPrjBaseFormView)

FW_BEGIN_COMMANDS(CGPSFormView, CPrjBaseFormView)
FW_END_COMMANDS

namespace {

// The captions double as values: a chosen text is parsed back into the bit rate, and SelectText
// finds the stored rate by its text. Keep the ascending order, on which that search relies.
constexpr const char* kCanRates[] = {"10000",  "20000",  "25000",  "33333",  "50000",  "62500",  "83333",
                                     "100000", "125000", "250000", "500000", "800000", "1000000"};

// The object name carries the numeric control id, by which Control finds the widget again.
template <class W> W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

fw::CString InvalidSlotsText()
{
    return canpage::Text({CGPSFormView::kIdsInvalidSlots,
                          "この設定を行うと入力CH用データに使用できないデータが割り当てられます。\n\n割り当てを取り消して、設定を有効にしますか？"});
}

QString Q(const fw::CString& text) { return QString::fromUtf8(text.c_str()); }

// Takes the first entry that begins with `text`. 10000 is also the beginning of 100000 and
// 1000000, so the shorter number must be listed first to be found. Without a match the box shows
// no selection.
void SelectText(QComboBox* box, const QString& text)
{
    int found = -1;
    for (int i = 0; i < box->count() && found < 0; ++i)
        if (box->itemText(i).startsWith(text))
            found = i;
    box->setCurrentIndex(found);
}

} // namespace

CGPSFormView::CGPSFormView() = default;

QWidget* CGPSFormView::Control(int id) const
{
    return m_form ? m_form->findChild<QWidget*>(QString::number(id)) : nullptr;
}

// Each Add method takes the first free grid row and returns the next one, so the order of the
// calls is the order on the form.
QWidget* CGPSFormView::CreateViewWidget(QWidget* parent)
{
    m_form = new QWidget(parent);
    auto* grid = new QGridLayout(m_form);
    m_tabs = Named(new QTabBar(m_form), kTabs);
    grid->addWidget(m_tabs, 0, 0, 1, 4);
    int row = 1;
    row = AddMemoryRows(grid, row);
    row = AddVoiceRows(grid, row);
    row = AddCanRows(grid, row);
    AddGpsRows(grid, row);
    AddSlotColumn(grid);
    ConnectPortTabs();
    return m_form;
}

// The three fields have consecutive ids in the order CAN, voice, GPS. OnMemoryEdited and
// OnMemoryTyped subtract kCanMemory to index their own arrays, which must keep the same order.
int CGPSFormView::AddMemoryRows(QGridLayout* grid, int row)
{
    grid->addWidget(Named(new QLabel("メモリ配分", m_form), kMemoryGroup), row++, 0);
    const char* memoryLabels[] = {"CAN", "音声", "GPS"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(Named(new QLabel(memoryLabels[i], m_form), kFirstMemoryLabel + i), row, 0);
        m_memory[i] = Named(new QLineEdit(m_form), kCanMemory + i);
        grid->addWidget(m_memory[i], row++, 1);
        const int id = kCanMemory + i;
        // Two stages: textEdited stores acceptable values quietly during typing, while
        // editingFinished validates with a message and announces the change. textEdited is not
        // raised by setText, so a fill does not trigger it.
        QObject::connect(m_memory[i], &QLineEdit::editingFinished, m_form, [this, id] { OnMemoryEdited(id); });
        QObject::connect(m_memory[i], &QLineEdit::textEdited, m_form, [this, id] { OnMemoryTyped(id); });
    }
    grid->addWidget(Named(new QLabel("合計<=6000000", m_form), kFirstMemoryLabel + 3), row, 0);
    m_total = Named(new QLineEdit(m_form), kTotal);
    m_total->setReadOnly(true);
    m_total->setEnabled(false);
    grid->addWidget(m_total, row++, 1);
    return row;
}

int CGPSFormView::AddVoiceRows(QGridLayout* grid, int row)
{
    m_levelTrigger = Named(new QCheckBox("音量トリガを使う", m_form), kLevelTrigger);
    grid->addWidget(m_levelTrigger, row++, 0, 1, 2);
    m_level = Named(new QSlider(Qt::Horizontal, m_form), kTriggerLevel);
    // Must precede the connection below: the new range moves the slider from its initial 0 to 1,
    // and that valueChanged would otherwise reach Store.
    m_level->setRange(1, 3);
    grid->addWidget(m_level, row++, 0, 1, 2);
    auto* levels = new QHBoxLayout;
    const char* levelTexts[] = {"小", "中", "大"};
    for (int i = 0; i < 3; ++i) {
        levels->addWidget(Named(new QLabel(levelTexts[i], m_form), kFirstLevelLabel + i));
        if (i < 2)
            levels->addStretch();
    }
    grid->addLayout(levels, row++, 0, 1, 2);
    // `clicked` comes from the user and not from setChecked, so this handler needs no m_filling
    // test.
    QObject::connect(m_levelTrigger, &QCheckBox::clicked, m_form, [this](bool on) {
        Store([on](CKiv463Unit& unit) { unit.Voice().levelTrigger = on; });
    });
    // Unlike `clicked`, valueChanged is also raised when FillUnit calls setValue, hence the test
    // of m_filling.
    QObject::connect(m_level, &QSlider::valueChanged, m_form, [this](int level) {
        if (!m_filling)
            Store([level](CKiv463Unit& unit) { unit.Voice().triggerLevel = static_cast<int16_t>(level); });
    });
    return row;
}

int CGPSFormView::AddCanRows(QGridLayout* grid, int row)
{
    m_canRate = Named(new QComboBox(m_form), kCanRate);
    for (const char* rate : kCanRates)
        m_canRate->addItem(rate);
    grid->addWidget(Named(new QLabel("通信速度", m_form), kCanRateLabel), row, 0);
    grid->addWidget(m_canRate, row, 1);
    grid->addWidget(new QLabel("bps", m_form), row++, 2);
    QObject::connect(m_canRate, &QComboBox::activated, m_form, [this](int) {
        const auto rate = static_cast<uint32_t>(std::strtoul(m_canRate->currentText().toUtf8().constData(), nullptr, 10));
        Store([rate](CKiv463Unit& unit) { unit.Can().bitRate = rate; });
    });
    // Ties each check box to the C463Can member it edits; a further flag needs one more entry here
    // and a line in FillUnit to show it.
    struct Flag {
        QCheckBox** box;
        int id;
        const char* text;
        bool C463Can::*field;
    } flags[] = {{&m_singleShot, kSingleShot, "バスエラーで再送信しない（シングルショット）", &C463Can::singleShot},
                 {&m_busOff, kBusOff, "バスオフが起こっても強制復帰する", &C463Can::busOffRecovery},
                 {&m_ack, kAck, "フレーム受信時にACKを出力", &C463Can::ackOutput}};
    for (const Flag& f : flags) {
        *f.box = Named(new QCheckBox(f.text, m_form), f.id);
        grid->addWidget(*f.box, row++, 0, 1, 2);
        // Copied for the lambda, which runs long after the local `flags` array is gone.
        bool C463Can::*field = f.field;
        QObject::connect(*f.box, &QCheckBox::clicked, m_form, [this, field](bool on) {
            Store([field, on](CKiv463Unit& unit) { unit.Can().*field = on; });
        });
    }
    return row;
}

int CGPSFormView::AddGpsRows(QGridLayout* grid, int row)
{
    m_receiver = Named(new QComboBox(m_form), kReceiver);
    // Entries are added in code order from 0, so the combo index is the receiver code itself;
    // OnReceiverChosen and FillUnit depend on that.
    for (int r = 0; r <= C463Gps::kMaxReceiver; ++r)
        m_receiver->addItem(gpsform::ReceiverText(r));
    grid->addWidget(Named(new QLabel("GPS受信機", m_form), kReceiverLabel), row, 0);
    grid->addWidget(m_receiver, row++, 1);
    QObject::connect(m_receiver, &QComboBox::activated, m_form, [this](int index) { OnReceiverChosen(index); });
    m_gpsRate = Named(new QComboBox(m_form), kGpsRate);
    m_gpsRate->addItems({"115200", "57600"});
    // For display only: the rate is shown from the model, and no handler writes it back.
    m_gpsRate->setEnabled(false);
    grid->addWidget(new QLabel("通信速度", m_form), row, 0);
    grid->addWidget(m_gpsRate, row, 1);
    grid->addWidget(new QLabel("bps", m_form), row++, 2);
    m_cycle = Named(new QComboBox(m_form), kCycle);
    grid->addWidget(Named(new QLabel("測位間隔", m_form), kCycleLabel), row, 0);
    grid->addWidget(m_cycle, row, 1);
    grid->addWidget(new QLabel("sec", m_form), row++, 2);
    // The list varies with the receiver, so an index says nothing about the cycle; the code
    // travels as item data.
    QObject::connect(m_cycle, &QComboBox::activated, m_form, [this](int index) {
        const int cycle = m_cycle->itemData(index).toInt();
        Store([cycle](CKiv463Unit& unit) { unit.Gps().cycle = static_cast<decltype(unit.Gps().cycle)>(cycle); });
    });
    m_correction = Named(new QCheckBox("補正、距離測定を行う", m_form), kCorrection);
    grid->addWidget(m_correction, row++, 0, 1, 2);
    grid->addWidget(new QLabel("※補正、距離測定を行うとCAN入力は行えません。", m_form), row++, 0, 1, 3);
    QObject::connect(m_correction, &QCheckBox::clicked, m_form, [this](bool on) { OnCorrectionClicked(on); });
    m_speedLimit = Named(new QLineEdit(m_form), kSpeedLimit);
    grid->addWidget(new QLabel("距離変換の時に無視する速度の下限値", m_form), row, 0);
    grid->addWidget(m_speedLimit, row, 1);
    grid->addWidget(new QLabel("km/h", m_form), row, 2);
    grid->addWidget(new QLabel("（0.0で全て積分）", m_form), row++, 3);
    QObject::connect(m_speedLimit, &QLineEdit::editingFinished, m_form, [this] { OnSpeedLimitEdited(); });
    QObject::connect(m_speedLimit, &QLineEdit::textEdited, m_form, [this] { OnSpeedLimitTyped(); });
    return row;
}

void CGPSFormView::AddSlotColumn(QGridLayout* grid)
{
    // Arrays and control ids count slots from 0, while OnSlotButton and the gpsform helpers count
    // from 1.
    for (int slot = 0; slot < CKiv463Unit::kSlots; ++slot) {
        m_slotLabels[slot] = Named(new QLabel(m_form), kFirstSlotLabel + slot);
        m_slotButtons[slot] = Named(new QPushButton(m_form), kFirstSlotButton + slot);
        grid->addWidget(m_slotLabels[slot], slot + 1, 2);
        grid->addWidget(m_slotButtons[slot], slot + 1, 3);
        QObject::connect(m_slotButtons[slot], &QPushButton::clicked, m_form, [this, slot] { OnSlotButton(slot + 1); });
    }
}

void CGPSFormView::ConnectPortTabs()
{
    QObject::connect(m_tabs, &QTabBar::currentChanged, m_form, [this](int index) {
        // Rebuilding the tabs raises this signal too, with -1 once the bar is empty. As the
        // handler itself calls FillPortTabs, the m_filling test also prevents it from re-entering.
        if (m_filling || index < 0 || index >= static_cast<int>(m_ports.size()))
            return;
        m_port = m_ports[static_cast<size_t>(index)];
        FillPortTabs();
        EnableControls();
    });
}

// Looks the unit up anew at each call, so no pointer outlives a change of the configuration. Null
// without a project, port, box or meter, or when the port holds another type of unit.
CKiv463Unit* CGPSFormView::GetShownUnit() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    CBoxPropaty* box = doc && m_port >= 0 ? doc->GetBoxArray().GetBox(m_box) : nullptr;
    CKivMeter* meter = box ? box->GetMeter() : nullptr;
    return meter ? dynamic_cast<CKiv463Unit*>(meter->GetUnit(m_port)) : nullptr;
}

void CGPSFormView::OnInitialUpdate()
{
    fw::CView::OnInitialUpdate();
    FillPortTabs();
    EnableControls();
}

void CGPSFormView::OnActivateView(bool activate, fw::CView*, fw::CView*)
{
    if (!activate)
        return;
    FillPortTabs();
    EnableControls();
}

void CGPSFormView::OnUpdate(fw::CView*, intptr_t hint, fw::CObject*)
{
    if (hint == kHintConnectionChanged || hint == kHintUnitSettingsChanged)
        FillPortTabs();
    else if (hint == kHintPanelOpened || hint == kHintPanelClosed || hint == kHintEditLockApplied)
        EnableControls();
}

// Keeps the selection by port number, not by tab index. With ports 0 and 2 and m_port 2, tab 1
// becomes current; if port 2 then disappears, tab 0 is taken and m_port becomes 0. Does nothing
// until the widgets exist.
void CGPSFormView::FillPortTabs()
{
    if (!m_tabs)
        return;
    m_filling = true;
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_ports.clear();
    CKIV5980Doc* doc = GetProjectDoc();
    CBoxPropaty* box = doc ? doc->GetBoxArray().GetBox(m_box) : nullptr;
    if (box && box->GetMeter())
        m_ports = gpsform::PortsWithUnits(*box->GetMeter());
    int current = 0;
    for (size_t i = 0; i < m_ports.size(); ++i) {
        m_tabs->addTab(Q(gpsform::TabText(m_ports[i])));
        m_tabs->setTabData(static_cast<int>(i), m_ports[i]);
        if (m_ports[i] == m_port)
            current = static_cast<int>(i);
    }
    if (m_ports.empty()) {
        // Without a port no unit is shown. m_filling has to be cleared on this early exit as well,
        // or later edits would be ignored.
        m_port = -1;
        m_filling = false;
        return;
    }
    // Must come before FillUnit, which fills from the unit that m_port names after this step.
    m_tabs->setCurrentIndex(current);
    m_port = m_ports[static_cast<size_t>(current)];
    if (CKiv463Unit* unit = GetShownUnit())
        FillUnit(*unit);
    m_filling = false;
}

// Expects m_filling to be set by the caller, because setting the slider raises valueChanged.
void CGPSFormView::FillUnit(CKiv463Unit& unit)
{
    const uint32_t sizes[] = {unit.Can().memoryBytes, unit.Voice().memoryBytes, unit.Gps().memoryBytes};
    for (int i = 0; i < 3; ++i)
        m_memory[i]->setText(QString::number(sizes[i]));
    ShowTotal(unit);
    m_levelTrigger->setChecked(unit.Voice().levelTrigger);
    m_level->setValue(unit.Voice().triggerLevel);
    m_level->setEnabled(unit.Voice().levelTrigger && !IsLocked());
    m_receiver->setCurrentIndex(unit.Gps().receiver);
    SelectText(m_gpsRate, QString::number(unit.Gps().bitRate));
    SelectText(m_canRate, QString::number(unit.Can().bitRate));
    m_cycle->clear();
    // Here the fill writes to the model: with receiver 2 a stored cycle of 1 becomes 3, so the
    // selection made below shows the raised value.
    if (unit.Gps().receiver == 2 && unit.Gps().cycle < 3)
        unit.Gps().cycle = 3;
    for (int code : gpsform::CycleCodes(unit.Gps().receiver)) {
        m_cycle->addItem(gpsform::CycleText(code), code);
        if (code == unit.Gps().cycle)
            m_cycle->setCurrentIndex(m_cycle->count() - 1);
    }
    m_correction->setChecked(unit.Gps().speedCorrection);
    m_singleShot->setChecked(unit.Can().singleShot);
    m_busOff->setChecked(unit.Can().busOffRecovery);
    m_ack->setChecked(unit.Can().ackOutput);
    // The limit is stored in tenths of km/h: 36 is shown as 3.6.
    m_speedLimit->setText(QString::number(unit.Gps().lowerSpeedLimit / 10.0));
    for (int slot = 1; slot <= CKiv463Unit::kSlots; ++slot) {
        m_slotLabels[slot - 1]->setText(Q(gpsform::SlotLabel(m_port, slot)));
        m_slotButtons[slot - 1]->setText(Q(gpsform::SlotCaption(unit, slot)));
    }
}

void CGPSFormView::ShowTotal(const CKiv463Unit& unit)
{
    // The three sizes may each reach the limit; their sum is kept wide.
    const uint64_t total = uint64_t{unit.Can().memoryBytes} + unit.Voice().memoryBytes + unit.Gps().memoryBytes;
    m_total->setText(QString::number(total));
    // An excessive sum is only marked, not refused. With the limit of 6000000 stated on the form,
    // 3000000 + 2000000 + 1500000 gives 6500000 and turns the field red, although each size is
    // acceptable by itself.
    m_total->setStyleSheet(total > gpsform::kMaxMemory ? "background-color: rgb(255, 0, 0);" : "");
}

void CGPSFormView::EnableControls()
{
    CKiv463Unit* unit = GetShownUnit();
    if (!unit || !m_form)
        return;
    const bool on = !IsLocked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_tabs, m_memory[0], m_memory[1], m_memory[2], m_levelTrigger,
                                                      m_canRate, m_singleShot, m_busOff, m_ack, m_receiver, m_cycle,
                                                      m_correction, m_speedLimit})
        w->setEnabled(on);
    // The level needs both an unlocked form and the volume trigger, so it is left out of the list
    // above.
    m_level->setEnabled(on && unit->Voice().levelTrigger);
    m_gpsRate->setEnabled(false);
    for (int slot = 1; slot <= CKiv463Unit::kSlots; ++slot)
        m_slotButtons[slot - 1]->setEnabled(on && !gpsform::IsSlotBlocked(*unit, slot));
}

// The common path for edits that need no confirmation. The pause covers just the write; Changed
// follows after it and refills the form, so the controls show what was really stored. Without a
// unit nothing is written or announced.
void CGPSFormView::Store(const std::function<void(CKiv463Unit&)>& change)
{
    CKiv463Unit* unit = GetShownUnit();
    if (!unit)
        return;
    {
        // The polling worker reads the unit's settings.
        CPollingPause pause;
        change(*unit);
    }
    Changed();
}

// Call after the model holds its final values: the form is refilled from it first, then the
// project is marked and the other views and column users are notified. `flags` is handed on to
// NotifyColumnsChanged as it is.
void CGPSFormView::Changed(int32_t flags)
{
    // The polling worker reads the unit's settings.
    CPollingPause pause;
    FillPortTabs();
    EnableControls();
    if (CKIV5980Doc* doc = GetProjectDoc()) {
        doc->SetModifiedFlag();
        doc->UpdateAllViews(this, kHintUnitSettingsChanged, nullptr);
        doc->NotifyColumnsChanged(this, 0, 0, flags, true);
    }
}

// Runs when the user leaves the field or presses Enter. Text that is no whole number, or one above
// the limit, brings a message and the stored value back. Since OnMemoryTyped has stored each
// acceptable step, typing 6000000 and one more 0 returns to 6000000.
void CGPSFormView::OnMemoryEdited(int id)
{
    CKiv463Unit* unit = GetShownUnit();
    if (!unit || m_filling)
        return;
    QLineEdit* edit = m_memory[id - kCanMemory];
    bool ok = false;
    const qulonglong value = edit->text().trimmed().toULongLong(&ok);
    uint32_t* fields[] = {&unit->Can().memoryBytes, &unit->Voice().memoryBytes, &unit->Gps().memoryBytes};
    if (!ok || value > gpsform::kMaxMemory) {
        fw::Prompt().MessageBox(fw::FormatString(fw::kIdpParseIntRange, "0", "6000000"),
                                fw::MB_OK | fw::MB_ICONEXCLAMATION, fw::kIdpParseIntRange);
        edit->setText(QString::number(*fields[id - kCanMemory]));
        return;
    }
    // The captured pointer already leads into the shown unit, so the argument is unused; that
    // holds because Store runs the change at once.
    Store([field = fields[id - kCanMemory], value](CKiv463Unit&) { *field = static_cast<uint32_t>(value); });
}

// Stores intermediate values without calling Changed, whose refill would replace the text under
// the cursor; announcing the edit is left to OnMemoryEdited. An unacceptable text is simply left
// standing until then.
void CGPSFormView::OnMemoryTyped(int id)
{
    CKiv463Unit* unit = GetShownUnit();
    if (!unit || m_filling)
        return;
    bool ok = false;
    const qulonglong value = m_memory[id - kCanMemory]->text().trimmed().toULongLong(&ok);
    if (!ok || value > gpsform::kMaxMemory)
        return;
    uint32_t* fields[] = {&unit->Can().memoryBytes, &unit->Voice().memoryBytes, &unit->Gps().memoryBytes};
    {
        CPollingPause pause;
        *fields[id - kCanMemory] = static_cast<uint32_t>(value);
    }
    ShowTotal(*unit);
}

void CGPSFormView::OnSpeedLimitEdited()
{
    CKiv463Unit* unit = GetShownUnit();
    if (!unit || m_filling)
        return;
    bool ok = false;
    const double kmh = m_speedLimit->text().trimmed().toDouble(&ok);
    // An empty result stands for both unreadable text and a speed that SpeedLimitTenths does not
    // accept, so one message serves both cases.
    const std::optional<int16_t> tenths = ok ? gpsform::SpeedLimitTenths(kmh) : std::nullopt;
    if (!tenths) {
        fw::Prompt().MessageBox(fw::FormatString(fw::kIdpParseRealRange, "0", "3.6"),
                                fw::MB_OK | fw::MB_ICONEXCLAMATION, fw::kIdpParseRealRange);
        m_speedLimit->setText(QString::number(unit->Gps().lowerSpeedLimit / 10.0));
        return;
    }
    Store([limit = *tenths](CKiv463Unit& u) { u.Gps().lowerSpeedLimit = limit; });
}

// Stricter than the memory fields: a text that cannot be accepted is replaced at once by the
// stored limit. After "3" has been stored, typing "3x" puts "3" back.
void CGPSFormView::OnSpeedLimitTyped()
{
    CKiv463Unit* unit = GetShownUnit();
    const QString text = m_speedLimit->text().trimmed();
    // An empty field or a lone point is a normal step on the way to a number such as .5, so it is
    // left alone.
    if (!unit || m_filling || text.isEmpty() || text == ".")
        return;
    bool ok = false;
    const double kmh = text.toDouble(&ok);
    const std::optional<int16_t> tenths = ok ? gpsform::SpeedLimitTenths(kmh) : std::nullopt;
    if (!tenths) {
        m_speedLimit->setText(QString::number(unit->Gps().lowerSpeedLimit / 10.0));
        return;
    }
    CPollingPause pause;
    unit->Gps().lowerSpeedLimit = *tenths;
}

void CGPSFormView::RefreshAllChannels()
{
    if (CKIV5980Doc* doc = GetProjectDoc())
        doc->RebuildChannels();
}

// Call with the new setting already in the unit, since the slot codes are checked against it. True
// means the setting stands, with unusable slot codes cleared if the user agreed. False means
// `restore` has put the old value back. No is the default button, and any answer but Yes counts as
// a refusal.
bool CGPSFormView::KeepIfSlotsStayValid(CKiv463Unit& unit, const std::function<void()>& restore)
{
    if (unit.AreSlotCodesValid())
        return true;
    const int answer = fw::Prompt().MessageBox(InvalidSlotsText(), fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2,
                                               kIdsInvalidSlots);
    if (answer != fw::IDYES) {
        restore();
        return false;
    }
    unit.ClearInvalidSlotCodes();
    // Clearing codes changes what the slots deliver, so the channels are rebuilt from the new
    // assignment.
    RefreshAllChannels();
    return true;
}

void CGPSFormView::OnReceiverChosen(int receiver)
{
    CKiv463Unit* unit = GetShownUnit();
    if (!unit)
        return;
    bool kept = false;
    {
        // The polling worker reads the unit's settings.
        CPollingPause pause;
        const int16_t old = unit->Gps().receiver;
        unit->Gps().receiver = static_cast<int16_t>(receiver);
        kept = KeepIfSlotsStayValid(*unit, [&] { unit->Gps().receiver = old; });
        // Waits for the decision, because the restore above puts back the receiver field and
        // nothing else.
        if (kept)
            gpsform::ApplyReceiver(*unit, receiver);
    }
    if (kept)
        Changed();
    else
        FillPortTabs();
}

// Follows the same try, check and undo sequence as OnReceiverChosen.
void CGPSFormView::OnCorrectionClicked(bool on)
{
    CKiv463Unit* unit = GetShownUnit();
    if (!unit)
        return;
    bool kept = false;
    {
        CPollingPause pause;
        const bool old = unit->Gps().speedCorrection;
        unit->Gps().speedCorrection = on;
        kept = KeepIfSlotsStayValid(*unit, [&] { unit->Gps().speedCorrection = old; });
    }
    if (kept)
        Changed();
    else
        FillPortTabs();
}

// `slot` counts from 1. The choice is made before the pause starts, so polling goes on while the
// user decides; only the write of the code is covered.
void CGPSFormView::OnSlotButton(int slot)
{
    CKiv463Unit* unit = GetShownUnit();
    if (!unit || IsLocked())
        return;
    CSlotChoiceInputs inputs;
    inputs.speedCorrection = unit->Gps().speedCorrection;
    inputs.lastSlot = slot == CKiv463Unit::kSlots;
    inputs.receiver = unit->Gps().receiver != 0;
    const int value = fw::Required<ISlotChooser>("The GPS slot chooser").Choose(slotchoice::Build(*unit, inputs));
    if (!slotchoice::CanConfirm(value))
        return;
    {
        CPollingPause pause;
        // SetSlotCode takes an index from 0: button 1 writes index 0.
        unit->SetSlotCode(static_cast<int16_t>(slotchoice::SlotCodeOf(value)), static_cast<int16_t>(slot - 1));
    }
    // Comes before Changed, so that the views it notifies find the channels already rebuilt.
    RefreshAllChannels();
    Changed(4);
}

// Reads the ports from the model and not from the tabs, so the output covers each unit of the
// control unit, whichever tab is shown. Without a box or meter the title is the only line; without
// a project there is none.
void CGPSFormView::WriteLines(fw::CStringArray& lines, bool csv) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    CBoxPropaty* box = doc ? doc->GetBoxArray().GetBox(m_box) : nullptr;
    if (!doc)
        return;
    lines.Add(csv ? CTextFile::MakeCsvField(doc->GetTestTitle()) : doc->GetTestTitle());
    if (!box || !box->GetMeter())
        return;
    for (int port : gpsform::PortsWithUnits(*box->GetMeter()))
        if (auto* unit = dynamic_cast<CKiv463Unit*>(box->GetMeter()->GetUnit(port)))
            gpsform::WritePortLines(*unit, port, csv, lines);
}

void CGPSFormView::WriteText(CTextFile& file, bool csv) const
{
    fw::CStringArray lines;
    WriteLines(lines, csv);
    for (int i = 0; i < lines.GetSize(); ++i)
        file.WriteLine(lines[i], true);
}

// `tab` is an index into m_ports, not a port number: with ports 0 and 2, tab 1 writes port 2. The
// tabs must have been filled before. Unlike WriteText, it writes no title.
void CGPSFormView::WritePortText(CTextFile& file, int tab, bool csv) const
{
    if (tab < 0 || tab >= static_cast<int>(m_ports.size()) || !GetProjectDoc())
        return;
    CBoxPropaty* box = GetProjectDoc()->GetBoxArray().GetBox(m_box);
    const int port = m_ports[static_cast<size_t>(tab)];
    auto* unit = box && box->GetMeter() ? dynamic_cast<CKiv463Unit*>(box->GetMeter()->GetUnit(port)) : nullptr;
    if (!unit)
        return;
    fw::CStringArray lines;
    gpsform::WritePortLines(*unit, port, csv, lines);
    for (int i = 0; i < lines.GetSize(); ++i)
        file.WriteLine(lines[i], true);
}

// ---- printing ------------------------------------------------------------------------------------

void CGPSFormView::OnPrint(fw::CDC* dc, fw::CPrintInfo*)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return;
    std::vector<std::vector<fw::CString>> columns;
    CBoxPropaty* box = doc->GetBoxArray().GetBox(m_box);
    if (box && box->GetMeter())
        for (int port : gpsform::PortsWithUnits(*box->GetMeter()))
            if (auto* unit = dynamic_cast<CKiv463Unit*>(box->GetMeter()->GetUnit(port)))
                columns.push_back(gpsprint::PortLines(*unit, port));
    // Each unit forms one column. The page is drawn even with no columns, so a project without
    // such units still prints its title.
    gpsprint::DrawPage(*dc, GetPrintArea(), doc->GetTestTitle(), columns);
}
