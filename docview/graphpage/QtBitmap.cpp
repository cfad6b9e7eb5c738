/*
 * Keeps off-screen pictures as 32-bit images and moves them to the screen. The maker hands out a
 * bitmap or null, CreateMemoryDC gives a context that draws into the image, and CopyTo puts the
 * result on a device that a painter draws for.
 */
#include "docview/graphpage/QtBitmap.h"

#include <QPainter>

#include <cstring>

CPainterDC::CPainterDC(QPainter* painter, int dpi, bool printing)
    : PainterSinkHolder(painter, dpi, printing), fw::CDC(&m_painterSink), m_painter(painter)
{
}

CQtBitmap::CQtBitmap(int width, int height)
{
    if (width > 0 && height > 0)
        m_image = QImage(width, height, QImage::Format_RGB32);
    if (!m_image.isNull())
        m_image.fill(Qt::white);
}

std::unique_ptr<fw::CDC> CQtBitmap::CreateMemoryDC()
{
    if (m_image.isNull())
        return nullptr;
    return std::make_unique<fw::CImageDC>(m_image);
}

fw::PixelBuffer CQtBitmap::GetPixels() const
{
    fw::PixelBuffer pixels = fw::PixelBuffer::Make(m_image.width(), m_image.height(), 32);
    const QImage image = m_image.convertToFormat(QImage::Format_RGB32);
    // Rows are copied one at a time because the image and the buffer may pad their rows
    // differently.
    const size_t rowBytes = pixels.PackedRowBytes();
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.Row(y), image.constScanLine(y), rowBytes);
    return pixels;
}

bool CQtBitmap::CopyTo(fw::CDC& target, fw::CPoint at) const
{
    // Windows paint through a plain device context over a painter, not only
    // through CPainterDC: any device a painter draws for takes the picture.
    auto* sink = dynamic_cast<fw::QPainterSink*>(target.Sink());
    QPainter* painter = sink ? sink->Painter() : nullptr;
    if (!painter || m_image.isNull())
        return false;
    // The target's mapping is applied to the corner alone. The painter's transform is then reset,
    // so the picture lands pixel for pixel instead of being shifted or scaled a second time.
    target.LPtoDP(&at);
    painter->save();
    painter->resetTransform();
    painter->setClipping(false);
    painter->drawImage(QPoint(at.x, at.y), m_image);
    painter->restore();
    return true;
}

std::unique_ptr<CZELBitmap> CQtBitmapMaker::Make(int width, int height)
{
    auto bitmap = std::make_unique<CQtBitmap>(width, height);
    if (bitmap->IsNull())
        return nullptr;
    return bitmap;
}
