/*
 * Runs a graph page: it loads and saves the page behind a small header, passes application hints
 * to the drawing objects and carries out the graph commands. No pointer to the main graph,
 * frequency graph, legend or regression display is kept; each is looked up in the object stack
 * when needed. Hints enter through DispatchUpdate, which picks who hears them first, whether the
 * legend or regression is renewed and whether the views redraw. Commands change an object through
 * its editor or a dialog and then notify the objects concerned. Where a page holds both graphs,
 * the editing commands prefer the frequency graph.
 */
#include "graphdoc/model/GraphViewDoc.h"

#include "chart/model/RegressionSettings.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Archive.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StringTable.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "graphdoc/model/DrawGraphObj.h"
#include "graphdoc/model/GraphDocHooks.h"
#include "graphdoc/model/GraphDocTexts.h"
#include "graphdoc/model/GraphPageHost.h"
#include "graphdoc/model/objects/DrawLegObj.h"
#include "graphdoc/model/objects/DrawPowLegObj.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"

#include <algorithm>
#include <cstring>
#include <new>

FW_IMPLEMENT_DYNCREATE(CGraphViewDoc, CZELGraphViewDoc)

FW_BEGIN_COMMANDS(CGraphViewDoc, CZELGraphViewDoc)
FW_ON_COMMAND(graphcmd::kAxes, &CGraphViewDoc::OnGraphAxes)
FW_ON_UPDATE(graphcmd::kAxes, &CGraphViewDoc::OnUpdateGraphCommand)
FW_ON_COMMAND(graphcmd::kGrid, &CGraphViewDoc::OnGraphGrid)
FW_ON_UPDATE(graphcmd::kGrid, &CGraphViewDoc::OnUpdateGraphCommand)
FW_ON_COMMAND(graphcmd::kLabels, &CGraphViewDoc::OnGraphLabels)
FW_ON_UPDATE(graphcmd::kLabels, &CGraphViewDoc::OnUpdateGraphCommand)
FW_ON_COMMAND(graphcmd::kPlotLines, &CGraphViewDoc::OnGraphPlotLines)
FW_ON_UPDATE(graphcmd::kPlotLines, &CGraphViewDoc::OnUpdateGraphCommand)
FW_ON_COMMAND(graphcmd::kPlotData, &CGraphViewDoc::OnGraphPlotData)
FW_ON_UPDATE(graphcmd::kPlotData, &CGraphViewDoc::OnUpdateGraphCommand)
FW_ON_COMMAND(graphcmd::kAddLegend, &CGraphViewDoc::OnAddLegend)
FW_ON_UPDATE(graphcmd::kAddLegend, &CGraphViewDoc::OnUpdateAddLegend)
FW_ON_COMMAND(graphcmd::kLegendSettings, &CGraphViewDoc::OnLegendSettings)
FW_ON_UPDATE(graphcmd::kLegendSettings, &CGraphViewDoc::OnUpdateLegendSettings)
FW_ON_COMMAND(graphcmd::kRegression, &CGraphViewDoc::OnRegression)
FW_ON_UPDATE(graphcmd::kRegression, &CGraphViewDoc::OnUpdateRegression)
FW_ON_COMMAND(graphcmd::kAxisReset, &CGraphViewDoc::OnAxisReset)
FW_ON_UPDATE(graphcmd::kAxisReset, &CGraphViewDoc::OnUpdateAxisReset)
FW_ON_COMMAND(graphcmd::kDuplicate, &CGraphViewDoc::OnDuplicate)
FW_END_COMMANDS

namespace {

constexpr char kOpenTag[] = "<GRAPHVIEW>";
constexpr char kCloseTag[] = "</GRAPHVIEW>";
// The terminating null is not part of the file, so the open tag counts 11 bytes and the closing
// tag 12.
constexpr size_t kOpenTagBytes = sizeof kOpenTag - 1;
constexpr size_t kCloseTagBytes = sizeof kCloseTag - 1;
// The change flags of hint 12 that concern a graph page, and those that
// reach the main graph first.
constexpr int32_t kPageChangeFlags = 0x13D;
// This mask and the next lie wholly inside 0x13D, so the early return on the page flags cannot
// swallow a legend or graph change. A bit added to either must be added there too.
constexpr int32_t kLegendChangeFlags = 0x10;
constexpr int32_t kGraphChangeFlags = 0x21;

} // namespace

