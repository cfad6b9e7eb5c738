/*
 * Ties a series to its source document and to the tanks it draws, and keeps both in step when
 * documents change. ApplyUpdate turns a hint into a call that rebinds items, shifts tank indexes
 * or changes the sample list, and these act only when the hint's document matches m_sourceDoc. The
 * sample list has two meanings: for a line series, positions 0 and 1 hold the first and last index
 * to draw; for a distribution series, each entry is one selected sample. There m_redraw decides
 * whether samples gather or the newest replaces the last. Usable ranges also depend on the shorter
 * of the first two tanks.
 */
#include "chart/model/GraphParamArray.h"

#include "chart/model/ChartArchiveTags.h"
#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphUpdateHints.h"
#include "common/base/ArchiveTags.h"
#include "common/tank/DataTankList.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"

FW_IMPLEMENT_SERIAL(CGraphParamArray, fw::CObject, fw::VERSIONABLE_SCHEMA | 1)

CGraphParamArray::CGraphParamArray()
    : m_tanks(std::make_unique<CGraphDataTankAr>()), m_samples(std::make_unique<fw::CArray<int32_t>>())
{
}

CGraphParamArray::~CGraphParamArray() = default;

// Changes only the origin; items, samples and the shown name stay, so a new name kind takes effect
// at the next RebuildName.
void CGraphParamArray::SetSource(const tSeriesSource& source)
{
    m_sourcePath = source.path;
    m_sourceDoc = source.document;
    m_sampleOffset = source.sampleOffset;
    m_nameKind = source.nameKind;
}

void CGraphParamArray::SetDrawType(int16_t type)
{
    m_style.drawType = type;
    // Makes Serialize write the tagged draw type. Setting the style through SetStyle does not
    // raise this flag.
    m_hasDrawType = 1;
}

// --- items -----------------------------------------------------------------

void CGraphParamArray::SetItem(int index, int32_t key, int32_t tankIndex, CDataTankObject* tank, bool addRef)
{
    m_tanks->SetItem(index, key, tankIndex, tank, addRef);
}

void CGraphParamArray::AddTankToList(CDataTankObject* tank)
{
    m_tanks->GetList()->AddTank(tank, false);
}

bool CGraphParamArray::ReplaceItemIfSame(int index, int32_t key, int32_t tankIndex, CDataTankObject* tank,
                                         bool addRef)
{
    if (index < 0 || index >= m_tanks->GetSize())
        fw::ThrowInvalidArgException();
    const tDataTankParam& param = m_tanks->GetAt(index);
    // Both values must still match, so a tank looked up for an item's former key or index is not
    // bound to what the item means now.
    if (param.first != key || param.second != tankIndex)
        return false;
    m_tanks->SetItem(index, key, tankIndex, tank, addRef);
    return true;
}

CDataTankObject* CGraphParamArray::GetItemTank(int index) const
{
    return m_tanks ? m_tanks->GetTank(index) : nullptr;
}

void CGraphParamArray::SetFirstItem(int32_t key, int32_t tankIndex, CDataTankObject* tank, int size)
{
    m_tanks->SetItem(0, key, tankIndex, tank, true);
    m_positionTank.SetSize(size, true);
    m_valueTank.SetSize(size, true);
}

void CGraphParamArray::AppendItem(int32_t key, int32_t tankIndex, CDataTankObject* tank)
{
    m_tanks->AppendItem(key, tankIndex, tank, true);
}

int CGraphParamArray::GetLastItem() const
{
    return GetItemCount() - 1;
}

int CGraphParamArray::GetShorterLastIndex() const
{
    CDataTankObject* x = GetItemTank(0);
    CDataTankObject* y = GetItemTank(1);
    if (!x || !y)
        return -1;
    // Tanks with 100 and 80 values give 79. An empty tank gives -1, the same answer as a missing
    // one.
    return std::min(x->GetDataCount(), y->GetDataCount()) - 1;
}

// --- names -----------------------------------------------------------------

void CGraphParamArray::RebuildName()
{
    fw::CString name;
    bool made = false;
    switch (m_nameKind) {
    case kNameFirstTwo:
        made = NameFromFirstTwo(name);
        break;
    case kNameSortedRange:
        made = NameFromSortedRange(name);
        break;
    case 2:
    case 3:
        made = NameFromTank1(m_nameKind, name);
        break;
    default:
        break;
    }
    // An unknown name kind or a failed builder leaves the present name in place instead of
    // blanking it.
    if (made)
        m_name = name;
}

// A text built only from tanks without names says nothing: the tanks a page
// keeps for a closed monitor source carry none, and the series' stored text
// names its channels better.

