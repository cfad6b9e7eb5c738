#pragma once

// The measuring system as a measurement-data document keeps it: the boxes
// with their channel attribute tables, the channel tanks, the GPS and CAN
// tanks, each channel's source code and the recording's markers. The
// channel values do not travel in the document's own archive but in one
// file per channel beside it; a save stages those files and the document
// commits them only once the whole save succeeded.

#include "common/calc/GpsCanTankLists.h"
#include "common/calc/KivSPTankData.h"
#include "common/tank/DataBoxArray.h"
#include "framework/core/FileSetCommit.h"
#include "framework/core/ParallelRun.h"
#include "instrument/system/MarkerList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CMMAHeader;
class CBoxArray;
class CCashCalcuDataTank;

class CKivDataBoxArray : public CDataBoxArray {
public:
    static constexpr int kMaxFileChannel = 320;

    CKivDataBoxArray();
    ~CKivDataBoxArray() override;

    // Boxes, channel tanks, the per-channel files, "<GPSDATA>", "<MARKER>".
    void Serialize(fw::CArchive& ar) override;
    // Name (1), unit (13) and format (14) also change the channel's tank.
    bool SetChannelText(int channel, int column, const fw::CString& text) override;
    bool SetChannelValue(int channel, int column, double value) override;

    // The boxes, channel table, tanks, marks, GPS and CAN tanks of the
    // project's measuring system; false (reported) after an error.
    bool BuildFromProject(CBoxArray& system);

    void WriteChannelLists(fw::CArchive& ar);
    // Without a header record the lists are only read past.
    void ReadChannelLists(fw::CArchive& ar, CMMAHeader* header);
    // Saving writes a staged file of the save's file set (committed with
    // the document by CommitSave); loading reads `path`. A file that cannot
    // be opened throws a file exception.
    void SaveOrLoadChannelFile(fw::CArchive& ar, const fw::CString& path, CDataTankObject* tank);
    // The pair found from `start` on, answered as the index where the walk
    // stopped; the channel count (and at least one -1) when none.
    int FindGpsPositionChannels(int start, bool raw, int& longitude, int& latitude) const;

    // A save of the document `documentName` into `folder`: the document
    // and the channel files stored from now on are replaced together by
    // CommitSave, which also removes the channel files of the document's
    // previous save (or load) in that folder that the new one lacks.
    void StartSave(const fw::CString& folder, const fw::CString& documentName);
    // Where to write the document itself; with `replace` off the commit
    // refuses an existing name.
    fw::CString StageDocument(bool replace);
    fw::fs::CFileSetCommit::Result CommitSave();
    // Removes the staged files of a save that failed.
    void DiscardSave();
    // Finishes a save into `folder` that a killed process left half done
    // and removes what staged files and older leftovers remain.
    static void TidyFolder(const fw::CString& folder);
    // The message naming the channel files read since the last call that
    // held fewer values than the document (padded with empty values);
    // empty when there were none.
    fw::CString TakeShortFilesReport();
    // The message naming the channels of the last save whose values were
    // cut short under the document (saved as empty values from where the
    // cut began); empty when there were none.
    fw::CString TakeCutOnSaveReport();

    // The file name of channel index i in its list ("CH", "NO", "GPS",
    // "CAN"); empty when the index gets no file.
    static fw::CString ChannelFileName(int index);