bool IsKindOfClassName(const fw::CObject* object, const char* className)
{
    // Null counts as no match, which lets callers pass the result of a Find method untested.
    if (!object)
        return false;
    for (const fw::CRuntimeClass* cls = object->GetRuntimeClass(); cls; cls = cls->base) {
        if (std::strcmp(cls->name, className) == 0)
            return true;
    }
    return false;
}

IGraphPageHost& GraphPageHost()
{
    return fw::Required<IGraphPageHost>("The graph pages' host");
}

IGraphDocDialogs& GraphDocDialogs()
{
    return fw::Required<IGraphDocDialogs>("The graph dialogs");
}

fw::CString GraphDocText(unsigned id, const char* fallback)
{
    fw::CString text;
    // An entry that loads but is empty gives the fallback too, so a message never comes up blank
    // unless the fallback is.
    if (fw::LoadString(id, text) && !text.IsEmpty())
        return text;
    return fallback;
}

// --- the file -----------------------------------------------------------------

void CGraphViewDoc::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        // LoadHeader reads these four items in exactly this order; the page itself follows from
        // the base class.
        ar.Write(kOpenTag, kOpenTagBytes);
        ar << kFileVersion;
        ar.Write(kCloseTag, kCloseTagBytes);
        ar << m_reservedWord;
    } else {
        LoadHeader(ar);
    }
    CZELGraphViewDoc::Serialize(ar);
}

void CGraphViewDoc::LoadHeader(fw::CArchive& ar)
{
    // Kept so that a file without the header can be read again from its first byte.
    const uint64_t start = ar.Tell();
    bool headed = false;
    try {
        // One byte longer than the tag and zero-filled, so the comparison finds a terminator even
        // when fewer bytes were read.
        char tag[kOpenTagBytes + 1] = {};
        const size_t read = ar.Read(tag, kOpenTagBytes);
        if (read > 0 && std::strcmp(tag, kOpenTag) == 0) {
            int32_t version = 0;
            ar >> version;
            char closing[kCloseTagBytes];
            ar.ReadExact(closing, sizeof closing);
            // A page from a newer version is refused after a message. The catch below is for
            // archive errors, such as a file that ends inside the header, and those lead to a
            // second reading in the old form.
            if (version > kFileVersion) {
                fw::AfxMessageBox(kIdsGraphPageVersion);
                fw::ThrowUserException();
            }
            int32_t reserved = 0;
            ar >> reserved;
            // Set only once the whole header has been read, so a header that breaks off leaves the
            // member as it was.
            m_reservedWord = reserved;
            headed = true;
        }
    } catch (const fw::CArchiveException&) {
        headed = false;
    }
    // A file of the old form begins with the page itself.
    if (!headed)
        ar.Seek(start);
}

bool CGraphViewDoc::OnNewDocument()
{
    return CZELGraphViewDoc::OnNewDocument();
}

bool CGraphViewDoc::OnOpenDocument(const fw::CString& path)
{
    // The object lives until the return, so it covers the loading and also the regression computed
    // afterwards.
    CPollingPause pause;
    const bool opened = CZELGraphViewDoc::OnOpenDocument(path);
    // A full computation, as nothing earlier exists to build on; a page without a main graph
    // passes null and is left alone.
    UpdateRegression(FindGraphObj(), false);
    return opened;
}

void CGraphViewDoc::OnCloseDocument()
{
    CPollingPause pause;
    CZELGraphViewDoc::OnCloseDocument();
}

void CGraphViewDoc::SetPathName(const fw::CString& path, bool)
{
    CZELGraphViewDoc::SetPathName(path, false);
}

void CGraphViewDoc::DuplicateInto(CGraphViewDoc* target)
{
    target->m_reservedWord = m_reservedWord;
    CopyPageSetup(target);
    // The frames show the new page's title with its kind.
    target->SetTitle(target->GetTitle());
}

// --- roles -------------------------------------------------------------------------

CDrawGraphObj* CGraphViewDoc::FindGraphObj() const
{
    // The cast also accepts classes derived from the graph object, and the first match in the
    // stack wins. Searching on every call means that adding or removing objects needs no
    // bookkeeping here.
    for (CDrawObj* object : m_objects) {
        if (auto* graph = dynamic_cast<CDrawGraphObj*>(object))
            return graph;
    }
    return nullptr;
}

namespace {

CDrawObj* FindByName(const CDrawObjList& objects, const char* className)
{
    for (CDrawObj* object : objects) {
        // Goes by the class chain, so an object of a derived class fills the role as well.
        if (IsKindOfClassName(object, className))
            return object;
    }
    return nullptr;
}

} // namespace

