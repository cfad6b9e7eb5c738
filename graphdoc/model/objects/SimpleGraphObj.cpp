/*
 * Keeps the series of a simple graph in step with its profile list, its source documents and the
 * running measurement. GetPrfList describes the series as profiles; SetPrfList takes the old
 * series out, builds new ones from the profiles and rescales. OnUpdate turns document hints into
 * the redraw state m_redraw, which drawing reads later to repaint, append new samples or copy the
 * stored picture. While m_tracking is set, hints about current values are acted on. A change of
 * series stands between SetMonitorUse(false) and SetMonitorUse(true), because the use counts
 * belong to the tanks the series hold at that moment.
 */
#include "graphdoc/model/objects/SimpleGraphObj.h"

#include "chart/model/GraphParamArray.h"
#include "common/tank/DataTankList.h"
#include "docbase/doc/KivDocBase.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Exceptions.h"
#include "graphdoc/model/ProfileTanks.h"
#include "graphdoc/model/objects/SourceDocuments.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include "framework/core/Archive.h"
#include "framework/core/DC.h"
#include "graphdoc/model/GraphViewDoc.h"

FW_IMPLEMENT_SERIAL(CSimpleGraphObj, CDrawGraphObj, 0)

namespace {

constexpr int32_t kFlagRedraw = 0x01;
// A channel's name or unit changed.
constexpr int32_t kFlagsTitles = 0x10 | 0x40;

bool IsLineGraph(int type)
{
    return (type >= 1 && type <= 4) || type == 10;
}

} // namespace

CSimpleGraphObj::CSimpleGraphObj() = default;

CSimpleGraphObj::CSimpleGraphObj(const fw::CRect& area, int xAxisKind, int graphType) : CDrawGraphObj(area)
{
    m_draw.SetXAxisKind(static_cast<int16_t>(xAxisKind));
    m_draw.SetGraphType(static_cast<int16_t>(graphType));
    // Both kinds must be set before the plot is rebuilt from them.
    m_draw.RebuildPlot();
    MarkRedraw();
}

CSimpleGraphObj::~CSimpleGraphObj()
{
    // Gives the use counts back while m_draw still holds the series whose tanks were counted.
    SetMonitorUse(false);
}

void CSimpleGraphObj::Serialize(fw::CArchive& ar)
{
    CDrawGraphObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The creation kind follows the base class record, and loading reads it at the same place.
        ar << m_creationKind;
    } else {
        ar >> m_creationKind;
        m_draw.RebuildPlot();
        MarkRedraw();
    }
}

// A graph type outside 1 to 4, 10 and 31 to 34 draws nothing.
void CSimpleGraphObj::Draw(fw::CDC* dc)
{
    const int type = m_draw.Info().m_graphType;
    if (IsLineGraph(type))
        DrawGraph(dc);
    else if (type >= 31 && type <= 34)
        DrawBarGraph(dc);
}

void CSimpleGraphObj::DrawBarGraph(fw::CDC* dc)
{
    // Bars and distributions show the current values: a poll redraws them
    // whole rather than appending to the picture.
    if (m_redraw != kCopyPicture)
        m_redraw = kRedrawAll;
    DrawThroughPicture(dc);
    if (dc->IsPrinting()) {
        MarkRedraw();
        return;
    }
    DrawTrackerRect(dc);
}

// Draws just the new samples into the stored picture, which works only while the bitmap has the
// frame's present size and position. False tells DrawGraph to fall back to a full redraw.
bool CSimpleGraphObj::AppendToPicture(const fw::CDC* reference)
{
    const fw::CRect rect = GetFrameRect();
    if (!m_picture.GetBitmap() || !m_picture.IsSize(rect.Width(), rect.Height()) || m_pictureRect != rect)
        return false;
    fw::CDC* mem = BeginPictureDraw(reference, rect);
    if (!mem)
        return false;
    fw::CRect area = rect;
    area.DeflateRect(kPlotInset, kPlotInset);
    m_draw.DrawNewData(*mem, area, false);
    m_picture.EndDraw();
    // The picture is now up to date, so DrawThroughPicture, which DrawGraph calls next, has only
    // to copy it.
    m_redraw = kCopyPicture;
    return true;
}

