/*
 * Adapts the data list page to the two interfaces the text exports read from. Sheet texts come
 * from the page's own text callbacks, so an export shows what the panes show, and the rest comes
 * from the project document, its measuring system and the parent frame. Nothing is cached here:
 * each call asks the page again, which must therefore outlive this object.
 */
#include "project/views/PrjChDataSource.h"

#include "common/tank/DataTankList.h"
#include "grid/views/GridPane.h"
#include "instrument/system/BoxPropaty.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/PrjChDataView.h"
#include "project/views/ProjectFrame.h"

#include <cctype>

int CPrjChDataSource::GetColumnCount() const { return m_page.GetGrid()->GetSheetPane()->ColumnCount(); }

int CPrjChDataSource::GetRowCount() const { return m_page.GetGrid()->GetSheetPane()->RowCount(); }

fw::CString CPrjChDataSource::GetCornerText(int headerRow, int col) const
{
    // The page's callbacks take column before row, the reverse of this interface. Their result is
    // dropped, so a position they refuse gives an empty text.
    fw::CString text;
    m_page.GetTagText(text, col, headerRow, 0);
    return text;
}

fw::CString CPrjChDataSource::GetColumnHeaderText(int headerRow, int col) const
{
    fw::CString text;
    m_page.GetColumnHeaderText(text, col, headerRow, 0);
    return text;
}

fw::CString CPrjChDataSource::GetRowHeaderText(int row, int col) const
{
    fw::CString text;
    m_page.GetRowHeaderText(text, col, row, 0);
    return text;
}

void CPrjChDataSource::GetCellText(int row, int col, fw::CString& text) const
{
    text.Empty();
    m_page.GetSheetText(text, col, row, 0);
}

// Finds the column's tank in the document's channel list by identity, not by name, and returns its
// index there; -1 means no tank, no list or no match.
int CPrjChDataSource::GetColumnChannel(int col) const
{
    CDataTankObject* tank = m_page.GetColumnTank(col);
    CKIV5980Doc* doc = m_page.GetProjectDoc();
    CDataTankList* channels = doc ? doc->GetChannelTankList() : nullptr;
    if (!tank || !channels)
        return -1;
    for (int i = 0; i < channels->GetSize(); ++i)
        if (channels->GetObjectAt(i) == tank)
            return i;
    return -1;
}

fw::CString CPrjChDataSource::GetTimingText(char separator) const
{
    fw::CString timing;
    if (auto* frame = dynamic_cast<CProjectFrame*>(m_page.GetParentFrame()))
        frame->GetTimingText(timing, separator);
    return timing;
}

std::vector<fw::CString> CPrjChDataSource::GetMeasurementLines(char separator) const
{
    return {GetTimingText(separator)};
}

fw::CString CPrjChDataSource::GetTestTitle() const { return m_page.GetProjectDoc()->GetTestTitle(); }

const CADSetPrf& CPrjChDataSource::GetAdSet() const { return m_page.GetProjectDoc()->GetBoxArray().GetADSet(); }

fw::CString CPrjChDataSource::GetChannelAttribute(int channel, Attribute which) const
{
    // Indexed by Attribute, so the order here must follow that enumeration.
    static const int kCodes[] = {kAttrSensorMode, kAttrLowPass,
                                 kAttrCoefficient};
    CBoxArray& system = m_page.GetProjectDoc()->GetBoxArray();
    fw::CString text;
    if (channel >= 0 && channel < system.GetMeasuringCount())
        system.GetChannelText(channel, kCodes[which], text);
    return text;
}

fw::CString CPrjChDataSource::GetColumnUnit(int col, int) const { return m_page.GetColumnTank(col)->GetUnit(); }

fw::CString CPrjChDataSource::GetDatasetName() const
{
    std::string dataset = m_page.GetProjectDoc()->GetPathName().str();
    // The length test keeps size() - 5 from wrapping around on short names. "run.kivp" becomes
    // "run"; a name with another ending is kept whole.
    std::string ext = dataset.size() >= 5 ? dataset.substr(dataset.size() - 5) : std::string();
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".KIVP")
        dataset.erase(dataset.size() - 5);
    return fw::CString(dataset);
}

fw::COleDateTime CPrjChDataSource::GetStartTime() const
{
    return m_page.GetProjectDoc()->GetBoxArray().GetStartTime();
}