bool CGraphParamArray::NameFromFirstTwo(fw::CString& out) const
{
    CDataTankObject* x = GetItemTank(0);
    CDataTankObject* y = GetItemTank(1);
    // One name is enough: an X tank named Time and a Y tank without a name give "Time - ".
    if (!x || !y || (x->GetName().IsEmpty() && y->GetName().IsEmpty()))
        return false;
    out.Format("%s - %s", x->GetName(), y->GetName());
    return true;
}

bool CGraphParamArray::NameFromTank1(int kind, fw::CString& out) const
{
    CDataTankObject* tank = GetItemTank(1);
    if (!tank || tank->GetName().IsEmpty())
        return false;
    out = tank->GetName();
    return true;
}

bool CGraphParamArray::NameFromSortedRange(fw::CString& out) const
{
    CDataTankObject* first = GetItemTank(1);
    CDataTankObject* last = GetItemTank(GetLastItem());
    // A last item below 1 means there is no value tank. With exactly one, first and last are the
    // same tank and the text repeats its name, as in "A : A".
    if (!first || !last || GetLastItem() < 1 || (first->GetName().IsEmpty() && last->GetName().IsEmpty()))
        return false;
    out.Format("%s : %s", first->GetName(), last->GetName());
    return true;
}

// --- updates ---------------------------------------------------------------

bool CGraphParamArray::SetSourcePath(const CDocIdent& newDoc, const CDocIdent& oldDoc, const fw::CString& path)
{
    // The series must still belong to the old document; a series of another one lets the change
    // pass and keeps its path.
    if (m_sourceDoc != oldDoc)
        return false;
    m_sourceDoc = newDoc;
    m_sourcePath = path;
    return true;
}

namespace {

// Whether every item of `key` finds a tank at its index in `tanks`.
bool ItemsFindTanks(const CGraphDataTankAr& items, int32_t key, const CDataTankList* tanks)
{
    // Items of other keys are passed over, so a null list is accepted as long as no item uses the
    // key. One item without a tank is enough to fail.
    for (int i = 0; i < items.GetSize(); ++i) {
        const tDataTankParam& param = items.GetAt(i);
        if (param.first != key)
            continue;
        if (!tanks || !tanks->GetObjectAt(param.second))
            return false;
    }
    return true;
}

} // namespace

bool CGraphParamArray::Attach(const CDocIdent& newDoc, const CDocIdent& oldDoc, const fw::CString& path,
                              int32_t xKey, CDataTankList* xTanks, int32_t yKey, CDataTankList* yTanks, bool rename)
{
    if (m_sourceDoc != oldDoc)
        return false;
    // Both keys are checked before anything changes, so a refused attach leaves document, path and
    // items as they were.
    if (!ItemsFindTanks(*m_tanks, xKey, xTanks) || !ItemsFindTanks(*m_tanks, yKey, yTanks))
        return false;
    // Must come before Rename, which compares m_sourceDoc with newDoc and would refuse while the
    // old identifier is still set.
    SetSourcePath(newDoc, oldDoc, path);
    Rename(path, newDoc, xKey, xTanks, yKey, yTanks);
    if (rename)
        RebuildName();
    // The result tells that the series moved, even if Rename replaced no item.
    return true;
}

bool CGraphParamArray::Rename(const fw::CString& path, const CDocIdent& doc, int32_t xKey, CDataTankList* xTanks,
                              int32_t yKey, CDataTankList* yTanks)
{
    if (m_sourceDoc != doc)
        return false;
    m_sourcePath = path;
    bool changed = false;
    for (int i = 0; i < m_tanks->GetSize(); ++i) {
        // A copy, because replacing the item writes to the same record.
        const tDataTankParam param = m_tanks->GetAt(i);
        // The X key is tested first, so when both keys are equal the items take their tanks from
        // xTanks. An item of neither key, or without a tank at its index, keeps its present tank.
        CDataTankList* list = param.first == xKey ? xTanks : param.first == yKey ? yTanks : nullptr;
        CDataTankObject* tank = list ? list->GetObjectAt(param.second) : nullptr;
        if (tank && ReplaceItemIfSame(i, param.first, param.second, tank, true))
            changed = true;
    }
    return changed;
}

