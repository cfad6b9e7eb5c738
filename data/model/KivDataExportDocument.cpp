/*
 * Answers a text export's questions about one data document by reading through to that document.
 * The adapter holds only a reference, so the document must outlive it. Title, A/D settings and
 * start time pass straight through, while the input mode and the data set name are reworded on the
 * way out.
 */
#include "data/model/KivDataExportDocument.h"

#include "common/tank/DataTankList.h"
#include "data/model/DataStrings.h"
#include "data/model/KivDataBoxPropaty.h"
#include "data/model/KivDataDoc.h"
#include "framework/core/StringTable.h"

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

fw::CString CKivDataExportDocument::GetTestTitle() const { return m_doc.GetTestTitle(); }

const CADSetPrf& CKivDataExportDocument::GetAdSet() const { return m_doc.GetAdSet(); }

fw::CString CKivDataExportDocument::GetChannelAttribute(int channel, Attribute which) const
{
    // Indexed by the attribute value, so the order here must follow the Attribute enumeration.
    static const int kColumns[] = {CKivDataBoxPropaty::kColInputMode, CKivDataBoxPropaty::kColLowPass,
                                   CKivDataBoxPropaty::kColCoefficient};
    fw::CString text;
    if (channel >= m_doc.GetChannelCount())
        return text;
    m_doc.GetBoxArray().GetChannelText(channel, kColumns[which], text);
    if (which != kMode)
        return text;
    // The recorder names these two input modes in its own words.
    std::string mode = text.str();
    ReplaceAll(mode, fw::LoadStringText(datastr::kIdsThermocouple).str(), "Temp.");
    ReplaceAll(mode, fw::LoadStringText(datastr::kIdsVoltage).str(), "VOLT");
    return fw::CString(mode);
}

fw::CString CKivDataExportDocument::GetColumnUnit(int, int channel) const
{
    CDataTankObject* tank = m_doc.GetChannelTankList()->GetObjectAt(channel);
    return tank ? tank->GetUnit() : fw::CString();
}

fw::CString CKivDataExportDocument::GetDatasetName() const
{
    std::string dataset = m_doc.GetTitle().str();
    for (const char* ext : {".KIVD", ".kivd"}) {
        const size_t at = dataset.find(ext);
        if (at != std::string::npos) {
            // Both spellings are five characters long. The first match is cut wherever it stands,
            // so "run.KIVD" gives "run", while a title ending in ".Kivd" is left whole.
            dataset.erase(at, 5);
            break;
        }
    }
    return fw::CString(dataset);
}

fw::COleDateTime CKivDataExportDocument::GetStartTime() const { return fw::COleDateTime(m_doc.GetStartTime()); }