CDrawObj* CGraphViewDoc::FindHistObj() const
{
    return FindByName(m_objects, "CDrawHistObj");
}

CDrawObj* CGraphViewDoc::FindLegObj() const
{
    // The spectrum legend derives from the legend.
    return FindByName(m_objects, "CDrawLegObj");
}

CDrawObj* CGraphViewDoc::FindRegressObj() const
{
    return FindByName(m_objects, "CDrawRegressObj");
}

CGraphSetting* CGraphViewDoc::GetMainGraphDraw() const
{
    // The cast gives null both without a frequency graph and for one that lacks the interface, and
    // then the main graph is tried. A source that answers null is taken at its word.
    if (auto* source = dynamic_cast<IMainGraphDrawSource*>(FindHistObj()))
        return source->GetMainGraphDraw();
    if (CDrawGraphObj* graph = FindGraphObj())
        return &graph->GraphDraw();
    return nullptr;
}

int CGraphViewDoc::GetGraphDataMode() const
{
    const CDrawGraphObj* graph = FindGraphObj();
    return graph ? graph->GraphDraw().m_dataMode : -1;
}

int CGraphViewDoc::GetSimpleGraphKind() const
{
    const CDrawGraphObj* graph = FindGraphObj();
    // Without a graph the name test is false and the pointer is not used. A result of 0 can mean
    // creation kind 0 as well as no simple graph.
    return IsKindOfClassName(graph, "CSimpleGraphObj") ? graph->GetCreationKind() : 0;
}

void CGraphViewDoc::RefreshLegend()
{
    CDrawGraphObj* graph = FindGraphObj();
    // The graph renews the texts even when the page has no legend; if it answers false, the legend
    // keeps its size and is not redrawn.
    if (!graph || !graph->UpdateLegendTexts())
        return;
    if (CDrawObj* legend = FindLegObj()) {
        legend->ResetSize();
        legend->Invalidate();
    }
}

void CGraphViewDoc::UpdateRegression(CDrawGraphObj* graph, bool incremental)
{
    if (!graph || !graph->GraphDraw().HasRegression())
        return;
    CKivGraphDraw& draw = graph->GraphDraw();
    // The incremental form lets the drawer update its earlier result; the other computes it from
    // the start.
    const bool recomputed = incremental ? draw.UpdateRegression() : draw.ComputeRegression();
    // If nothing was recomputed, the display keeps the settings it had, but the graph still gets
    // the hint below.
    if (recomputed) {
        if (auto* display = dynamic_cast<IRegressionDisplay*>(FindRegressObj())) {
            tRegressionSettings settings;
            if (draw.GetRegression(settings))
                display->SetRegression(settings, true);
        }
    }
    graph->OnUpdate(kHintRegression, nullptr);
}

CDrawObj* CGraphViewDoc::AddLegend()
{
    const fw::CRect page = GetPageRect();
    // Declared outside the try block so that the handler can tell how far the work got.
    CDrawLegObj* legend = nullptr;
    try {
        // A spectrum page lists its maxima; every other page its series.
        if (IsKindOfClassName(FindGraphObj(), "CDrawPowObj"))
            legend = new CDrawPowLegObj(page);
        else
            legend = new CDrawLegObj(page);
        AddObject(legend);
        legend->FitToPage();
        return legend;
    } catch (const std::bad_alloc& e) {
        // Null here means the legend was never built and there is nothing to undo. Otherwise it
        // leaves the page before Remove is called, the same order OnRegression uses.
        if (legend) {
            RemoveObject(legend);
            legend->Remove();
        }
        fw::ReportException(e);
        return nullptr;
    }
}

// --- hints -------------------------------------------------------------------------

void CGraphViewDoc::SendToAll(intptr_t hint, fw::CObject* hintObject, const CDrawObj* skip)
{
    // A receiver may change the stack.
    const CDrawObjList objects = m_objects;
    for (CDrawObj* object : objects) {
        // A null `skip` leaves nobody out, which is how a page without a main graph still serves
        // all its objects.
        if (object != skip)
            object->OnUpdate(hint, hintObject);
    }
}

