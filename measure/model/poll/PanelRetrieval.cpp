/*
 * Picks the transfer object by mode, with any mode other than 0 and 3 falling to CGetCFUpdate,
 * then gives it the file lists, prepares it and runs it through the units.
 */
#include "measure/model/poll/PanelRetrieval.h"

#include "framework/core/Services.h"
#include "measure/model/CFMeterUpdate.h"
#include "measure/model/GetCFUpdate.h"
#include "measure/model/TransferRun.h"

#include <memory>

int RunPanelRetrieval(ITransferContext& host, CBoxArray::FileVectors& lists, int mode)
{
    std::unique_ptr<CCFUpdate> transfer;
    if (mode == 0)
        transfer = std::make_unique<CCFMeterUpdate>(host);
    else if (mode == 3)
        transfer = std::make_unique<CGetCFFileUpdate>(host);
    else
        transfer = std::make_unique<CGetCFUpdate>(host);
    transfer->SetFileLists(&lists);
    // A refused Prepare and an unfinished run both come back as IDCANCEL.
    if (!transfer->Prepare())
        return fw::IDCANCEL;
    CTransferRun run(host);
    return run.RunThroughUnits(*transfer) == CTransferRun::kCompleted ? fw::IDOK : fw::IDCANCEL;
}