void CSimpleGraphObj::DrawGraph(fw::CDC* dc)
{
    // Appending belongs to the screen picture and is not tried on a printer.
    if (m_redraw == kAppendData && !dc->IsPrinting() && !AppendToPicture(dc))
        m_redraw = kRedrawAll;
    if (m_redraw == kRedrawGraph)
        m_redraw = kRedrawAll;
    DrawThroughPicture(dc);
    if (dc->IsPrinting()) {
        MarkRedraw();
        return;
    }
    if (!m_tracking)
        m_draw.DrawCurrentPoints(*dc);
    else
        m_draw.DrawMarkedPoints(*dc);
    DrawTrackerRect(dc);
}

void CSimpleGraphObj::Redraw()
{
    MarkRedraw();
    NotifyChanged();
}

void CSimpleGraphObj::TakeNewValues()
{
    // The draw ranges follow the tanks' new counts before scaling and drawing look at the series.
    FollowMonitorCounts();
    const bool rescaled = m_draw.AutoScaleLive();
    // A full redraw still waiting must not be weakened to an append. If one poll rescales and the
    // next does not before the view repaints, the state stays kRedrawAll and the new scale is
    // drawn.
    if (m_redraw != kRedrawAll)
        m_redraw = rescaled ? kRedrawAll : kAppendData;
    // Only the object's area becomes dirty; the views repaint once per poll.
    Invalidate();
}

intptr_t CSimpleGraphObj::OnUpdate(intptr_t hint, fw::CObject* hintObject)
{
    const int dataMode = m_draw.m_dataMode;
    switch (hint) {
    case kHintDataDocOpened:
        if (CKivDocBase* document = HintDocument(hintObject))
            OnDocumentOpened(*document);
        break;
    case kHintDataChanged: {
        const auto* data = dynamic_cast<const CUpdateKivData*>(hintObject);
        // A hint object of another type counts as no flags: nothing is redrawn, but a graph with
        // data mode 0 is still marked modified.
        const int32_t flags = data ? data->m_changeFlags : 0;
        if ((flags & kFlagRedraw) && dataMode == 0)
            Redraw();
        // A live graph keeps its channels, not their values: a change of
        // the values moves its line only, and the page the user saved is
        // unchanged. Its titles, which follow names and units, are kept.
        if (dataMode == 0 || (flags & kFlagsTitles))
            MarkModified();
        break;
    }
    case kHintChannelsInserted:
    case kHintChannelsDeleted:
        if (!IsHistoryKind()) {
            // The counts must be given back before UpdateSeries exchanges the tanks; afterwards
            // the old tanks could no longer be reached through the series. The new tanks are
            // counted once they are in place.
            SetMonitorUse(false);
            m_draw.UpdateSeries(hint == kHintChannelsInserted ? 7 : 8, hintObject);
            SetMonitorUse(true);
            // The series took the tanks now at their numbers: show them.
            m_draw.AutoScale();
            Redraw();
        }
        break;
    case kHintPollListsIdle:
        // Tracking starts for every data mode but 0; only mode 1 also restarts the picture.
        if (dataMode != 0) {
            m_tracking = 1;
            if (dataMode == 1)
                MarkRedraw();
        }
        break;
    case kHintCurrentValues:
    case kHintMonitorStep:
        if (m_tracking)
            TakeNewValues();
        break;
    case kHintPollStopped:
    case kHintPanelClosed:
        if (m_tracking) {
            m_tracking = 0;
            // The curve itself has not changed, so the stored picture is copied; with m_tracking
            // cleared, DrawGraph puts the current points on it instead of the marked ones.
            m_redraw = kCopyPicture;
            Invalidate();
        }
        break;
    case kHintMeasureStarted:
        if (!IsHistoryKind() && dataMode != 0) {
            // A start also redraws the graph, whereas kHintPollListsMeasuring below only turns
            // tracking on.
            Redraw();
            m_tracking = 1;
        }
        break;
    case kHintPollListsMeasuring:
        if (!IsHistoryKind() && dataMode != 0)
            m_tracking = 1;
        break;
    case kHintMeasureEnded:
        m_tracking = 0;
        break;
    case kHintRegression:
    case kHintAxisReset:
        Redraw();
        break;
    default:
        break;
    }
    return 0;
}

// --- profiles ------------------------------------------------------------------------

