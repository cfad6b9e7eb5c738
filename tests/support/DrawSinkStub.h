#pragma once

#include "framework/core/DiscardingSink.h"
#include "framework/core/Gdi.h"
#include "framework/core/RecordingSink.h"

namespace kivtest {

// A drawing sink that draws nothing and measures text as the recording
// sink of its device does (fixed metrics, independent of installed fonts):
// a test overrides the calls it notes and leaves the rest to this.
class DrawSinkStub : public fw::DiscardingSink {
public:
    DrawSinkStub(int widthPx = fw::kDisplayWidthPx, int heightPx = fw::kDisplayHeightPx, int dpi = fw::kDisplayDpi,
                 bool printing = false)
        : m_measure(widthPx, heightPx, dpi, printing)
    {
    }

    fw::CSize TextExtent(const fw::CDC& dc, const fw::CString& text) override { return m_measure.TextExtent(dc, text); }
    fw::TEXTMETRIC TextMetrics(const fw::CDC& dc) override { return m_measure.TextMetrics(dc); }
    int DeviceCaps(int index) const override { return m_measure.DeviceCaps(index); }
    bool IsPrinting() const override { return m_measure.IsPrinting(); }

private:
    fw::RecordingSink m_measure;
};

} // namespace kivtest
