#include "framework/ui/BackingStorePrefault.h"
#include "framework/ui/QPainterSink.h"
#include "framework/ui/ViewPaint.h"
#include "framework/ui/View.h"
#include "tests/framework/ui/UiTestClasses.h"

#include <QImage>
#include <QResizeEvent>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPageLayout>
#include <QPixmap>
#include <QBackingStore>
#include <QCoreApplication>
#include <QFontInfo>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace fw;

QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(QPainterSinkDrawing, RectangleOutlineLeavesRightAndBottomOut)
{
    QImage image = WhiteImage(20, 20);
    {
        CImageDC dc(image);
        CBrush blue(RGB(0, 0, 255));
        dc.SelectObject(&blue);
        dc.Rectangle(2, 2, 10, 10);
    }
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black)) << "outline";
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::blue)) << "inside";
    EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::black)) << "last outline pixel";
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white)) << "right and bottom are outside";
}

// A kept line put out again moved draws the pixels of its moved points,
// under a scaling mapping too.
TEST(QPainterSinkDrawing, AMovedPolylineDrawsAsItsMovedPoints)
{
    const CPoint points[] = {{3, 30}, {9, 4}, {17, 25}, {26, 11}, {33, 36}};
    const CSize by(6, -2);
    for (const bool scaled : {false, true}) {
        SCOPED_TRACE(scaled ? "scaled" : "one to one");
        auto draw = [&](const std::function<void(CDC&)>& line) {
            QImage image = WhiteImage(60, 60);
            QPainter painter(&image);
            QPainterSink sink(&painter);
            CDC dc(&sink);
            if (scaled) {
                dc.SetMapMode(MM_ANISOTROPIC);
                dc.SetWindowExt(7, 9);
                dc.SetViewportExt(10, 11);
            }
            line(dc);
            painter.end();
            return image;
        };
        const QImage moved = draw([&](CDC& dc) { dc.PolylineMoved(points, 5, by); });
        const QImage plain = draw([&](CDC& dc) {
            std::vector<CPoint> copy(std::begin(points), std::end(points));
            for (CPoint& p : copy)
                p = {p.x + by.cx, p.y + by.cy};
            dc.Polyline(copy.data(), 5);
        });
        EXPECT_EQ(moved, plain);
        EXPECT_NE(moved, WhiteImage(60, 60)) << "drawn";
    }
}

TEST(QPainterSinkDrawing, MappingScalesAndClipsInDeviceUnits)
{
    QImage image = WhiteImage(40, 40);
    {
        CImageDC dc(image);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(10, 10);
        dc.SetViewportExt(20, 20);
        dc.IntersectClipRect(0, 0, 5, 20);  // device 0..10 wide
        dc.FillSolidRect(CRect(0, 0, 10, 10), RGB(0, 255, 0));
    }
    EXPECT_EQ(image.pixelColor(9, 19), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::white)) << "clipped";
    EXPECT_EQ(image.pixelColor(5, 20), QColor(Qt::white)) << "beyond the scaled rectangle";
}

TEST(QPainterSinkDrawing, TextIsDrawnAndMeasuredOnTheDevice)
{
    QImage image = WhiteImage(200, 40);
    CSize extent;
    {
        CImageDC dc(image);
        CFont font;
        font.CreatePointFont(120, "MS UI Gothic");
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(2, 2, "WWWW");
        extent = dc.GetTextExtent("WWWW");
    }
    EXPECT_GT(extent.cx, 10);
    int dark = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
            dark += image.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 20) << "no glyph reached the image";
}

