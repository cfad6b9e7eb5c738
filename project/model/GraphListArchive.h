#pragma once

// The charting engine's reader and writer of a document's time list graph,
// when the program has one (IGraphListArchive in DataHeaderReader.h).

class IGraphListArchive;

// Null where no charting engine is installed.
IGraphListArchive* GraphListArchive();