namespace {

constexpr int32_t kOpDataKind = profilelist::kOpData;
constexpr int32_t kUsedTankKind = profilelist::kUsedTanks;

// The second source value: time-based X values, distributions, or neither.
int16_t SecondSourceValue(int kind, int xAxisKind)
{
    // The creation kind goes before the axis kind: kind 7 on axis kind 1 gives 2, not 1.
    if (kind == 2 || kind == 7 || kind == 8 || kind == 10)
        return 2;
    return xAxisKind == 1 ? 1 : 0;
}

// Looks in the document's lists first and falls back to the tank the earlier series holds at the
// same item position, so a channel the document lacks keeps its values. The result is null when
// neither has one.
CDataTankObject* ProfileTank(CProfileTanks& lists, const std::vector<int32_t>& channels,
                             const std::vector<int16_t>& kinds, const CGraphParamArray* source, int item)
{
    CDataTankObject* tank = nullptr;
    if (!channels.empty())
        tank = lists.Tank(kinds.empty() ? profilelist::kUsedTanks : kinds.front(), channels.front());
    if (!tank && source)
        tank = source->GetItemTank(item);
    return tank;
}

// The last sample index of the longest tank of the list the Y side reads.
int LastSampleOfList(CProfileTanks& lists, int16_t yKind)
{
    // Other list kinds give 0, and so do missing or empty tanks, so the result is not negative.
    if (yKind != profilelist::kUsedTanks && yKind != profilelist::kCanChannels)
        return 0;
    int last = 0;
    if (CDataTankList* tanks = lists.List(yKind))
        for (int t = 0; t < tanks->GetSize(); ++t)
            if (CDataTankObject* tank = tanks->GetObjectAt(t))
                last = std::max(last, tank->GetDataCount() - 1);
    return last;
}

// A distribution or bar series: the operation-data tank of the base channel
// gives each value its position, the channels' tanks the values (a closed
// source's kept tanks where the document has none).
void BuildDistribution(CKivDocBase& doc, const CGraphPrf& profile, CGraphParamArray& series, int type)
{
    const bool yBase = type == 32 || type == 34;
    const std::vector<int32_t>& base = yBase ? profile.m_yChannels : profile.m_xChannels;
    const std::vector<int32_t>& values = yBase ? profile.m_xChannels : profile.m_yChannels;
    CProfileTanks lists(doc, false);
    const int32_t baseChannel = base.front();
    CDataTankObject* baseTank = lists.Tank(kOpDataKind, baseChannel);
    // The base takes item 0 and the values follow from item 1. With values {5, 7}, channel 7 is
    // item 2, and that is also where its kept tank is looked up in the earlier series.
    series.SetFirstItem(kOpDataKind, baseChannel, baseTank, static_cast<int>(values.size()));
    for (size_t k = 0; k < values.size(); ++k) {
        CDataTankObject* tank = lists.Tank(kUsedTankKind, values[k]);
        const int kept = static_cast<int>(k) + 1;
        if (!tank && profile.m_pSeries && kept < profile.m_pSeries->GetItemCount())
            tank = profile.m_pSeries->GetItemTank(kept);
        series.AppendItem(kUsedTankKind, values[k], tank);
    }
    // The range end is 1-based: 100 becomes index 99, and 0 or 1 both become index 0.
    series.SetDrawRange(0, std::max(profile.m_rangeEnd - 1, 0));
}

// The channels of a profile from its series' items: a line graph's X and
// Y items; a distribution's or bar graph's base item and the value items
// after it (the base is X for types 31 and 33, Y for 32 and 34).
void ProfileChannels(const CGraphParamArray& series, int graphType, CGraphPrf& profile)
{
    const int count = series.GetItemCount();
    // The channel lists then stay empty, which BuildSeriesFromProfiles takes as a series that can
    // only be copied as it is.
    if (count < 2)
        return;
    auto item = [&](int i) { return series.GetTanks()->GetAt(i); };
    if (graphType >= 31 && graphType <= 34) {
        std::vector<int32_t> values;
        std::vector<int16_t> kinds;
        for (int i = 1; i < count; ++i) {
            values.push_back(item(i).second);
            kinds.push_back(static_cast<int16_t>(item(i).first));
        }
        const bool xBase = graphType == 31 || graphType == 33;
        (xBase ? profile.m_xChannels : profile.m_yChannels) = {item(0).second};
        (xBase ? profile.m_xListKinds : profile.m_yListKinds) = {static_cast<int16_t>(item(0).first)};
        (xBase ? profile.m_yChannels : profile.m_xChannels) = values;
        (xBase ? profile.m_yListKinds : profile.m_xListKinds) = kinds;
        return;
    }
    const tDataTankParam x = item(0);
    const tDataTankParam y = item(1);
    profile.m_xChannels = {x.second};
    profile.m_xListKinds = {static_cast<int16_t>(x.first)};
    profile.m_yChannels = {y.second};
    profile.m_yListKinds = {static_cast<int16_t>(y.first)};
    // Reverses the replacement made in BuildSeriesFromProfiles: a CAN signal in tank 8 drawn
    // against tank 7 is shown as plotted over the time channel, and building it again leads back
    // to tank 7.
    if (x.first == profilelist::kCanChannels && y.first == profilelist::kCanChannels && x.second == y.second - 1) {
        profile.m_xChannels = {CKivDocBase::kTimeChannel};
        profile.m_xListKinds = {profilelist::kUsedTanks};
    }
}

} // namespace

