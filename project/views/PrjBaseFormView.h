#pragma once

// The base of the project window's form pages (as against its table
// pages): the control unit the page shows, the set-up commands of the
// project window's tool bar, saving the form as text and printing it on one
// page inside a 20 mm margin.

#include "framework/core/Geometry.h"
#include "framework/ui/View.h"

class CKIV5980Doc;
class CTextFile;

class CPrjBaseFormView : public fw::CView {
    FW_DECLARE_DYNAMIC(CPrjBaseFormView)
    FW_DECLARE_COMMANDS()
public:

    CKIV5980Doc* GetProjectDoc() const;
    // The control unit (box) of the measuring system the page shows.
    void SetControlUnit(int box) { m_box = box; }
    int GetControlUnit() const { return m_box; }
    // The measurement panel is open on this page's project, idle or
    // measuring.
    bool IsMeasuringProject() const;

    // The form as text: CSV fields or tab-separated ones.
    virtual void WriteText(CTextFile& file, bool csv) const;
    // The lines of one tab of the form.
    virtual void WritePortText(CTextFile& file, int tab, bool csv) const;
    // Saves the form as CSV (a name ending ".csv", any case) or tabbed text;
    // a failure has been reported to the user.
    bool SaveText(const fw::CString& path) const;
    // Asks for a file and saves the form there.
    void OnTextSave();

    void OnMeterSetup();
    void OnAdSetup();
    void OnUpdateSetup(fw::CCmdUI* ui);

    // Printing: one page, one logical unit per display pixel.
    void OnPrepareDC(fw::CDC* dc, fw::CPrintInfo* info = nullptr) override;
    void OnBeginPrinting(fw::CDC* dc, fw::CPrintInfo* info) override;
    // The page less 20 mm on every side in logical units, as the last
    // printing began.
    const fw::CRect& GetPrintArea() const { return m_printArea; }

protected:
    CPrjBaseFormView() = default;
    // Nothing on the form may change: the project is locked or measured.
    bool IsLocked() const;

    int m_box = 0;

private:
    fw::CRect m_printArea;
};
