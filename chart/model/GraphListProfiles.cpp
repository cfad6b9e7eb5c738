// The exchange of a list graph's rows with the documents as row profiles.

#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphListObj.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/GraphTimeListObj.h"
#include "common/tank/DataTankList.h"
#include "framework/core/Exceptions.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"

#include <algorithm>

#include <new>

CDataTankList* FindGraphTankList(const fw::CDocument* document, int kind)
{
    // Answered before the service is asked for, so a null document needs no installed lookup.
    if (!document)
        return nullptr;
    return fw::Required<IGraphDocumentTanks>("The graph documents' tanks").GetTankList(document, kind);
}

// The series record is shared, not copied, and ownsSeriesRecord is left at its default of false,
// so two entries never delete the same series. The copy's pointer is good only as long as the
// series lives.
CGraphListPrf::CGraphListPrf(const CGraphListPrf& other)
    : seriesRecord(other.seriesRecord), styleOfSeries(other.styleOfSeries), xFormat(other.xFormat), yFormat(other.yFormat),
      xChannels(other.xChannels), yChannels(other.yChannels), xKinds(other.xKinds), yKinds(other.yKinds),
      select(other.select), mark(other.mark), document(other.document), firstSample(other.firstSample),
      lastSample(other.lastSample), path(other.path), sampleOffset(other.sampleOffset), style(other.style),
      redraw(other.redraw), sortKind(other.sortKind), legendName(other.legendName)
{
    // GetLabel hands out everything at once, but just the title and unit are carried over; text
    // attributes, side and colour are read and dropped.
    fw::CString title, unit;
    tTextAttributes text;
    int16_t side = 0;
    int colour = 0;
    if (other.xTitle) {
        xTitle = std::make_unique<CXPlotLabel>();
        other.xTitle->GetLabel(title, unit, text, side, colour);
        xTitle->SetTitle(title);
        xTitle->SetUnit(unit);
    }
    if (other.yTitle) {
        yTitle = std::make_unique<CYPlotLabel>();
        other.yTitle->GetLabel(title, unit, text, side, colour);
        yTitle->SetTitle(title);
        yTitle->SetUnit(unit);
    }
}

CGraphListPrf::~CGraphListPrf()
{
    if (ownsSeriesRecord)
        delete seriesRecord;
}

// Only the first channel of each axis counts, and 0 is a valid channel. X {3} with Y {-1} gives
// false, as does an empty vector on either side.
bool CGraphListPrf::HasChannels() const
{
    return !xChannels.empty() && xChannels.front() != -1 && !yChannels.empty() && yChannels.front() != -1;
}

namespace {

// Channels fall back to -1 and kinds to 0, so an entry with empty vectors needs no test at the
// call.
int16_t First(const std::vector<int16_t>& values, int16_t none = -1)
{
    return values.empty() ? none : values.front();
}

void TitleTexts(CPlotLabel& label, fw::CString& title, fw::CString& unit)
{
    tTextAttributes text;
    int16_t side = 0;
    int colour = 0;
    label.GetLabel(title, unit, text, side, colour);
}

} // namespace

// Entry k fills row k - 1, since entry 0 is the header: four entries make three rows. The rows are
// shaped first, so that each entry with channels finds a drawer to fill.
void CGraphListObj::ApplyRowProfiles(const CGraphListPrfList& profiles)
{
    if (profiles.empty() || !profiles.front())
        fw::ThrowInvalidArgException();
    std::vector<bool> withChannels;
    // A null entry counts as one without channels. Its row becomes null in ShapeRows, which is why
    // the loop below can dereference profiles[k] for every row that exists.
    for (size_t k = 1; k < profiles.size(); ++k)
        withChannels.push_back(profiles[k] && profiles[k]->HasChannels());
    ShapeRows(withChannels);
    const CDocIdent& headerIdent = profiles.front()->document;
    // Looked up once here and passed on, so entries that name the header's document do not search
    // for it again.
    const fw::CDocument* headerDoc = FindGraphDocument(headerIdent);
    for (size_t k = 1; k < profiles.size(); ++k) {
        if (CListGraphDraw* row = m_rows[k - 1])
            ApplyRowProfile(*row, *profiles[k], headerIdent, headerDoc);
    }
}