void CSimpleGraphObj::SwitchAutoScroll(const CSimpleGraphPrfList& list)
{
    // The axis is set up only when scrolling goes from off to on; other calls just take over the
    // setting.
    if (m_draw.m_autoScroll == 0 && list.m_autoScroll != 0) {
        GrScaleRec::Axis* x = m_draw.ScaleAxis('X');
        m_draw.SetAutoScale('X', 1);
        if (x) {
            const double width = m_draw.m_autoScrollWidth;
            double step = x->step;
            // The step must be smaller than the visible width: a width of 10 with a step of 20
            // gives an axis from 0 to 10 with step 5.
            if (width <= step)
                step = width / 2;
            m_draw.SetAxisRange('X', 0.0, width, step, x->subdivisions);
        }
        // A scrolling X axis cannot be logarithmic: the scale record and
        // the graph type both drop the log X.
        int16_t& type = m_draw.Scale().m_scaleType;
        if (type == GrScaleRec::kLogXY)
            type = GrScaleRec::kLogY;
        else if (type == GrScaleRec::kLogX)
            type = GrScaleRec::kLinear;
        // Other scale types leave the graph type as it is.
        if (type >= GrScaleRec::kLinear && type <= GrScaleRec::kLogY)
            m_draw.SetGraphType(type);
    }
    m_draw.m_autoScroll = list.m_autoScroll;
}

void CSimpleGraphObj::TakeOutSeries(CSimpleGraphPrfList& list)
{
    // The pointers are collected first because RemoveSeries changes the very list that
    // GetSeriesCount and GetSeries walk.
    std::vector<CGraphParamArray*> series;
    for (int i = 0; i < m_draw.GetSeriesCount(); ++i)
        series.push_back(m_draw.GetSeries(i));
    for (CGraphParamArray* s : series) {
        m_draw.GetPage()->RemoveSeries(s);
        bool named = false;
        // A series that a profile still names must outlive its removal, since
        // BuildSeriesFromProfiles copies its items and may fall back to its tanks. The rest have
        // no other holder here and are deleted.
        for (int i = 1; i < list.GetSize(); ++i)
            named = named || list.GetAt(i)->m_pSeries == s;
        if (!named)
            delete s;
    }
}