void CGraphViewDoc::SendGraphFirst(intptr_t hint, fw::CObject* hintObject)
{
    CDrawGraphObj* graph = FindGraphObj();
    if (graph) {
        // The graph takes the change before its regression is computed from it, and the other
        // objects follow, so they meet a graph that is already up to date. The graph is then
        // skipped to spare it the same hint twice.
        graph->OnUpdate(hint, hintObject);
        UpdateRegression(graph, false);
    }
    SendToAll(hint, hintObject, graph);
}

void CGraphViewDoc::RedrawViews()
{
    UpdateAllViews(nullptr, kHintRedrawInvalid, nullptr);
}

intptr_t CGraphViewDoc::DispatchUpdate(intptr_t hint, fw::CObject* hintObject)
{
    switch (hint) {
    case kHintDataDocOpened:
        // The objects take the hint before the legend is refreshed, because the legend texts are
        // renewed by the graph.
        SendToAll(hint, hintObject);
        RefreshLegend();
        return 0;
    case kHintDataChanged: {
        const auto* data = dynamic_cast<const CUpdateKivData*>(hintObject);
        // A missing hint object, or one of another class, counts as no flags, and the hint ends
        // here without a redraw.
        const int32_t flags = data ? data->m_changeFlags : 0;
        if ((flags & kPageChangeFlags) == 0)
            return 0;
        // Flags may combine. With 0x11 the legend is refreshed for 0x10, then 0x01 sends the hint
        // to the main graph first. With 0x0C neither mask matches, and the frequency graph, if
        // there is one, goes first. With 0x02 the test above has already returned.
        if (flags & kLegendChangeFlags)
            RefreshLegend();
        if ((flags & kGraphChangeFlags) && FindGraphObj()) {
            SendGraphFirst(hint, hintObject);
        } else {
            // Also reached when a graph flag is set but the page has no main graph. No regression
            // is computed on this path.
            CDrawObj* hist = FindHistObj();
            if (hist)
                hist->OnUpdate(hint, hintObject);
            SendToAll(hint, hintObject, hist);
        }
        RedrawViews();
        return 0;
    }
    case kHintChannelsInserted:
    case kHintChannelsDeleted:
    case kHintPlotRange:
    case kHintReferenceFile:
    case kHintMeasureStarted:
    case kHintHistoryChanged:
    case kHintTimeUnitChanged:
        // These hints carry no flags to test, so each costs a full regression computation if the
        // graph has one.
        SendGraphFirst(hint, hintObject);
        RedrawViews();
        return 0;
    case kHintPollListsIdle:
    case kHintCurrentValues:
    case kHintPollStopped:
    case kHintPanelOpened:
    case kHintPanelClosed:
    case kHintMonitorStep:
    case kHintPollListsMeasuring:
        SendToAll(hint, hintObject);
        RedrawViews();
        return 0;
    case kHintRegression:
    case kHintMeasureEnded:
        // The objects are told, but no redraw of the views is requested here.
        SendToAll(hint, hintObject);
        return 0;
    default:
        // Hints not listed above belong to the base page, whose answer is passed on.
        return CZELGraphViewDoc::DispatchUpdate(hint, hintObject);
    }
}

// --- commands ------------------------------------------------------------------------

void CGraphViewDoc::RunEditor(Editor editor)
{
    CDrawObj* target = nullptr;
    bool changed = false;
    // A frequency graph without the editor interface ends the command; the main graph is not
    // edited in its place.
    if (CDrawObj* hist = FindHistObj()) {
        auto* editors = dynamic_cast<IGraphEditors*>(hist);
        if (!editors)
            return;
        target = hist;
        switch (editor) {
        case Editor::axes: changed = editors->EditScales(); break;
        case Editor::grid: changed = editors->EditGrid(); break;
        case Editor::labels: changed = editors->EditLabels(); break;
        case Editor::plotLines: changed = editors->EditPlotLines(); break;
        }
    } else if (CDrawGraphObj* graph = FindGraphObj()) {
        target = graph;
        switch (editor) {
        case Editor::axes: changed = graph->EditAxes(); break;
        case Editor::grid: changed = graph->EditGrid(); break;
        case Editor::labels: changed = graph->EditLabels(); break;
        case Editor::plotLines: changed = graph->EditPlotLines(); break;
        }
    }
    // An editor that reports no change leaves the page unmodified and sends no notice.
    if (!target || !changed)
        return;
    SetModifiedFlag();
    if (editor != Editor::plotLines) {
        target->NotifyChanged();
        return;
    }
    // New plot lines only need the object redrawn, and the legend's size is reset since it may no
    // longer suit them. The other three editors go through NotifyChanged instead.
    target->Invalidate();
    if (CDrawObj* legend = FindLegObj())
        legend->ResetSize();
}

