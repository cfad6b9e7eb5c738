/*
 * Looks up a document's data tanks by list number and hands out plain pointers to them. Tank goes
 * through List, which picks the source by the number and, for lists that need a certain kind of
 * document, by a cast that yields null for the others. One list is built here instead of borrowed:
 * List gets it from CycleDataList for a history graph's used tanks, and its pointer must not
 * outlive the CProfileTanks object that owns it.
 */
#include "graphdoc/model/ProfileTanks.h"

#include "chart/model/GraphParamArray.h"
#include "common/tank/DataTankList.h"
#include "data/model/KivDataDoc.h"
#include "docbase/doc/KivDocBase.h"
#include "project/model/KIV5980Doc.h"

using namespace profilelist;

void PlaceSeriesItem(CGraphParamArray& series, int index, int32_t key, int32_t channel, CDataTankObject* tank)
{
    // AppendItem serves just the tankless item that is next in turn: with one item present, a null
    // tank at index 1 is appended, while at index 0 it goes through SetItem.
    if (tank || series.GetItemCount() != index)
        series.SetItem(index, key, channel, tank, true);
    else
        series.AppendItem(key, channel, nullptr);
}

CProfileTanks::CProfileTanks(CKivDocBase& document, bool history) : m_document(document), m_history(history) {}

CProfileTanks::~CProfileTanks() = default;

CDataTankList* CProfileTanks::CycleDataList()
{
    auto* project = dynamic_cast<CKIV5980Doc*>(&m_document);
    if (!project)
        return nullptr;
    // Filled at the first successful call and then kept, so later calls return the same pointer
    // and do not pick up channels the history gains afterwards.
    if (!m_cycleData) {
        CMMAObject& history = project->GetHistory();
        auto list = std::make_unique<CDataTankList>();
        for (int i = 0; i < history.GetChannelTankCount(); ++i)
            list->AddTank(history.GetChannelTank(i), true);
        m_cycleData = std::move(list);
    }
    return m_cycleData.get();
}

CDataTankList* CProfileTanks::List(int listKind)
{
    switch (listKind) {
    case kOpData:
        // The project offers its list; the other documents keep theirs in
        // the base.
        if (CDataTankList* list = m_document.GetOpDataList())
            return list;
        return m_document.GetOpDataTanks();
    case kCycleList:
        if (auto* project = dynamic_cast<CKIV5980Doc*>(&m_document))
            return &project->GetHistory().GetStepColumns();
        return nullptr;
    case kMonitorChannels:
        if (auto* project = dynamic_cast<CKIV5980Doc*>(&m_document))
            return &project->GetMonitorChannelSet();
        return nullptr;
    case kCanChannels:
        if (auto* data = dynamic_cast<CKivDataDoc*>(&m_document))
            return &data->GetBoxArray().GetCanTanks();
        return nullptr;
    case kUsedTanks:
        // Only a project keeps a history; another document's history
        // graph reads its channels.
        if (CDataTankList* cycleData = m_history ? CycleDataList() : nullptr)
            return cycleData;
        return m_document.GetChannelTankList();
    default:
        return m_document.GetChannelTankList();
    }
}

CDataTankObject* CProfileTanks::Tank(int listKind, int channel)
{
    CDataTankList* list = List(listKind);
    if (!list || channel < 0 || channel >= list->GetSize())
        return nullptr;
    return list->GetObjectAt(channel);
}

int CProfileTanks::HistoryStepCount(CKivDocBase& document)
{
    auto* project = dynamic_cast<CKIV5980Doc*>(&document);
    // A last index of 9 means 10 steps, and -1 means none.
    return project ? project->GetHistory().GetLastIndex() + 1 : 0;
}