// Font records come from files as they were stored, broken ones too. Qt's
// print preview records every font it is given, as a picture does; each
// record must draw there, and show when the picture is played back.
TEST(QPainterSinkDrawing, StoredFontRecordsDrawOnARecordingDevice)
{
    struct Case {
        const char* name;
        int32_t height;
        const char* face;  // raw CP932 bytes
    };
    const Case cases[] = {
        {"empty_face", -16, ""},
        {"face_that_reads_as_a_list", -16, ","},
        {"undecodable_face", -16, "\x85\x40\xFD"},
        {"height_beyond_any_page", INT32_MIN, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E"},
        {"zero_height", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LOGFONT lf;
        lf.lfHeight = c.height;
        lf.lfStrikeOut = 1;
        std::memcpy(lf.lfFaceName, c.face, std::strlen(c.face));
        QPicture picture;
        {
            QPainter painter(&picture);
            QPainterSink sink(&painter, kDisplayDpi, true);
            CDC dc(&sink);
            CFont font;
            font.CreateFontIndirect(lf);
            dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(4, 4, "0.05");
        }
        if (c.height == INT32_MIN)
            continue;  // too large to show on a small image
        QImage image = WhiteImage(120, 40);
        QPainter(&image).drawPicture(0, 0, picture);
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                dark += image.pixelColor(x, y).lightness() < 128;
        EXPECT_GT(dark, 10) << "the text did not come back from the recording";
    }
}

// A graph list row draws its plot clipped, then its titles and its
// clipped name cell, row after row.
void DrawClippedRows(QPainter& painter, int dpi, int rows, int rowHeight)
{
    QPainterSink sink(&painter, dpi, true);
    CDC dc(&sink);
    CFont font;
    font.CreatePointFont(120, "MS UI Gothic");
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    for (int row = 0; row < rows; ++row) {
        const int top = row * rowHeight;
        const int level = dc.SaveDC();
        dc.IntersectClipRect(10, top + 5, 140, top + 30);
        dc.MoveTo(10, top + 5);
        dc.LineTo(140, top + 30);
        dc.RestoreDC(level);
        dc.TextOut(20, top + 32, "Title");
        const CRect cell(160, top + 5, 290, top + 30);
        dc.ExtTextOut(cell.left, cell.top, ETO_CLIPPED, &cell, "Name WWW");
    }
}

int DarkIn(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            dark += image.pixelColor(x, y).lightness() < 128;
    return dark;
}

// The page as Qt's preview shows it at actual size: the drawable area of
// the first (white) page in the widget.
QImage PreviewedPage(QPrinter& printer, const std::function<void(QPrinter*)>& draw)
{
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview, draw);
    preview.resize(1000, 1300);
    preview.show();
    preview.setZoomFactor(1.0);
    preview.updatePreview();
    QCoreApplication::processEvents();
    const QImage shot = preview.grab().toImage();
    QPoint page(shot.width(), shot.height());
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == qRgb(255, 255, 255)) {
                page.setX(std::min(page.x(), x));
                page.setY(std::min(page.y(), y));
            }
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    return shot.copy(QRect(page + paint.topLeft(), paint.size()));
}

// Qt's print preview records every page and plays it back; the previewed
// page shows every text of every row that the printed page shows.
TEST(QPainterSinkDrawing, PreviewedPageShowsEveryClippedTextThePrinterShows)
{
    constexpr int kRows = 4, kRowHeight = 60;
    QPrinter printer(QPrinter::ScreenResolution);
    const int dpi = printer.resolution();
    ASSERT_EQ(dpi, kDisplayDpi) << "the preview at actual size shows the page pixel for pixel";
    QImage printed = WhiteImage(300, kRows * kRowHeight);
    {
        QPainter painter(&printed);
        DrawClippedRows(painter, dpi, kRows, kRowHeight);
    }
    const QImage previewed = PreviewedPage(printer, [&](QPrinter* device) {
        QPainter painter(device);
        DrawClippedRows(painter, dpi, kRows, kRowHeight);
    });
    ASSERT_GE(previewed.height(), printed.height());
    for (int row = 0; row < kRows; ++row) {
        SCOPED_TRACE(row);
        const int top = row * kRowHeight;
        for (const QRect& text : {QRect(20, top + 32, 120, 25), QRect(160, top + 5, 130, 25)}) {
            const int expected = DarkIn(printed, text);
            ASSERT_GT(expected, 10) << "the printed page shows no text there";
            EXPECT_NEAR(DarkIn(previewed, text), expected, expected / 5) << "the previewed page lost its text";
        }
    }
}