void CGraphViewDoc::OnGraphAxes() { RunEditor(Editor::axes); }
void CGraphViewDoc::OnGraphGrid() { RunEditor(Editor::grid); }
void CGraphViewDoc::OnGraphLabels() { RunEditor(Editor::labels); }
void CGraphViewDoc::OnGraphPlotLines() { RunEditor(Editor::plotLines); }

void CGraphViewDoc::OnGraphPlotData()
{
    // The frequency graph takes precedence here as in RunEditor.
    if (CDrawObj* hist = FindHistObj())
        hist->OnEditProperties();
    else if (CDrawGraphObj* graph = FindGraphObj())
        graph->OnEditProperties();
}

void CGraphViewDoc::OnUpdateGraphCommand(fw::CCmdUI* ui)
{
    ui->Enable(FindHistObj() || FindGraphObj());
}

void CGraphViewDoc::OnAddLegend()
{
    AddLegend();
}

void CGraphViewDoc::OnUpdateAddLegend(fw::CCmdUI* ui)
{
    // AddLegend makes none of these tests itself, so the limit of one legend per page rests on
    // this state.
    ui->Enable((FindHistObj() || FindGraphObj()) && !FindLegObj() && !IsEditLocked());
}

void CGraphViewDoc::OnLegendSettings()
{
    if (CDrawObj* legend = FindLegObj())
        legend->OnEditProperties();
}

void CGraphViewDoc::OnUpdateLegendSettings(fw::CCmdUI* ui)
{
    ui->Enable(FindLegObj() != nullptr);
}

void CGraphViewDoc::OnRegression()
{
    if (!GraphDocDialogs().EditRegression(*this))
        return;
    CDrawGraphObj* graph = FindGraphObj();
    CGraphSetting* draw = GetMainGraphDraw();
    CDrawObj* regress = FindRegressObj();
    tRegressionSettings settings;
    // After the dialog, settings that can be read mean the page has a regression; otherwise its
    // display object, if any, is taken away.
    if (draw && draw->GetRegression(settings)) {
        draw->ComputeRegression();
        if (auto* display = dynamic_cast<IRegressionDisplay*>(regress)) {
            // Read again because the computation may have changed the results. When they cannot be
            // had, the earlier settings are shown, marked invalid.
            if (!draw->GetRegression(settings))
                settings.invalid = 1;
            display->SetRegression(settings, true);
        }
    } else if (regress) {
        // The views drop it from their selection first.
        UpdateAllViews(nullptr, kHintRegression, this);
        // Taken out of the stack before Remove, so that no later search or hint meets it.
        RemoveObject(regress);
        regress->Remove();
    }
    // Sent whether the regression was set or dropped, so the graph can follow either way.
    if (graph)
        graph->OnUpdate(kHintRegression, nullptr);
}

void CGraphViewDoc::OnUpdateRegression(fw::CCmdUI* ui)
{
    const CDrawGraphObj* graph = FindGraphObj();
    // The -1 matches none of the accepted kinds. On a simple graph, kind 7 enables the command and
    // kind 3 does not.
    const int kind = graph ? graph->GetCreationKind() : -1;
    ui->Enable(IsKindOfClassName(graph, "CSimpleGraphObj") && (kind == 0 || kind == 1 || kind == 2 || kind == 7));
}

void CGraphViewDoc::OnAxisReset()
{
    if (CDrawGraphObj* graph = FindGraphObj())
        graph->OnUpdate(kHintAxisReset, nullptr);
}

void CGraphViewDoc::OnUpdateAxisReset(fw::CCmdUI* ui)
{
    ui->Enable(FindGraphObj() != nullptr);
}

void CGraphViewDoc::OnDuplicate()
{
    CPollingPause pause;
    // Kept outside the try block so that the handler can close a page that was opened but only
    // partly filled.
    CGraphViewDoc* target = nullptr;
    try {
        target = GraphPageHost().OpenNewGraphPage();
        // Null without an exception ends the command silently; the message is for exceptions,
        // including the one GraphPageHost throws when no host is installed.
        if (target)
            DuplicateInto(target);
    } catch (const std::exception&) {
        if (target)
            target->OnCloseDocument();
        fw::AfxMessageBox(GraphDocText(kIdsGraphNotCreated, kTextGraphNotCreated));
    }
}
