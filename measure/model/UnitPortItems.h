#pragma once

// CAN and GPS data of a CAN/voice/GPS unit come one file per unit port
// ("<waveform name>_<port 01-10>"), and both kinds walk the ports alike:
// an item is the next port from the current one whose unit is a
// CAN/voice/GPS unit and whose file is there. CUnitPortMemoryItems finds
// the file in the unit's memory and reads its header part through the
// unit; CUnitPortFolderItems finds it in a PC folder. What each kind reads
// from the file is its own (OpenItem and the chunk operations).

#include "measure/model/GetFileUpdate.h"
#include "measure/model/UnitPortStreamUpdate.h"

#include <functional>

class CUnitPortMemoryItems : public CUnitPortStreamUpdate {
public:
    // `extension` as the unit names its files ("can"); `caption` as the
    // progress names them (".CAN").
    CUnitPortMemoryItems(ITransferContext& context, const char* extension, const char* caption);

    bool Prepare() override;
    bool NextItem() override;
    void GetCaption(fw::CString& text) const override;

protected:
    // What the kind takes from the unit in `port` before its item opens;
    // false when it cannot read that port.
    virtual bool TakePort(int port) { return true; }
    // The next port from `first` with a CAN/voice/GPS unit and a file in
    // the unit's memory; -1 when none.
    int FindPort(int first);
    bool FindMemoryFile(int port);
    // Asks the unit for the item's file and runs `read` on what comes back,
    // from the start of the temporary file; a failed exchange is asked
    // about again when the run asks on errors. False when given up.
    bool ReadFromStart(const std::function<void(CKivMeter&)>& read);

private:
    const char* m_extension;
    const char* m_caption;
};

class CUnitPortFolderItems : public CGetFileUpdate {
public:
    // `extension` as the folder names the files (".CAN").
    CUnitPortFolderItems(ITransferContext& context, const char* extension);

    bool Prepare() override;
    bool NextItem() override;
    void GetCaption(fw::CString& text) const override;
    bool HasUnit463() const override { return false; }

protected:
    virtual bool TakePort(int port) { return true; }
    fw::CString PortFile(int port) const;
    int FindPort(int first) const;

    int m_meterBox = 0;

private:
    const char* m_extension;
};
