#include "tests/road/PanelRoadSteps.h"

#include "common/tank/UseTankList.h"
#include "data/model/KivDataDoc.h"
#include "framework/ui/MDIFrameWnd.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "measure/views/panel/MeasureCommands.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "tests/road/RoadDriver.h"

#include <filesystem>

namespace road {

CKeisokuPanelWnd* Panel()
{
    CMeasureCommands* commands = MeasureCommands();
    return commands ? commands->Panel() : nullptr;
}

CKIV5980Doc* ActiveProject()
{
    fw::CMDIChildWnd* child = ActiveChild();
    return dynamic_cast<CKIV5980Doc*>(child ? child->GetActiveDocument() : nullptr);
}

bool PanelOpen()
{
    return OnGui([] { return Panel() != nullptr; });
}

bool ShortRecord(int samples)
{
    return OnGui([samples] {
        CKIV5980Doc* doc = ActiveProject();
        if (!doc)
            return false;
        CADSetPrf ad = doc->GetBoxArray().GetADSet();
        ad.m_dClk = 10.0;
        ad.m_nNum = samples;
        ad.m_nPreNum = 0;
        ad.m_nUnit = CADSetPrf::unitS;
        return doc->GetBoxArray().ApplyAdSetting(ad);
    });
}

std::pair<int, int> LastRecordCounts(int samples)
{
    return OnGui([samples] {
        std::pair<int, int> found{-1, 0};
        CKeisokuPanelWnd* panel = Panel();
        if (!panel)
            return found;
        CKIV5980Doc& doc = panel->Document();
        const fw::CString name = doc.GetHistory().GetDataFileName(doc.GetHistory().GetLastIndex());
        CKivDataDoc data;
        if (name.IsEmpty() ||
            !data.OnOpenDocument(fw::CString(
                (std::filesystem::path(doc.GetDataFolder().str()) / name.str() / (name.str() + ".kivd")).string())))
            return found;
        found.first = data.GetAdSet().m_nNum;
        CUseTankList& used = data.GetUseTanks();
        for (int c = 0; c < used.GetSize(); ++c)
            if (CDataTankObject* tank = used.GetObjectAt(c); tank && tank->GetDataCount() == samples)
                ++found.second;
            else if (tank)
                found.second = -1000;
        return found;
    });
}

} // namespace road
