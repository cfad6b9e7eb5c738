#pragma once

// The charting engine's time list graph behind a document's IGraphTimeList,
// for the views. A list made without the engine has none.

class CGraphTimeListObj;
class CKivDocBase;
class IGraphTimeList;

// The document's time list graph, or null.
CGraphTimeListObj* DataTimeListGraph(CKivDocBase& doc);
// The time list graph behind `list`, or null.
CGraphTimeListObj* TimeListGraphOf(IGraphTimeList& list);
