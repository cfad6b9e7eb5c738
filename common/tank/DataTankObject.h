#pragma once

// The base of every data tank: one typed column of values (a measured or
// calculated channel, a time axis, a settings column). It holds what all
// tanks share (header, optional scale record, reference count, range-message
// switch) and defines, as virtual operations, everything the rest of the
// program does with values by index without knowing the tank's class.
//
// Operations that touch values (GetValue, GetValueText, GetDataBuffer,
// CreatePoter ...) are not const: the cache tanks load a window of their
// file to answer them.

#include "common/base/ValueFormat.h"
#include "framework/core/CString.h"
#include "framework/core/Object.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace fw {
class CArchive;
}

class CValueSummary;
class CZELDataPoter;

// Data type codes of the header.
enum : int16_t {
    kTankTypeLong = 0,    // signed 32-bit
    kTankTypeUnLong = 1,  // unsigned 32-bit
    kTankTypeFloat = 2,
    kTankTypeShort = 3,   // signed 16-bit
    kTankTypeBool = 4,    // 32-bit 0 or 1
    kTankTypeText = 5,
    kTankTypeText2 = 6,   // text, copied like 5
    kTankTypeTime = 7,    // start + index * step, nothing stored
    kTankTypeDouble = 8,  // double and date tanks
};

// The tanks' names for the two general display codes.
inline constexpr int16_t kFormatGeneral = kFormatNone;          // "%g"
inline constexpr int16_t kFormatFullPrecision = kFormatGeneral18; // 18 significant digits

// The kind that marks a measuring channel that is switched off.
inline constexpr int32_t kTankKindChannelOff = -1000;

// Prompts of the range messages (a lower and an upper bound as %1 and %2).
inline constexpr unsigned kIdpIntRange = 61714;
inline constexpr unsigned kIdpRealRange = 61715;

struct tDataTankHeader {
    int16_t dataType = 0;
    int16_t format = 0;
    int16_t tag = 0;
    fw::CString name;
    int32_t kind = 0;
    int32_t count = 0;
};

// A maximum, minimum or average that is not set is HUGE_VAL.
struct tDataTankScale {
    double max = HUGE_VAL;
    double min = HUGE_VAL;
    double average = HUGE_VAL;
    fw::CString unit;
};

class CDataTankObject : public fw::CObject {
    FW_DECLARE_SERIAL(CDataTankObject)
public:
    CDataTankObject();
    ~CDataTankObject() override;
    CDataTankObject(const CDataTankObject&) = delete;
    CDataTankObject& operator=(const CDataTankObject&) = delete;

    // Base part of the archive form; derived classes append theirs.
    void Serialize(fw::CArchive& ar) override;

    // A new tank of the same class (through the run-time class); caller owns it.
    virtual CDataTankObject* CreateEmpty() const;
    // Construction values without deleting anything; only for a fresh object.
    virtual void InitMembers();
    virtual void SetReportRangeErrors(bool on);

    // A tank starts with one reference, its creator's. Release answers true
    // when the last one went; the caller then deletes the tank.
    virtual void AddRef();
    virtual bool Release();
    virtual int GetRefCount() const;

    // A new header (empty name, tag and kind 0) and no values; a new scale
    // record when withScale is set, else an existing one stays with its unit.
    virtual void Init(int16_t dataType, int16_t format, bool withScale);
    virtual void InitDefault(bool withScale);
    virtual void Clear();
    // Hold at least / exactly n values; new values get the fill marker when
    // fill is set. The base holds no values and answers false.
    virtual bool Grow(int n, bool fill);
    virtual bool SetSize(int n, bool fill);

    virtual void SetDataType(int16_t type);
    virtual int16_t GetDataType() const;
    virtual void SetFormat(int16_t format);
    virtual int16_t GetFormat() const;
    virtual void SetTag(int16_t tag);
    virtual int16_t GetTag() const;
    virtual int32_t GetKind() const;
    virtual void SetKind(int32_t kind);

    // The first element of the value array; nullptr when the tank has none.
    virtual void* GetDataBuffer();
    // An accessor for `count` values from `start` (negative: to the end);
    // nullptr for an empty range or a tank without accessors. Caller owns it.
    // The tank must not change size while the accessor lives.
    virtual CZELDataPoter* CreatePoter(int start, int count);
    // The same for a reader that goes through the values once in order and
    // may pass over most of them (a graph's line): a tank that keeps its
    // values in a file reads only what the reader comes to.
    virtual CZELDataPoter* CreateReadingPoter(int start, int count) { return CreatePoter(start, count); }
    // Called by an accessor of this tank when it is destroyed.
    virtual void EndAccess();
    // Readers on other threads, each through a cursor of its own made on
    // the calling thread, while the tank does not change: true where its
    // cursors may read so from now until EndSharedReads, false (nothing
    // to end) where they must not (they compute their values, or share a
    // window of them).
    virtual bool BeginSharedReads() { return false; }
    virtual void EndSharedReads() {}
    // The maximum, minimum and average of all values, as GetTankMaxMinAverage
    // gives them from index 0 (false, average HUGE_VAL, when no value is
    // valid), in one pass that also builds the value summary when none has
    // been begun, so that a first drawing finds it ready. On up to
    // `threads` threads where the tank can share the pass among them; 0
    // leaves it to the tank (a time axis takes every core, values one).
    virtual bool ReadStatistics(double& max, double& min, double& average, unsigned threads = 0);
    // ReadStatistics' answer (in `found`) when the tank kept it as its
    // values went in, so that nothing is read; false when it kept none.
    virtual bool KeptStatistics(double& max, double& min, double& average, bool& found);
    // Whether the values are a time axis worked out from a step: their
    // average is a sum as long as the record, which it spreads over
    // threads of its own.
    virtual bool IsTimeAxis() const;

