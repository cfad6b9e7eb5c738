#include "project/views/pages/HistoryPageServices.h"

#include "framework/core/ServiceSlot.h"

namespace {

class CNoHistoryPageServices final : public IHistoryPageServices {
public:
    bool ChooseDataTextOptions(const fw::CString&) override { return false; }
    bool ConvertDataFile(const fw::CString&) override { return false; }
    bool ChooseHistTextOptions(const fw::CString&) override { return false; }
    bool ConvertHistFile(const fw::CString&) override { return false; }
    bool IsFrequencyDataOpen() override { return false; }
};

} // namespace

IHistoryPageServices& HistoryPageServices()
{
    if (IHistoryPageServices* services = fw::Installed<IHistoryPageServices>())
        return *services;
    static CNoHistoryPageServices none;
    return none;
}
