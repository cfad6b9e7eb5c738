#pragma once

// The program's readying of table faces: each face measures a text of
// every script the tables show, as the display context measures a cell's
// text, so that the face, the faces standing in for its missing scripts
// and their glyphs' shapers are loaded in the calling thread.

#include "grid/model/TableFaces.h"

class CDisplayTableFaces final : public ITableFaces {
public:
    void Ready(std::span<const fw::LOGFONT> faces) override;
};
