/*
 * Finds the files that belong to single ports of a box and offers them as the items of a transfer,
 * from unit memory in one class and from a PC folder in the other. Prepare takes the first
 * matching port and NextItem the following ones, until FindPort returns -1. From Prepare on, m_box
 * holds the port index, and the box itself is kept in m_meterBox.
 */
#include "measure/model/UnitPortItems.h"

#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "instrument/Kiv406ErrStr.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "measure/model/DataStream.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr int kCanUnitType = 8;

bool IsFile(const fw::CString& path)
{
    // With the error code a missing or unreadable path gives false instead of an exception.
    std::error_code error;
    return std::filesystem::is_regular_file(path.c_str(), error);
}

} // namespace

// ------------------------------------------------------------ unit memory

CUnitPortMemoryItems::CUnitPortMemoryItems(ITransferContext& context, const char* extension, const char* caption)
    : CUnitPortStreamUpdate(context), m_extension(extension), m_caption(caption)
{
}

bool CUnitPortMemoryItems::FindMemoryFile(int port)
{
    // Built from the saved base name, as m_name is overwritten at each try: base REC gives REC_01
    // for port 0 and REC_02 for port 1, not REC_01_02.
    m_file.m_name = fw::Format("%s_%02d", m_baseName.c_str(), port + 1);
    try {
        m_file.m_dataSize = QueryMemoryFileSize(UnitMeter(), m_file.m_name.c_str(), m_extension);
    } catch (const std::exception&) {
        // A failed size query counts as no file, so the search goes on with the next port.
        return false;
    }
    return m_file.m_dataSize > 0;
}

// On a hit m_file already holds the name and size of that port's file, which the caption and the
// read command rely on.
int CUnitPortMemoryItems::FindPort(int first)
{
    for (int p = std::max(first, 0); p < CBoxPropaty::kUnitPorts; ++p) {
        if (m_file.m_unitTypes.GetAt(p) == kCanUnitType && FindMemoryFile(p))
            return p;
    }
    return -1;
}

bool CUnitPortMemoryItems::Prepare()
{
    // Both values must be saved before the search changes m_name and the port replaces m_box.
    m_meterBox = m_box;
    m_baseName = m_file.m_name;
    const int port = FindPort(0);
    if (port < 0 || !CreateTempFile() || !TakePort(port))
        return false;
    m_box = port;
    return OpenItem();
}

bool CUnitPortMemoryItems::NextItem()
{
    const int port = FindPort(m_box + 1);
    if (port < 0 || !TakePort(port))
        return false;
    m_box = port;
    return OpenItem();
}

void CUnitPortMemoryItems::GetCaption(fw::CString& text) const
{
    text = UpdatingText(fw::fs::FileNameOf(m_file.m_name) + m_caption);
}

bool CUnitPortMemoryItems::ReadFromStart(const std::function<void(CKivMeter&)>& read)
{
    CKivMeter& meter = UnitMeter();
    for (;;) {
        try {
            // Each attempt starts over: the temporary file is rewound and leftover input dropped,
            // so nothing of a broken attempt mixes with the new data.
            RewindTempFile();
            DropStaleInput(meter);
            meter.SendDataFileCommand(m_file.m_name.c_str(), m_extension);
            read(meter);
            return true;
        } catch (const fw::CFileException& e) {
            // A file error is reported and not retried; other errors may repeat the read if the
            // user agrees. This handler has to stand before the general one to be reached.
            m_context.ReportException(e);
            return false;
        } catch (const std::exception& e) {
            CKiv406ErrStr texts;
            if (!m_askOnError || !m_context.AskContinue(texts.GetExceptionText(e)))
                return false;
        }
    }
}

// -------------------------------------------------------------- PC folder

CUnitPortFolderItems::CUnitPortFolderItems(ITransferContext& context, const char* extension)
    : CGetFileUpdate(context), m_extension(extension)
{
}

fw::CString CUnitPortFolderItems::PortFile(int port) const
{
    // The name is built without changing m_file, so no base name has to be saved here, and port 2
    // gives the ending _03.
    return FindRecordedFile(fw::Format("%s_%02d", m_file.m_name.c_str(), port + 1), m_extension);
}

int CUnitPortFolderItems::FindPort(int first) const
{
    for (int p = std::max(first, 0); p < CBoxPropaty::kUnitPorts; ++p) {
        if (m_file.m_unitTypes.GetAt(p) == kCanUnitType && IsFile(PortFile(p)))
            return p;
    }
    return -1;
}

bool CUnitPortFolderItems::Prepare()
{
    m_meterBox = m_box;
    const int port = FindPort(0);
    if (port < 0 || !TakePort(port))
        return false;
    m_box = port;
    return OpenItem();
}

bool CUnitPortFolderItems::NextItem()
{
    // The search resumes behind the current port, so no port is taken twice.
    const int port = FindPort(m_box + 1);
    if (port < 0 || !TakePort(port))
        return false;
    m_box = port;
    return OpenItem();
}

void CUnitPortFolderItems::GetCaption(fw::CString& text) const
{
    text = UpdatingText(fw::Format("%s_%02d", fw::fs::FileNameOf(m_file.m_name).c_str(), m_box + 1) + m_extension);
}