// Adds one series to the row and fills it from the open document's tanks or, failing those, from
// the entry's series record. Titles, tick formats and scaling follow once the series has its data.
void CGraphListObj::ApplyRowProfile(CListGraphDraw& row, const CGraphListPrf& entry, const CDocIdent& headerIdent,
                                    const fw::CDocument* headerDoc)
{
    const fw::CDocument* doc = entry.document == headerIdent ? headerDoc : FindGraphDocument(entry.document);
    CDataTankList* tanks = nullptr;
    if (doc) {
        // The kind of the first Y channel picks the tank list, and both the X and the Y tank are
        // then taken from it. With another kind, tanks stays null and the series record is used if
        // there is one.
        const int16_t kind = First(entry.yKinds, 0);
        if (kind == CGraphListPrf::kUsedTanks || kind == CGraphListPrf::kOperationTanks)
            tanks = FindGraphTankList(doc, kind);
    } else if (!entry.seriesRecord) {
        return;  // the row keeps its axes only
    }
    CGraphParamArray* series = row.AddSeries(true);
    if (!series)
        return;
    // EditRows clears seriesRecord when it deletes a series, so styleOfSeries is what still brings
    // the old style back. Entries with neither get the list's shared style.
    series->SetStyle(entry.seriesRecord || entry.styleOfSeries ? entry.style : m_style);
    series->SetSource(tSeriesSource{entry.path, entry.document, entry.sampleOffset, 0});
    series->SetSelectFlag(entry.select == 1);
    series->SetMark(entry.mark == 1);
    // Entries hold sample indexes plus one: a stored 100 means sample 99, and the default 0
    // becomes -1.
    series->SetSampleRange(entry.document, entry.firstSample - 1, entry.lastSample - 1);
    if (tanks) {
        const int16_t x = First(entry.xChannels);
        const int16_t y = First(entry.yChannels);
        series->SetItem(0, First(entry.xKinds, 0), x, tanks->GetObjectAt(x), true);
        series->SetItem(1, First(entry.yKinds, 0), y, tanks->GetObjectAt(y), true);
        // A name kept in the entry wins; otherwise the name is made from the tanks just set, so
        // this has to follow the SetItem calls.
        if (!entry.legendName.IsEmpty())
            series->SetName(entry.legendName);
        else
            series->RebuildName();
    } else if (entry.seriesRecord) {
        // The items are taken over slot by slot with the record's own tank pointers, so the data
        // is not copied.
        const CGraphParamArray& record = *entry.seriesRecord;
        if (const CGraphDataTankAr* items = record.GetTanks()) {
            for (int i = 0; i < items->GetSize(); ++i) {
                const tDataTankParam& item = items->GetAt(i);
                series->SetItem(i, item.first, item.second, record.GetItemTank(i), true);
            }
        }
        series->SetName(record.GetName());
    }
    // The titles are replaced as a pair: an entry with just one of them leaves both axes as they
    // are.
    if (entry.xTitle && entry.yTitle) {
        const std::pair<int, CPlotLabel*> titles[] = {{'X', entry.xTitle.get()}, {'Y', entry.yTitle.get()}};
        for (const auto& [axis, from] : titles) {
            if (CPlotLabel* to = row.GetAxisTitle(axis)) {
                fw::CString title, unit;
                TitleTexts(*from, title, unit);
                to->SetTitle(title);
                to->SetUnit(unit);
            }
        }
    }
    if (CTickLabel* labels = row.GetTickLabels('X'))
        labels->SetFormatKind(entry.xFormat);
    if (CTickLabel* labels = row.GetTickLabels('Y'))
        labels->SetFormatKind(entry.yFormat);
    // Last, because scaling needs the tanks set above, and the modes are brought up to date before
    // AutoScale runs.
    row.UpdateAutoScaleModes();
    row.AutoScale();
}

