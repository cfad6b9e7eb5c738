#pragma once

// What the voice pages ("音声履歴") of the project window and of a
// measurement-data window share, on top of the page base of their window:
// one row per recording of the document's voice list with its file name,
// recording time and a third column of the page's own. A recording plays
// from the button in its name cell or the page's menu and stops with a
// second click; the selected recordings are renamed on disk with the
// numbered naming pattern. A page says which list it shows, where its
// files lie and what its third column holds. The pages only read the list.
//
// Built for the two page bases in VoicePageView.cpp.

#include "canvoicegps/views/VoiceRows.h"
#include "common/resources/UpdateHintIds.h"
#include "framework/core/CString.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/Geometry.h"

#include <cstdint>

class CVoiceListObj;
namespace fw {
class CView;
}

template <class PageBase>
class CVoicePageView : public PageBase {
    FW_DECLARE_COMMANDS()
public:
    static constexpr unsigned kContextMenu = 406;
    static constexpr unsigned kIdsExists = 511;

    ~CVoicePageView() override;

    void OnInitialUpdate() override;
    void OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject) override;
    bool GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display) override;
    bool GetSheetText(fw::CString& text, int32_t col, int32_t row, int display) override;
    bool CanPaste() const override { return false; }
    void OnSheetDoubleClick(int32_t row, int32_t col, unsigned flags, fw::CPoint screen) override;
    void OnCheckBoxClick(int32_t col, int32_t row, fw::CPoint screen) override;

    // Plays the recording of `row`, or stops it when it is the one playing.
    void OnCellButton(int32_t col, int32_t row);
    void OnPlay();
    void OnStop();
    void OnRename();
    bool IsPlaying() const { return m_player.IsPlaying(); }
    int32_t GetPlayingRow() const { return m_player.GetPlayingRow(); }

protected:
    CVoicePageView();

    // The document's list; nullptr without a document.
    virtual CVoiceListObj* VoiceList() const = 0;
    // The folder the list's recordings are found under.
    virtual fw::CString DataFolder() const = 0;
    // The folder that holds the file of `row`.
    virtual fw::CString RecordingFolder(int32_t row) const = 0;
    // Gives the grid the document's layout of the voice table.
    virtual void AttachVoiceStyle() = 0;
    virtual fw::CString ThirdColumnCaption() const = 0;
    virtual void GetThirdColumnText(fw::CString& text, int32_t row) const = 0;
    // After the selected recordings were renamed and the page shows them.
    virtual void AfterRename() {}
    // The name of the list's tank `index`, empty without one.
    fw::CString TankName(int index) const;

private:
    void OnUpdatePlay(fw::CCmdUI* ui);
    void OnUpdateStop(fw::CCmdUI* ui);
    void OnUpdateRename(fw::CCmdUI* ui);
    int32_t LastIndex() const;
    void SetUsedExtents();
    void FitColumnsToTexts();

    CVoiceRowPlayer m_player;
};