    int GetChannelCount() const { return GetRowMap().GetSize(); }
    CKivSPTankData& GetTankList() { return m_tanks; }
    CGpsDataTankList& GetGpsTanks() { return m_gpsTanks; }
    CCanDataTankList& GetCanTanks() { return m_canTanks; }
    std::vector<int16_t>& GetSourceCodes() { return m_sourceCodes; }
    CMarkerList& GetMarkers() { return m_markers; }
    void SetCompressFiles(bool on) { m_bCompress = on; }
    // How many threads read or write the channel files of a load or a save
    // and scan their values: 0 (the default) one per core, 1 one after
    // another.
    void SetFileThreads(unsigned threads) { m_fileThreads = threads; }
    unsigned GetFileThreads() const { return m_fileThreads == 0 ? fw::CoreCount() : m_fileThreads; }
    // The folder of the channel files; the archive's file when empty.
    void SetFolder(const fw::CString& folder) { m_folder = folder; }
    // Deletes the marks `keep` refuses; the others stay in their order.
    void KeepMarkers(const std::function<bool(const CMarkerObj&)>& keep);
    // The marks alone, in their archive form (an undo record keeps them).
    void SerializeMarkerList(fw::CArchive& ar) { SerializeMarkers(ar); }

private:
    void SerializeChannelFiles(fw::CArchive& ar, const fw::CString& folder);
    // The staged files of the save, one per tank, written side by side
    // unless a tank is listed twice.
    void SaveChannelFiles(fw::CArchive& ar, const std::vector<std::pair<fw::CString, CDataTankObject*>>& files);
    // Writes the tank's values to `staged`, the save's file for `path`;
    // touches nothing else of this object.
    static void WriteChannelFile(fw::CArchive& ar, const fw::CString& staged, const fw::CString& path,
                                 CCashCalcuDataTank* cached, bool compress);
    void NoteCutOnSave(const fw::CString& path, CCashCalcuDataTank* cached);
    // Threads for `files` (a path and a tank each): one when a tank is
    // listed twice, as its file then must be the last one of them.
    unsigned ThreadsFor(const std::vector<std::pair<fw::CString, CDataTankObject*>>& files) const;
    // Fills the tank from its file; touches nothing else of this object, so
    // that files are read side by side. Answers the count the tank named
    // before.
    int ReadChannelFile(fw::CArchive& ar, const fw::CString& path, CCashCalcuDataTank* cached);
    void NoteChannelFileRead(const fw::CString& path, CCashCalcuDataTank* cached, int expected);
    void SerializeGpsCan(fw::CArchive& ar, const fw::CString& folder);
    void SerializeSourceCodes(fw::CArchive& ar);
    void SerializeMarkers(fw::CArchive& ar);
    fw::CString FolderFor(fw::CArchive& ar) const;
    void WriteList(fw::CArchive& ar, int first, int last, bool typeLetter);
    // Rows that no channel file holds are a damaged claim: the document
    // and its tanks keep the rows its files hold.
    // A tank that cannot be cut is damage of `ar`'s file.
    void BoundRowsToTheFiles(fw::CArchive& ar);
    // Pads the files read shorter than their tanks, up to `limit` values.
    void PadShortFiles(int limit);
    void ReadList(fw::CArchive& ar, CMMAHeader* header, bool first);
    // The channel lists of the header name the input channels and every
    // channel that has a tank; the lists read after them must hold the
    // same, or the file is damaged (a count read out of step can still
    // parse, as a document of no channels or of hundreds of empty ones).
    void CheckChannelsAsListed(fw::CArchive& ar);

    CKivSPTankData m_tanks;
    CGpsDataTankList m_gpsTanks;
    CCanDataTankList m_canTanks;
    std::vector<int16_t> m_sourceCodes;
    CMarkerList m_markers;
    // The save in progress, and the channel files of the last save or load.
    std::unique_ptr<fw::fs::CFileSetCommit> m_save;
    fw::CString m_saveDocument;
    fw::CString m_filesFolder;
    std::vector<fw::CString> m_fileNames;
    fw::CString m_folder;
    std::vector<fw::CString> m_shortFiles;
    std::vector<fw::CString> m_cutOnSave;
    // Files of the list being read that held fewer values than their tank
    // names, padded once the list's files are read; and the most values a
    // file of that list held.
    struct ShortFile {
        CDataTankObject* tank;
        int expected;
        fw::CString name;
    };
    std::vector<ShortFile> m_pendingShort;
    int m_longestFile = 0;
    // What the header's channel lists named: the input channel count and
    // the indexes with a tank; unset until a header is read.
    int m_listedChannels = -1;
    std::vector<int> m_listedIndexes;
    bool m_bCompress = false;
    unsigned m_fileThreads = 0;
};
