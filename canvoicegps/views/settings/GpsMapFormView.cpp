/*
 * Lets the user choose a point count and a map size, and hands both to a CGpsMapPublisher when the
 * button is pressed. The publisher and its helpers live only for one press, so the view keeps what
 * must last between presses: the browser opener and the flag that the map file is out of date. A
 * marker change sets that flag through OnUpdate, and OnShowMap passes it to the publisher and
 * takes the result back.
 */
#include "canvoicegps/views/settings/GpsMapFormView.h"

#include "canvoicegps/views/settings/DataDocMapFiles.h"
#include "canvoicegps/views/settings/ProgressMapUploader.h"
#include "canvoicegps/views/settings/QtAddressOpener.h"
#include "data/model/KivDataDoc.h"
#include "framework/core/Profile.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/WinApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSysInfo>
#include <QVBoxLayout>

FW_IMPLEMENT_DYNCREATE(CGpsMapFormView, fw::CView)

CGpsMapFormView::CGpsMapFormView() = default;
CGpsMapFormView::~CGpsMapFormView() = default;

CKivDataDoc* CGpsMapFormView::GetDataDoc() const { return dynamic_cast<CKivDataDoc*>(GetDocument()); }

// Finds only the controls that were given their id as object name, and returns nullptr until
// CreateViewWidget has run.
QWidget* CGpsMapFormView::Control(int id) const
{
    return m_form ? m_form->findChild<QWidget*>(QString::number(id)) : nullptr;
}

// A profile set from outside goes first; without one and without an application the result is
// nullptr, which callers must check.
fw::CProfile* CGpsMapFormView::Profile() const
{
    if (m_profile)
        return m_profile;
    fw::CWinApp* app = fw::AfxGetApp();
    return app ? &app->Profile() : nullptr;
}

QWidget* CGpsMapFormView::CreateViewWidget(QWidget* parent)
{
    m_form = new QWidget(parent);
    auto* layout = new QVBoxLayout(m_form);
    layout->addWidget(new QLabel("設定したデータ数になるようにGPSのデータを間引きします。", m_form));
    layout->addWidget(new QLabel("データ数が多くなると地図の表示に時間が掛かります。", m_form));
    m_points = new QLineEdit(m_form);
    m_points->setObjectName(QString::number(kPoints));
    m_points->setText(QString::number(CGpsMapPublisher::kDefaultPoints));
    layout->addWidget(m_points);
    layout->addWidget(new QLabel("地図の大きさを指定します。", m_form));
    m_size = new QSlider(Qt::Horizontal, m_form);
    m_size->setObjectName(QString::number(kSize));
    // The range has to come before the value, since QSlider clamps a value to the range in force
    // at that moment.
    m_size->setRange(CGpsMapPublisher::kMinSize, CGpsMapPublisher::kMaxSize);
    m_size->setValue(CGpsMapPublisher::kDefaultSize);
    layout->addWidget(new QLabel("300 ｘ 300", m_form));
    layout->addWidget(m_size);
    layout->addWidget(new QLabel("600 ｘ 600", m_form));
    auto* show = new QPushButton("ブラウザで地図の表示", m_form);
    show->setObjectName(QString::number(kShow));
    layout->addWidget(show);
    // With m_form as context the connection ends when the form is destroyed.
    QObject::connect(show, &QPushButton::clicked, m_form, [this] { OnShowMap(); });
    return m_form;
}

void CGpsMapFormView::OnInitialUpdate()
{
    // A document without a stored count keeps the default that CreateViewWidget put in the edit.
    if (CKivDataDoc* doc = GetDataDoc())
        if (doc->GetMapPointCount() > 0)
            m_points->setText(QString::number(doc->GetMapPointCount()));
    fw::CView::OnInitialUpdate();
    fw::CProfile* profile = Profile();
    const int size = profile ? profile->GetProfileInt(CGpsMapPublisher::kSection, CGpsMapPublisher::kSizeKey,
                                                      CGpsMapPublisher::kDefaultSize)
                             : CGpsMapPublisher::kDefaultSize;
    // A stored size outside the slider's range is clamped by the slider.
    m_size->setValue(size);
}

void CGpsMapFormView::OnUpdate(fw::CView*, intptr_t hint, fw::CObject*)
{
    // Nothing is written here; the file is renewed at the next press of the button.
    if (hint == kHintMarkersChanged)
        m_rewrite = true;
}

bool CGpsMapFormView::OnShowMap()
{
    CKivDataDoc* doc = GetDataDoc();
    fw::CProfile* profile = Profile();
    if (!doc || !profile)
        return false;
    bool ok = false;
    const int points = m_points->text().trimmed().toInt(&ok);
    IAddressOpener* opener = m_opener;
    if (!opener) {
        // The desktop opener is created on first need and reused; one given to SetOpener takes
        // precedence and stays owned by its caller.
        if (!m_desktop)
            m_desktop = std::make_unique<CQtAddressOpener>();
        opener = m_desktop.get();
    }
    CProgressMapUploader uploader(*profile, this);
    CDataDocMapFiles files(*doc, uploader, QSysInfo::machineHostName().toUtf8().constData());
    CGpsMapPublisher publisher(files, *opener, profile->GetProfileString(CGpsMapPublisher::kSection, "HOST"));
    if (!m_rewrite)
        publisher.MarkersCurrent();
    // Text that is not a number goes in as 0 and is left to ShowMap's range check.
    const bool shown = publisher.ShowMap(ok ? points : 0, m_size->value(), profile);
    // Read back on failure too, so a rewrite that did not get through stays pending for the next
    // press.
    m_rewrite = publisher.MustRewrite();
    return shown;
}