void CSimpleGraphObj::BuildSeriesFromProfiles(CSimpleGraphPrfList& list)
{
    // Entry 0 must exist even for a graph without series, because its line style decides how all
    // series are added.
    if (list.GetSize() < 1)
        fw::ThrowInvalidArgException();
    const bool lines = list.GetAt(0)->m_lineStyle != 0;
    const int xAxisKind = m_draw.Info().m_xAxisKind;
    for (int i = 1; i < list.GetSize(); ++i) {
        CGraphPrf& profile = *list.GetAt(i);
        CKivDocBase* doc = FindKivDocument(profile.m_docIdent);
        // With neither an open document nor an earlier series there is nothing to draw, and the
        // profile adds no series.
        if (!doc && !profile.m_pSeries)
            continue;
        // A series that does not name both of its channels (one kept by an
        // earlier version without a tank) can only stay as it is.
        const bool named = !profile.m_xChannels.empty() && !profile.m_yChannels.empty();
        if (!named && !profile.m_pSeries)
            fw::ThrowInvalidArgException();
        // Dropping the document sends the profile to the last branch below, which copies the
        // earlier series item by item.
        if (!named)
            doc = nullptr;
        CGraphParamArray* series = m_draw.AddSeries(lines);
        tSeriesSource source;
        source.path = profile.m_strSourceName;
        source.document = profile.m_docIdent;
        source.sampleOffset = static_cast<int16_t>(profile.m_seriesValue);
        source.nameKind = SecondSourceValue(m_creationKind, xAxisKind);
        series->SetSource(source);
        // Only a profile with an earlier series hands on its line style; a new one keeps what
        // AddSeries gave it.
        if (profile.m_pSeries) {
            int16_t block[CGraphPrf::kLineBlockValues];
            profile.GetLineBlock(block);
            tSeriesStyle style;
            static_assert(sizeof block == sizeof style);
            std::memcpy(&style, block, sizeof style);
            series->SetStyle(style);
        }
        // The order of the branches matters: axis kind 1 builds a distribution, then a monitor
        // graph reads the live tanks, then the document's stored channels are used, and without a
        // document the earlier series is copied.
        if (doc && xAxisKind == 1) {
            BuildDistribution(*doc, profile, *series, m_draw.Info().m_graphType);
            if (!profile.m_strNote.IsEmpty())
                series->SetName(profile.m_strNote);
            else
                series->RebuildName();
        } else if (doc && BuildMonitorSeries(*doc, profile, *series)) {
            // The series reads what the panel has polled so far.
        } else if (doc) {
            int16_t xKind = profile.m_xListKinds.empty() ? 2 : profile.m_xListKinds.front();
            const int16_t yKind = profile.m_yListKinds.empty() ? 2 : profile.m_yListKinds.front();
            int32_t xChannel = profile.m_xChannels.front();
            const int32_t yChannel = profile.m_yChannels.front();
            // A CAN signal over the elapsed time plots against its own
            // sample times, the tank before it.
            if (yKind == profilelist::kCanChannels && xKind == profilelist::kUsedTanks &&
                xChannel == CKivDocBase::kTimeChannel) {
                xKind = profilelist::kCanChannels;
                xChannel = yChannel - 1;
            }
            CProfileTanks lists(*doc, profilelist::IsHistoryCreation(m_creationKind));
            // X goes in as one-element lists because its kind and channel may just have been
            // replaced; Y can use the profile's own lists.
            CDataTankObject* x = ProfileTank(lists, {xChannel}, {xKind}, profile.m_pSeries, 0);
            CDataTankObject* y = ProfileTank(lists, profile.m_yChannels, profile.m_yListKinds, profile.m_pSeries, 1);
            PlaceSeriesItem(*series, 0, xKind, xChannel, x);
            PlaceSeriesItem(*series, 1, yKind, yChannel, y);
            // An automatic range runs to the end of the longest tank in the Y list; otherwise the
            // 1-based limits are shifted, so 1..100 becomes 0..99.
            if (profile.m_autoRange == 1) {
                series->SetDrawRange(0, LastSampleOfList(lists, yKind));
            } else {
                series->SetDrawRange(profile.m_rangeStart - 1, profile.m_rangeEnd - 1);
            }
            if (!profile.m_strNote.IsEmpty())
                series->SetName(profile.m_strNote);
            else
                series->RebuildName();
        } else {
            // Without a document the new series takes over the items, tanks and name of the
            // earlier one; the profile's note is not used.
            const CGraphParamArray& from = *profile.m_pSeries;
            for (int item = 0; item < from.GetItemCount(); ++item) {
                const tDataTankParam& param = from.GetTanks()->GetAt(item);
                series->SetItem(item, param.first, param.second, from.GetItemTank(item), true);
            }
            series->SetName(from.GetName());
            series->SetDrawRange(profile.m_rangeStart - 1, profile.m_rangeEnd - 1);
        }
    }
    m_draw.UpdateAutoScaleModes();
}