// The platform's Japanese faces are not installed here; each draws with the
// IPA face of its kind (proportional or fixed), never with a Latin face
// filled in by the font configuration. An installed face stays itself. The
// font names the face it draws with, so that Qt does not search the
// system's fonts for the one missing; a missing face no face stands in for
// is left to Qt's own fallback.
TEST(QPainterSinkDrawing, WindowsJapaneseFacesDrawWithTheirIpaStandIns)
{
    struct Case {
        const char* name;
        const char* face;  // raw CP932 bytes
        const char* drawnWith;
    };
    const Case cases[] = {
        {"MS UI Gothic", "MS UI Gothic", "IPAPGothic"},
        {"MS P Gothic", "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "IPAPGothic"},
        {"MS Gothic", "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", "IPAGothic"},
        {"no face", "", "IPAPGothic"},
        {"an installed face", "DejaVu Sans", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFont expected(QString::fromUtf8(c.drawnWith));
        expected.setPixelSize(12);
        if (!QFontInfo(expected).exactMatch())
            GTEST_SKIP() << c.drawnWith << " is not installed";
        LOGFONT lf;
        lf.lfHeight = -12;
        std::memcpy(lf.lfFaceName, c.face, std::strlen(c.face));
        const QFont font = QPainterSink::FontOf(lf);
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(expected).family());
        ASSERT_EQ(font.families().size(), 1);
        EXPECT_EQ(font.families().front().compare(QString::fromUtf8(c.drawnWith), Qt::CaseInsensitive), 0)
            << font.families().front().toStdString();
    }
    LOGFONT missing;
    std::strcpy(missing.lfFaceName, "No Such Face");
    EXPECT_EQ(QPainterSink::FontOf(missing).families(), QStringList{QStringLiteral("No Such Face")});
}

// A new note's view in a main frame of its own; the note and the frame go
// with it.
struct OpenNote {
    OpenNote() : main(app.MakeMainFrame())
    {
        if (CDocument* doc = app.notes->OpenDocumentFile(CString())) {
            POSITION pos = doc->GetFirstViewPosition();
            view = doc->GetNextView(pos);
        }
    }
    ~OpenNote()
    {
        app.CloseAllDocuments(true);
        delete main;
    }
    OpenNote(const OpenNote&) = delete;
    OpenNote& operator=(const OpenNote&) = delete;

    uitest::TestApp app;
    uitest::MainFrame* main;
    CView* view = nullptr;
};

TEST(ViewPainting, TheViewsOnDrawPaintsItsWidget)
{
    OpenNote note;
    ASSERT_NE(note.view, nullptr);
    CView* view = note.view;
    view->Widget()->resize(50, 50);
    const QImage shot = view->Widget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(40, 40), QColor(Qt::white));
}

TEST(ViewPainting, AViewResizedBeforeItsFirstPaintPaintsAllOfItsNewSize)
{
    // The first buffer is begun for the size the view had first: by the
    // resize event, or by the initial update of a view already sized.
    const std::function<void(CView*)> beginnings[] = {
        [](CView* view) {
            QResizeEvent first(QSize(30, 20), QSize());
            QCoreApplication::sendEvent(view->Widget(), &first);
        },
        [](CView* view) { view->OnInitialUpdate(); },
    };
    for (const auto& begin : beginnings) {
        OpenNote note;
        ASSERT_NE(note.view, nullptr);
        CView* view = note.view;
        view->Widget()->resize(30, 20);
        begin(view);
        view->Widget()->resize(60, 60);
        const QImage shot = view->Widget()->grab().toImage();
        EXPECT_EQ(view->BackBuffer().size(), QSize(60, 60));
        EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::red));
        EXPECT_EQ(shot.pixelColor(55, 55), QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(55, 5), QColor(Qt::white));
    }
}

TEST(ViewPainting, AViewSizedBeforeItsInitialUpdatePaintsAsOneSizedAfter)
{
    // The buffer begun at the initial update is the one painted into; the
    // picture is the same as a view's that made its buffer at its paint.
    QImage shots[2];
    for (int sizedFirst = 0; sizedFirst < 2; ++sizedFirst) {
        OpenNote note;
        ASSERT_NE(note.view, nullptr);
        CView* view = note.view;
        if (sizedFirst)
            view->Widget()->resize(50, 40);
        view->OnInitialUpdate();
        view->Widget()->resize(50, 40);
        shots[sizedFirst] = view->Widget()->grab().toImage();
        EXPECT_EQ(view->BackBuffer().size(), QSize(50, 40));
    }
    EXPECT_EQ(shots[0], shots[1]);
    EXPECT_EQ(shots[1].pixelColor(15, 15), QColor(Qt::red));
}

