#pragma once

// What graph pages ask of the application: its print options, its batch
// print list, the default frame style of new objects, the open graph pages
// and a new empty one. The program installs its implementation at start-up;
// a page that asks before then is a fault, and says so.

#include "docbase/graphpage/DrawObjPrf.h"
#include "graphdoc/model/PrintJobList.h"

#include <vector>

class CGraphViewDoc;
class CKivDocBase;

class IGraphPageHost {
public:
    virtual ~IGraphPageHost() = default;
    // "用紙サイズで印刷": pages print at paper size, else tiled.
    virtual bool PrintAtPaperSize() = 0;
    virtual void SetPrintAtPaperSize(bool on) = 0;
    virtual CPrintJobList& PrintJobs() = 0;
    virtual CDrawObjPrf& DefaultFrameStyle() = 0;
    // The open graph pages in the order of their template.
    virtual std::vector<CGraphViewDoc*> OpenGraphPages() = 0;
    // A new empty page with its window; null when none could be made.
    virtual CGraphViewDoc* OpenNewGraphPage() = 0;
    // The main window takes no input while a batch prints.
    virtual void EnableMainWindow(bool enable) = 0;
    // The open instrument documents of template `templateId` (129 project,
    // 130 measurement data, 132 frequency data); false when the program has
    // no such template.
    virtual bool DocumentsOfTemplate(unsigned templateId, std::vector<CKivDocBase*>& out) = 0;
};

// The installed host; throws std::logic_error when none is.
IGraphPageHost& GraphPageHost();