// The kind alone decides which hint class info is cast to, without a check at run time, so the
// sender must pair them correctly.
bool CGraphParamArray::ApplyUpdate(int kind, const fw::CObject* info)
{
    if (!info)
        return false;
    switch (kind) {
    case kGraphUpdatePath: {
        const auto* hint = static_cast<const CUpdateGraph*>(info);
        // The hint carries the old document first and the new one second, the reverse of the
        // parameter order here.
        return SetSourcePath(hint->m_secondDoc, hint->m_firstDoc, hint->m_path);
    }
    case kGraphUpdateRebind: {
        const auto* hint = static_cast<const CUpdateGraph*>(info);
        // For a rebind the second document is the one the series already belongs to; it does not
        // move.
        return Rename(hint->m_path, hint->m_secondDoc, hint->m_firstKey, hint->m_firstTanks, hint->m_secondKey,
                      hint->m_secondTanks);
    }
    case kGraphUpdateStep: {
        const auto* hint = static_cast<const CUpdateGraphStep*>(info);
        if (hint->m_doc != m_sourceDoc)
            return false;
        SetSampleRange(hint->m_doc, hint->m_first, hint->m_second);
        return true;
    }
    case kGraphUpdateAttach: {
        const auto* hint = static_cast<const CUpdateGraph*>(info);
        return Attach(hint->m_secondDoc, hint->m_firstDoc, hint->m_path, hint->m_firstKey, hint->m_firstTanks,
                      hint->m_secondKey, hint->m_secondTanks, hint->m_flag != 0);
    }
    case kGraphUpdateInsert:
    case kGraphUpdateDelete: {
        const auto* hint = static_cast<const CUpdateGraphStep*>(info);
        if (hint->m_doc != m_sourceDoc)
            return false;
        ShiftItems(kind, info);
        return true;
    }
    case kGraphUpdateSelect: {
        const auto* hint = static_cast<const CUpdateGraphStep*>(info);
        // Each series that gets the hint sets or clears its flag, so selecting one document also
        // unmarks the series of others. An identifier that is none matches nothing, which keeps
        // series without a source from being marked.
        m_docFlag = hint->m_doc == m_sourceDoc && !hint->m_doc.IsNone() ? 1 : 0;
        if (!m_docFlag || !m_select)
            return false;
        SetSampleRange(hint->m_doc, hint->m_first, hint->m_second);
        return true;
    }
    case kGraphUpdateAsk:
        // Only a question: the answer is given and nothing in the series changes.
        return static_cast<const CUpdateGraph*>(info)->m_secondDoc == m_sourceDoc;
    default:
        return false;
    }
}

void CGraphParamArray::ShiftItems(int kind, const fw::CObject* info)
{
    const auto* hint = static_cast<const CUpdateGraphInsertDelete*>(info);
    if (hint->m_doc != m_sourceDoc)
        return;
    const int a = hint->m_first;
    const int b = hint->m_second;
    // Both ends count, so channels 2..4 give a span of 3. Inserting them moves an item from tank 2
    // to 5 and leaves one at tank 1; deleting them moves an item from tank 5 back to 2.
    const int span = b - a + 1;
    for (int i = 0; i < m_tanks->GetSize(); ++i) {
        tDataTankParam param = m_tanks->GetAt(i);
        if (param.first != hint->m_key)
            continue;
        if (kind == kGraphUpdateInsert && param.second >= a)
            param.second += span;
        else if (kind == kGraphUpdateDelete && param.second > b)
            param.second -= span;
        // The lookup uses the shifted index, so the hint's list must already contain the insertion
        // or deletion.
        CDataTankObject* tank = hint->m_object ? hint->m_object->GetObjectAt(param.second) : nullptr;
        if (tank)
            m_tanks->SetItem(i, param.first, param.second, tank, true);
        else
            m_tanks->SetAt(i, param);
    }
}

void CGraphParamArray::SetSampleRange(const CDocIdent& doc, int first, int last)
{
    if (doc != m_sourceDoc)
        return;
    if (!IsDistribution()) {
        SetDrawRange(first, last);
        return;
    }
    m_samples->RemoveAll();
    // With m_redraw set, a range of 3..5 gives the list 3, 4, 5. With it clear, each index
    // overwrites the one before and only 5 remains. A last below first leaves the list empty.
    for (int i = first; i <= last; ++i) {
        if (m_redraw || m_samples->IsEmpty())
            m_samples->Add(i);
        else
            m_samples->SetAt(m_samples->GetSize() - 1, i);
    }
}

void CGraphParamArray::MarkDocument(const fw::CDocument* document)
{
    // The lookup runs only for a non-null document, so a failed lookup cannot match a null
    // argument and set the flag.
    m_docFlag = document && FindGraphDocument(m_sourceDoc) == document ? 1 : 0;
}

void CGraphParamArray::SelectDocumentData(const fw::CDocument* document, int index)
{
    // Has to come first, as the test below reads the flag it sets.
    MarkDocument(document);
    if (m_docFlag && m_select)
        AddSampleIndex(false, index);
}

// --- sample indexes --------------------------------------------------------

void CGraphParamArray::AddSampleIndex(bool replace, int index)
{
    if (!IsDistribution()) {
        // For a line series only the end of the draw range moves; the start at position 0 is kept.
        SetSampleIndex(1, index);
        return;
    }
    if (replace) {
        // Replacing moves the last entry of a gathered list, so 3, 7 with index 9 becomes 3, 9.
        // With m_redraw clear it does nothing, whereas a call without replace would overwrite the
        // single entry.
        if (!m_redraw)
            return;
        if (m_samples->IsEmpty())
            m_samples->Add(index);
        else
            m_samples->SetAt(m_samples->GetSize() - 1, index);
        return;
    }
    if (m_redraw || m_samples->IsEmpty())
        m_samples->Add(index);
    else
        m_samples->SetAt(m_samples->GetSize() - 1, index);
}

