/*
 * Plays and renames the recordings of a voice list and fits the grid columns that show them.
 * CVoiceRowPlayer handles one recording at a time: m_device and m_row are set together once
 * playback starts and return to 0 and -1 when it stops or ends. Renaming moves each file first and
 * then updates its list row.
 */
#include "canvoicegps/views/VoiceRows.h"

#include "canvoicegps/voice/VoiceListObj.h"
#include "canvoicegps/voice/VoicePlayback.h"
#include "framework/core/DateTime.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StringTable.h"
#include "project/views/ProjectBaseView.h"
#include "project/views/ReNamePrf.h"
#include "project/views/RenameDlgs.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridTextFit.h"

#include <algorithm>
#include <cerrno>

namespace {

constexpr const char* kWavExtension = ".wav";
constexpr const char* kTextUnplayable = "%s%s は壊れているため再生できません。";

} // namespace

fw::CString UnplayableText(const CVoiceListObj& list, int32_t row)
{
    // The list's file names carry no extension, so it is added for the message.
    return fw::Format(kTextUnplayable, list.GetFileName(row), kWavExtension);
}

void CVoiceRowPlayer::Stop()
{
    if (m_device != 0)
        if (IVoicePlayback* player = VoicePlayback())
            player->Stop(m_device);
    m_device = 0;
    m_row = -1;
}

void CVoiceRowPlayer::Toggle(const CVoiceListObj& list, const fw::CString& dataFolder, int32_t row)
{
    // Kept before Stop clears m_row. With row 3 playing, a click on row 3 only stops it, while a
    // click on row 5 stops it and starts row 5.
    const int32_t playing = m_row;
    Stop();
    if (playing == row || row < 0 || row > list.GetMaxIndex())
        return;
    // A click that plays nothing says why, as the row does.
    if (!list.IsPlayable(row)) {
        fw::AfxMessageBox(UnplayableText(list, row), fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return;
    }
    const unsigned device = list.PlayRecording(dataFolder, row, [this] {
        // The end of the recording closes it, as a stop would.
        m_device = 0;
        m_row = -1;
    });
    // A device of 0 means nothing started, so the player stays idle.
    if (device != 0) {
        m_device = device;
        m_row = row;
    }
}

bool CVoiceRowPlayer::CanPlay(const CCellRange& selection, int32_t lastRow) const
{
    // Only the top of the selection has to be a recording; the range may reach below the last row.
    return lastRow >= 0 && selection.IsValid() && selection.top <= lastRow && m_device == 0;
}

bool CVoiceRowPlayer::CanRename(const CCellRange& selection, int32_t lastRow) const
{
    // Requiring an idle player keeps a recording from being renamed while it plays.
    return m_device == 0 && selection.IsValid() && selection.top <= lastRow;
}

bool RenameVoiceRows(fw::CWnd* parent, CVoiceListObj& list, int32_t first, int32_t last,
                     const std::function<fw::CString(int32_t row)>& folderOf, unsigned existsMessage)
{
    CRenameDatafileDlg dlg(parent);
    dlg.m_prf = CProjectBaseView::RenameSetting();
    dlg.m_prf.m_nNoNumber = first == last ? 1 : 0;
    if (dlg.DoModal() != fw::IDOK)
        return false;
    // Remembered before validation, so the next dialog opens with these entries even if the
    // pattern is rejected.
    CProjectBaseView::RenameSetting() = dlg.m_prf;
    // A copy, so that the extension set below stays out of the remembered setting.
    CReNamePrf pattern = dlg.m_prf;
    if (!pattern.Validate())
        return false;
    pattern.m_strExtension = kWavExtension;
    for (int32_t row = first; row <= last && row <= list.GetMaxIndex(); ++row) {
        const fw::CString title = list.GetFileName(row);
        // Skipped before MakeName, so a row without a file does not ask the pattern for a name.
        if (title.IsEmpty())
            continue;
        fw::CString name;
        pattern.MakeName(name);
        const fw::CString folder = folderOf(row);
        const fw::CString from = fw::fs::PathJoin(folder, title + kWavExtension);
        const fw::CString to = fw::fs::PathJoin(folder, name + kWavExtension);
        fw::CFileException error;
        // The move itself refuses an existing name, so nothing is overwritten
        // even when the name was taken a moment ago.
        if (!fw::fs::RenameNoReplace(from, to, &error)) {
            fw::CString text;
            if (error.m_errno == EEXIST)
                text = fw::Format(fw::LoadStringText(existsMessage), name.c_str(), title.c_str());
            else
                error.GetErrorMessage(text);
            fw::AfxMessageBox(text, fw::MB_OK | fw::MB_ICONINFORMATION);
            // The first failure ends the run; rows already renamed keep their new names on disk
            // and in the list.
            return false;
        }
        // Updated only after the move succeeded, so the list keeps naming the file that exists.
        list.SetFileName(row, name);
    }
    return true;
}

void FitVoiceColumnsToTexts(CZELGrid* grid, int32_t lastRow, int32_t timeColumn)
{
    constexpr int32_t kFittedRows = 64;
    CZELGridStyle* style = grid ? grid->GetStyle() : nullptr;
    if (!style)
        return;
    // Bounds the measuring on long lists: with 1000 recordings only rows 0 to 63 are read.
    gridfit::WidenColumnsToTexts(*grid, 0, std::min(lastRow, kFittedRows - 1));
    // Rows past that limit are not measured, so the time column is also fitted to a sample date
    // with two-digit month, day and hour.
    const fw::CString sample = fw::COleDateTime(2000, 12, 28, 20, 58, 58).Format(kVoiceTimeFormat);
    gridfit::WidenColumn(*style, timeColumn, gridfit::WidthFor(style->m_sheet.m_format.lf, sample));
    grid->ApplyStyle(true);
}
