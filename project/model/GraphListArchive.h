#pragma once

// The charting engine's reader and writer of a document's time list graph
// (IGraphListArchive in DataHeaderReader.h).

class IGraphListArchive;

IGraphListArchive& GraphListArchive();