    virtual void SetDataCount(int count);
    virtual int GetDataCount() const;
    virtual void SetName(const fw::CString& name);
    virtual fw::CString GetName() const;

    virtual void UpdateMax(double x);
    virtual void SetMax(double x);
    virtual double GetMax() const;
    virtual void UpdateMin(double x);
    virtual void SetMin(double x);
    virtual double GetMin() const;
    virtual void SetFiniteAverage(double x);
    virtual void SetAverage(double x);
    virtual double GetAverage() const;
    virtual void SetUnit(const fw::CString& unit);
    virtual fw::CString GetUnit() const;

    // The scale values as text: the tank's format, or the class's
    // unformatted code when useFormat is false.
    virtual void GetMaxText(fw::CString& out, bool useFormat) const;
    virtual void GetMinText(fw::CString& out, bool useFormat) const;
    virtual void GetAverageText(fw::CString& out, bool useFormat) const;

    virtual bool CopyHeaderTo(CDataTankObject* other) const;
    // Widens other's maximum and minimum to include this tank's.
    virtual bool CopyScaleTo(CDataTankObject* other) const;

    virtual bool SetValueText(int index, const fw::CString& text);
    // Whether SetValueText reads the text as a value, an empty text as an
    // empty value; a text that is no value is stored as nothing.
    virtual bool ReadsAsValue(const fw::CString& text) const;
    // Empty text for an empty value.
    virtual void GetValueText(int index, fw::CString& out, bool useFormat);
    // The formatted text of one value as a list reads it cell by cell; a
    // tank that reads through a window keeps its neighbours in it.
    virtual void GetListValueText(int index, fw::CString& out);
    virtual bool SetValue(int index, double value);
    virtual double GetValue(int index);
    // The existing values of [start, start + count) get the fill marker.
    virtual bool FillRange(int start, int count);

    virtual bool HasHeader() const;
    virtual bool IsNamed() const;
    virtual bool HasValues() const;
    virtual bool HasScale() const;
    virtual bool HasNameText() const;

    // Whether a value fits the tank's value type; shows the range message
    // when it does not and the switch is on.
    virtual bool CheckValue(double x) const;
    // The pattern prints the bounds ("%ld", "%lu"); 32-bit values as the
    // files hold them, so "%lu" of -1 reads 4294967295.
    virtual void ReportIntRange(int32_t low, int32_t high, const char* pattern, unsigned messageId) const;
    virtual void ReportRealRange(double low, double high, int precision, unsigned messageId) const;

    virtual bool CopyRange(int srcStart, int count, CDataTankObject* src, int dstStart);
    virtual void ClearRange(int start, int count);
    // Cuts the tank to n values, or to fewer when its values end earlier.
    virtual bool TrimSize(int n);
    // The last index whose text is not empty; -1 when none.
    virtual int GetLastFilledIndex();
    // How many values, from the first, can be read where they are kept:
    // fewer than the tank holds only where their file was cut under it.
    virtual int GetReadableCount() { return GetDataCount(); }

    // --- not virtual ---------------------------------------------------------
    bool GetReportRangeErrors() const { return m_reportRangeErrors; }
    const tDataTankHeader* Header() const { return m_header.get(); }
    const tDataTankScale* Scale() const { return m_scale.get(); }

    // Lists tell a tank read by this call of ReadObject from one the archive
    // handed back as read before (a second slot of a shared tank): every tank
    // that loads takes a stamp from this counter.
    static uint64_t LoadStampNow();
    uint64_t GetLoadStamp() const { return m_loadStamp; }

    // The block extremes of the values from index 0 (through CreatePoter),
    // brought up to the values the tank holds now: the first call reads
    // every value, later ones only what was appended or changed since.
    // nullptr for a class that does not report its writes.
    const CValueSummary* GetValueSummary();
    // The summary as it stands, nothing read to bring it up (it covers the
    // values from index 0 that it has seen and no change has undone since);
    // nullptr when none was begun.
    const CValueSummary* KeptSummary() const { return m_summary.get(); }

protected:
    // The unformatted display code of the base.
    virtual int16_t GetUnformattedCode() const;
    void FormatScaleValue(double x, fw::CString& out, bool useFormat) const;
    // Whether every write of this class's values goes through
    // NoteValuesChanged, so that a summary can be kept.
    virtual bool ReportsValueChanges() const { return false; }
    // The values from `index` on may no longer be what was summarised.
    void NoteValuesChanged(int64_t index);
    // The summary for a pass over `count` values from index 0 to build: an
    // empty one; nullptr when the class keeps none or one is begun already.
    CValueSummary* SummaryToFill(int64_t count);

    bool m_reportRangeErrors = false;
    std::unique_ptr<tDataTankHeader> m_header;
    std::unique_ptr<tDataTankScale> m_scale;
    int16_t m_refCount = 1;

private:
    uint64_t m_loadStamp = 0;
    std::unique_ptr<CValueSummary> m_summary;
};

// Drops one reference and deletes the tank when it was the last; null is ignored.
void ReleaseTank(CDataTankObject* tank);