void CSimpleGraphObj::SetPrfList(CSimpleGraphPrfList& list)
{
    m_creationKind = list.m_creationKind;
    SwitchAutoScroll(list);
    // Must come before TakeOutSeries, since SetMonitorUse finds the counted tanks through the
    // series still in m_draw.
    SetMonitorUse(false);
    TakeOutSeries(list);
    BuildSeriesFromProfiles(list);
    // By now the new series hold what they need from the old ones, so the profiles can be marked
    // as owners of the series they name. Clone clears the flag because those series still belong
    // to the source graph.
    if (list.m_bFlag)
        for (int i = 1; i < list.GetSize(); ++i)
            if (list.GetAt(i)->m_pSeries)
                list.GetAt(i)->m_bOwner = 1;
    m_draw.RebuildPlot();
    m_draw.AutoScale();
    UpdateAxisTitles();
    UpdateLegendTexts();
    MarkRedraw();
    SetMonitorUse(true);
}

// Fills the list from the present series and returns false when memory runs out, in which case the
// list may be partly filled.
bool CSimpleGraphObj::GetPrfList(CSimpleGraphPrfList& list)
{
    try {
        list.m_creationKind = m_creationKind;
        list.m_autoScroll = m_draw.m_autoScroll;
        // The placeholder comes first, so series 0 is described by entry 1.
        list.Add(new CGraphPrf);
        for (int i = 0; i < m_draw.GetSeriesCount(); ++i) {
            CGraphParamArray* series = m_draw.GetSeries(i);
            auto profile = std::make_unique<CGraphPrf>();
            // The profile only borrows the series, which stays in m_draw until SetPrfList takes it
            // out.
            profile->m_pSeries = series;
            profile->m_strSourceName = series->GetSourcePath();
            profile->m_docIdent = series->GetSourceDocument();
            profile->m_seriesValue = series->GetSampleOffset();
            profile->m_secondFlag = series->GetNameKind();
            profile->m_autoRange = 1;
            // Negative indexes are raised to 0 before the shift to 1-based numbers: indexes 0 and
            // 99 give 1..100, while -1 and -1 give 1..1.
            const int first = std::max(series->GetSampleIndex(0), 0);
            profile->m_rangeStart = first + 1;
            profile->m_rangeEnd = std::max(series->GetSampleIndex(series->GetLastSamplePosition()), first) + 1;
            int16_t block[CGraphPrf::kLineBlockValues];
            std::memcpy(block, &series->GetStyle(), sizeof block);
            profile->SetLineBlock(block);
            ProfileChannels(*series, m_draw.Info().m_graphType, *profile);
            list.Add(profile.release());
        }
        return true;
    } catch (const std::bad_alloc& e) {
        fw::ReportException(e);
        return false;
    }
}

CDrawObj* CSimpleGraphObj::Clone(CZELGraphViewDoc* document)
{
    auto copy = std::make_unique<CSimpleGraphObj>(m_position, m_draw.Info().m_xAxisKind, m_draw.Info().m_graphType);
    copy->Assign(*this);
    // Has to be set before SetPrfList, because BuildMonitorSeries asks IsMonitorGraph, which
    // depends on the data mode.
    copy->m_draw.m_dataMode = m_draw.m_dataMode;
    CSimpleGraphPrfList list;
    if (!GetPrfList(list))
        return nullptr;
    // The names travel in the notes; with an empty note a series built from a document would get a
    // rebuilt name instead.
    for (int i = 1; i < list.GetSize(); ++i)
        if (CGraphParamArray* series = list.GetAt(i)->m_pSeries)
            list.GetAt(i)->m_strNote = series->GetName();
    // The series stay this graph's.
    list.m_bFlag = 0;
    copy->SetPrfList(list);
    // SetPrfList has just autoscaled the copy, so the source's scale can be put back only now.
    copy->m_draw.Scale() = m_draw.Scale();
    copy->m_draw.m_autoScroll = m_draw.m_autoScroll;
    copy->m_draw.m_autoScrollWidth = m_draw.m_autoScrollWidth;
    tRegressionSettings regression;
    if (m_draw.GetRegression(regression)) {
        // The copy gets the regression settings with a request to recompute.
        regression.recompute = 1;
        copy->m_draw.SetRegression(regression);
    }
    copy->m_draw.RebuildPlot();
    copy->m_draw.SetGraphRect(fw::CRect());
    // Ownership leaves the smart pointer here: the object is added to the document or, when that
    // is null, left to the caller.
    CSimpleGraphObj* result = copy.release();
    if (document)
        document->AddObject(result);
    return result;
}