void CGraphParamArray::InsertSampleIndex(int position, int index)
{
    if (position < 0)
        fw::ThrowInvalidArgException();
    m_samples->InsertAt(position, index);
}

void CGraphParamArray::SetSampleIndex(int position, int index)
{
    if (position < 0)
        fw::ThrowInvalidArgException();
    m_samples->SetAtGrow(position, index);
}

int CGraphParamArray::GetLastSamplePosition() const
{
    return m_samples ? m_samples->GetSize() - 1 : -1;
}

void CGraphParamArray::SetDrawRange(int first, int last)
{
    // Positions 0 and 1 must exist before SetAt can write them, so a shorter list gets them
    // inserted.
    if (m_samples->GetSize() <= 1) {
        m_samples->InsertAt(0, first);
        m_samples->InsertAt(1, last);
    } else {
        m_samples->SetAt(0, first);
        m_samples->SetAt(1, last);
    }
}

int CGraphParamArray::GetSampleIndex(int position) const
{
    if (!m_samples || position < 0 || position >= m_samples->GetSize())
        return -1;
    return m_samples->GetAt(position);
}

// Gives -1 when nothing can be read, but not in each such case: a start of 50 on tanks with 20
// values is returned as 50, and only GetUsableCount answers 0. Callers therefore need to test
// both.
int CGraphParamArray::GetFirstUsableIndex() const
{
    if (!m_samples || m_samples->IsEmpty())
        return 0;
    // With both tanks present, these types read from the start of the tanks whatever the sample
    // list says, because its entries are no draw range for a distribution series.
    if (m_graphType == 8 || IsDistribution()) {
        if (GetItemTank(0) && GetItemTank(1))
            return GetShorterLastIndex() < 0 ? -1 : 0;
        return GetSampleIndex(0);
    }
    const int first = GetSampleIndex(0);
    if (first == 0 && std::min(GetShorterLastIndex(), GetSampleIndex(1)) < 0)
        return -1;
    return first;
}

int CGraphParamArray::GetUsableCount() const
{
    // A draw range of 10..99 on a shorter tank of 60 values ends at 59 and gives 50. A missing
    // position 1 reads as -1, so a list with fewer than two entries gives 0.
    const int first = std::max(GetSampleIndex(0), 0);
    const int last = std::min(GetSampleIndex(1), GetShorterLastIndex());
    if (last < 0 || last < first)
        return 0;
    return last - first + 1;
}

// --- archive ---------------------------------------------------------------

void CGraphParamArray::Serialize(fw::CArchive& ar)
{
    m_sourceDoc.Serialize(ar);
    // One table serves both directions, so the order of the style values cannot differ between
    // storing and loading. Changing this order changes the archive format. The pattern is unsigned
    // but equally wide, so the cast keeps its bits.
    int16_t* const styleValues[] = {&m_style.lineWidth,  &m_style.lineHeight, &m_style.fill,
                                    reinterpret_cast<int16_t*>(&m_style.linePattern),
                                    &m_style.symbolSize, &m_style.symbolType, &m_style.lineColor,
                                    &m_style.symbolColor, &m_style.fillColor, &m_style.symbolInterval};
    if (ar.IsStoring()) {
        ar << m_sourcePath << m_sampleOffset << m_nameKind;
        for (int16_t* v : styleValues)
            ar << *v;
        ar << m_graphType << m_mark << m_name << m_sortKind << m_redraw << m_select;
        // The draw type is written only when set, behind a tag that lets loading tell it from the
        // tanks that otherwise follow directly.
        if (m_hasDrawType) {
            WriteArchiveTag(ar, kDrawTypeTag);
            ar << m_style.drawType;
        }
        m_tanks->Serialize(ar);
        m_samples->Serialize(ar);
        return;
    }
    ar >> m_sourcePath >> m_sampleOffset >> m_nameKind;
    for (int16_t* v : styleValues)
        ar >> *v;
    ar >> m_graphType >> m_mark >> m_name >> m_sortKind >> m_redraw >> m_select;
    if (PeekArchiveTag(ar, kDrawTypeTag)) {
        m_hasDrawType = 1;
        ar >> m_style.drawType;
    }
    // Fresh containers keep items and samples of an earlier state out of the loaded series. The
    // document flag and the last drawn and fed indexes are not archived.
    m_tanks = std::make_unique<CGraphDataTankAr>();
    m_samples = std::make_unique<fw::CArray<int32_t>>();
    m_tanks->Serialize(ar);
    m_samples->Serialize(ar);
}