TEST(ViewPainting, APaintDCOutsidePaintingDrawsNothing)
{
    CWnd wnd;
    CPaintDC dc(&wnd);
    EXPECT_TRUE(dc.Rectangle(0, 0, 5, 5));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 0);
}

} // namespace

namespace {

using namespace fw;

TEST(ViewPainting, ClientDrawingStaysUntilTheViewIsInvalidated)
{
    OpenNote note;
    ASSERT_NE(note.view, nullptr);
    CView* view = note.view;
    view->Widget()->resize(50, 50);
    view->Widget()->grab();  // the first paint fills the back buffer
    auto band = [&] {
        CClientDC dc(view);
        CPen white(PS_SOLID, 0, RGB(255, 255, 255));
        dc.SelectObject(&white);
        dc.SetROP2(R2_XORPEN);
        dc.MoveTo(0, 40);
        dc.LineTo(40, 40);
    };
    band();
    QImage shot = view->Widget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 40), QColor(Qt::black)) << "the XOR band is shown";
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::red));
    shot = view->Widget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 40), QColor(Qt::black)) << "a repaint keeps it";
    band();
    shot = view->Widget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 40), QColor(Qt::white)) << "drawn twice, it is gone";
    band();
    view->Invalidate();
    shot = view->Widget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 40), QColor(Qt::white)) << "an invalidated view draws anew";
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::red));
}

} // namespace

namespace {

class CountingWidget : public QWidget {
public:
    int paints = 0;
    void DropNativeWindow() { destroy(); }

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// The program paints its main window this way before it builds the start
// page over it, with no event loop running yet.
TEST(WindowUpdate, AWindowJustShownHasPaintedWhenUpdateWindowReturns)
{
    fw::CWnd wnd;
    auto* widget = new CountingWidget;
    wnd.Attach(widget);
    widget->resize(60, 40);
    wnd.ShowWindow(fw::SW_SHOW);
    ASSERT_EQ(widget->paints, 0) << "shown windows paint once exposed, not at once";
    wnd.UpdateWindow();
    EXPECT_EQ(widget->paints, 1);
    wnd.UpdateWindow();
    EXPECT_EQ(widget->paints, 2) << "an exposed window repaints at once";
}

// The wait for exposure handles the window system's events, and one of
// them may destroy the native window being waited for.
TEST(WindowUpdate, ANativeWindowDestroyedWhileWaitedForEndsTheWait)
{
    fw::CWnd wnd;
    auto* widget = new CountingWidget;
    wnd.Attach(widget);
    widget->resize(60, 40);
    wnd.ShowWindow(fw::SW_SHOW);
    ASSERT_NE(widget->windowHandle(), nullptr);
    QTimer::singleShot(0, widget, [widget] { widget->DropNativeWindow(); });
    wnd.UpdateWindow();
    EXPECT_EQ(widget->windowHandle(), nullptr);
}

// How many of the pages under `bytes` are in memory.
size_t ResidentPages(const uchar* bytes, qsizetype count)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<uintptr_t>(bytes) & ~(page - 1);
    const size_t length = reinterpret_cast<uintptr_t>(bytes) + static_cast<uintptr_t>(count) - first;
    std::vector<unsigned char> resident((length + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(first), length, resident.data()) != 0)
        return 0;
    size_t n = 0;
    for (const unsigned char r : resident)
        n += r & 1;
    return n;
}

TEST(WindowPaint, AStoreOfANewSizeIsInMemoryBeforeTheWindowPaintsAndAllOfItIsPainted)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::green);
    window.setPalette(palette);
    for (const QSize size : {QSize(700, 500), QSize(900, 650)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        window.show();
        fw::PrefaultBackingStore(window);
        QBackingStore* store = window.backingStore();
        ASSERT_TRUE(store);
        ASSERT_EQ(store->size(), size);
        const auto* image = static_cast<const QImage*>(store->paintDevice());
        const auto pages = static_cast<size_t>(image->sizeInBytes() / sysconf(_SC_PAGESIZE));
        EXPECT_GE(ResidentPages(image->constBits(), image->sizeInBytes()), pages) << "faulted in page by page";
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const auto* painted = static_cast<const QImage*>(store->paintDevice());
        EXPECT_EQ(painted->pixelColor(size.width() - 1, size.height() - 1), QColor(Qt::green))
            << "the far corner of the new size is painted";
    }
}

} // namespace