// Makes one entry per series, not per row: rows with two series, none (empty row) and one series
// give the header plus four entries. Entries are added to what profiles already holds, so pass an
// empty list to get the header at index 0. After false or an exception the list may be partly
// filled.
bool CGraphTimeListObj::GetRowProfiles(CGraphListPrfList& profiles) const
{
    try {
        CGraphListPrf head;
        // The header takes its path and document from the first row that has a series; without one
        // it keeps the defaults.
        for (const CListGraphDraw* row : m_rows) {
            const CGraphParamArray* first = row ? row->GetSeries(0) : nullptr;
            if (first) {
                head.path = first->GetSourcePath();
                head.document = first->GetSourceDocument();
                break;
            }
        }
        profiles.push_back(std::make_unique<CGraphListPrf>(head));
        // The header is already stored as a copy, so head can now serve as the pattern for empty
        // rows; -1 makes HasChannels false for them.
        head.xChannels = {-1};
        head.yChannels = {-1};
        for (const CListGraphDraw* row : m_rows) {
            if (!row) {
                profiles.push_back(std::make_unique<CGraphListPrf>(head));
                continue;
            }
            for (int i = 0; i < row->GetSeriesCount(); ++i) {
                CGraphParamArray* series = row->GetSeries(i);
                const CGraphDataTankAr* items = series->GetTanks();
                // Items 0 and 1 are read below as X and Y, so a series with fewer is refused. The
                // handler at the end catches failed allocations only, so this exception reaches
                // the caller.
                if (!items || items->GetSize() < 2)
                    fw::ThrowInvalidArgException();
                auto entry = std::make_unique<CGraphListPrf>();
                // Borrowed from the row, and also the key by which EditRows finds the entry of a
                // series again.
                entry->seriesRecord = series;
                entry->path = series->GetSourcePath();
                entry->document = series->GetSourceDocument();
                entry->select = series->GetSelectFlag() ? 1 : 0;
                entry->mark = series->GetMark() ? 1 : 0;
                // A negative index is raised to 0 before the one is added, so stored values start
                // at 1: sample 99 is stored as 100, and -1 as 1.
                entry->firstSample = std::max(series->GetSampleIndex(0), 0) + 1;
                entry->lastSample = std::max(series->GetSampleIndex(series->GetLastSamplePosition()), 0) + 1;
                entry->sampleOffset = series->GetSampleOffset();
                entry->style = series->GetStyle();
                entry->styleOfSeries = true;
                entry->redraw = series->GetRedrawFlag() ? 1 : 0;
                // Stored one lower than the series has it: sort kind 1 becomes 0.
                entry->sortKind = static_cast<int16_t>(series->GetSortKind() - 1);
                tLabelFormat format;
                if (CTickLabel* labels = row->GetTickLabels('X')) {
                    labels->GetLabelFormat(format);
                    entry->xFormat = format.kind;
                }
                if (CTickLabel* labels = row->GetTickLabels('Y')) {
                    labels->GetLabelFormat(format);
                    entry->yFormat = format.kind;
                }
                fw::CString title, unit;
                entry->xTitle = std::make_unique<CXPlotLabel>();
                entry->yTitle = std::make_unique<CYPlotLabel>();
                if (CPlotLabel* x = row->GetAxisTitle('X')) {
                    TitleTexts(*x, title, unit);
                    entry->xTitle->SetTitle(title);
                    entry->xTitle->SetUnit(unit);
                }
                if (CPlotLabel* y = row->GetAxisTitle('Y')) {
                    TitleTexts(*y, title, unit);
                    entry->yTitle->SetTitle(title);
                    entry->yTitle->SetUnit(unit);
                }
                entry->xChannels = {static_cast<int16_t>(items->GetAt(0).second)};
                entry->yChannels = {static_cast<int16_t>(items->GetAt(1).second)};
                entry->xKinds = {static_cast<int16_t>(items->GetAt(0).first)};
                entry->yKinds = {static_cast<int16_t>(items->GetAt(1).first)};
                profiles.push_back(std::move(entry));
            }
        }
    } catch (const std::bad_alloc&) {
        fw::AfxMessageBox(fw::kIdpOutOfMemory);
        return false;
    }
    return true;
}

// Takes the series off the rows, saves in the entries what the rebuild needs, then builds the rows
// anew. The list is const but its entries are changed, so the profiles are not fit for a second
// call as they stand.
void CGraphTimeListObj::EditRows(const CGraphListPrfList& profiles)
{
    // Refused here, before any series has been removed.
    if (profiles.empty())
        fw::ThrowInvalidArgException();
    for (CListGraphDraw* row : m_rows) {
        if (!row)
            continue;
        // Takes the last series each time; RemoveSeries lowers the count, which is what ends the
        // loop. From then on this method has to delete the series or give it to an entry.
        while (row->GetSeriesCount() > 0) {
            CGraphParamArray* series = row->GetSeries(row->GetSeriesCount() - 1);
            row->GetPage()->RemoveSeries(series);
            CGraphListPrf* entry = nullptr;
            // Matched by pointer, so an entry finds its series even if its channels were changed.
            // A series without an entry is simply deleted.
            for (const auto& candidate : profiles)
                if (candidate && candidate->seriesRecord == series)
                    entry = candidate.get();
            fw::CString made;
            // Saves a name only if it differs from the one made from the first two items.
            // Otherwise legendName is not set here, and ApplyRowProfile can make a name that fits
            // the new tanks.
            if (entry && series->NameFromFirstTwo(made) && made != series->GetName())
                entry->legendName = series->GetName();
            if (entry && !FindGraphDocument(series->GetSourceDocument())) {
                // Kept for the entry: the row is rebuilt from its tanks.
                entry->ownsSeriesRecord = true;
                continue;
            }
            // Cleared before the delete, so the entry keeps no pointer to a dead series. The
            // document is open, so the tanks can be fetched from it again.
            if (entry)
                entry->seriesRecord = nullptr;
            delete series;
        }
    }
    ApplyRowProfiles(profiles);
    // No auto-scaling here, since ApplyRowProfile has already scaled the rows it filled.
    Recalculate(false);
}
