/*
 * Implements the typed value array behind a column. Incoming text or doubles pass CheckValue, are
 * converted to T and stored through SetAt; reading goes back through GetAt. The header's data
 * count and the array size are separate, so growing and shrinking resize the array first and set
 * the count after it. Single values go through the virtual GetAt and SetAt, which lets a tank that
 * holds only a window of its values reuse the same logic. Code that changes the array also calls
 * NoteValuesChanged.
 */
#include "common/tank/DataTank.h"

#include "common/base/ValueFormat.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/AllocLimit.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// x as T: float to nearest, integers truncated toward zero (unsigned through
// a 64-bit integer). The range checks of the leaves keep x in range; the
// clamping only keeps a tank without such a check defined.
template <class T> T ConvertValue(double x)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(x);
    } else {
        // NaN would pass through the clamp below, and casting it to an integer is undefined.
        if (std::isnan(x))
            return T(0);
        if constexpr (std::is_unsigned_v<T>) {
            // The bounds lie just inside the 64-bit range, so the cast below is defined. For
            // uint32_t, -1.0 becomes 4294967295 by wrapping, and values beyond either bound also
            // give the maximum.
            if (x <= -9.2e18 || x >= 9.2e18)
                return std::numeric_limits<T>::max();
            return static_cast<T>(static_cast<int64_t>(x));
        } else {
            // For int16_t, -2.9 gives -2 and 40000.7 gives 32767. The 16-bit and 32-bit limits are
            // exact as doubles, so the clamped value can be cast.
            const double lo = double(std::numeric_limits<T>::lowest());
            const double hi = double(std::numeric_limits<T>::max());
            return static_cast<T>(std::clamp(std::trunc(x), lo, hi));
        }
    }
}

// Pairs a value type with its accessor and cursor classes. The general template has no body, so a
// tank of a type without a specialization does not compile.
template <class T> struct ArrayPoterOf;
template <> struct ArrayPoterOf<float> {
    using Poter = CZELFltDataPoter;
    static const fw::CRuntimeClass* Cursor() { return FW_RUNTIME_CLASS(CZELFloatPtr); }
};
template <> struct ArrayPoterOf<double> {
    using Poter = CZELDblDataPoter;
    static const fw::CRuntimeClass* Cursor() { return FW_RUNTIME_CLASS(CZELDoublePtr); }
};
template <> struct ArrayPoterOf<int16_t> {
    using Poter = CZELShortDataPoter;
    static const fw::CRuntimeClass* Cursor() { return FW_RUNTIME_CLASS(CZELShortPtr); }
};
template <> struct ArrayPoterOf<int32_t> {
    using Poter = CZELLongDataPoter;
    static const fw::CRuntimeClass* Cursor() { return FW_RUNTIME_CLASS(CZELLongPtr); }
};
template <> struct ArrayPoterOf<uint32_t> {
    using Poter = CZELUnLongDataPoter;
    static const fw::CRuntimeClass* Cursor() { return FW_RUNTIME_CLASS(CZELUnLongPtr); }
};

} // namespace

template <class T> CDataTank<T>::CDataTank() = default;
template <class T> CDataTank<T>::~CDataTank() = default;

template <class T> int16_t& CDataTank<T>::UnformattedCode()
{
    // One variable per value type for the whole program: setting it through a 32-bit tank also
    // changes what the on/off tank uses.
    static int16_t code = std::is_same_v<T, double> ? kFormatGeneral18 : kFormatNone;
    return code;
}

template <class T> int16_t CDataTank<T>::GetTypeUnformattedCode() { return UnformattedCode(); }
template <class T> void CDataTank<T>::SetTypeUnformattedCode(int16_t code) { UnformattedCode() = code; }
template <class T> int16_t CDataTank<T>::GetUnformattedCode() const { return UnformattedCode(); }

template <class T> void CDataTank<T>::Serialize(fw::CArchive& ar)
{
    CDataTankObject::Serialize(ar);
    if (ar.IsStoring())
        ar << m_fillMarker << m_emptyMarker;
    else
        ar >> m_fillMarker >> m_emptyMarker;
    SerializeValues(ar);
}

template <class T> void CDataTank<T>::SerializeValues(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(m_values.size());
        if (!m_values.empty())
            fw::SerializeElements(ar, m_values.data(), m_values.size());
        return;
    }
    const uint64_t n = ar.ReadCount(sizeof(T));
    // Indices and the data count are int, so a larger array could not be addressed.
    if (n > uint64_t(std::numeric_limits<int32_t>::max()))
        fw::ThrowArchiveException(fw::CArchiveException::genericException, ar.m_strFileName);
    fw::AllocLimit::Check(n * sizeof(T));
    // Read into a separate vector, so that a failing read leaves the present array as it was.
    std::vector<T> values;
    fw::ReadElements(ar, values, static_cast<size_t>(n));
    m_values = std::move(values);
    NoteValuesChanged(0);
    // The header count and the array are stored apart; a file where they
    // differ is taken by its array, so that no index below the count can
    // reach past the values.
    if (HasHeader() && GetDataCount() != static_cast<int>(m_values.size()))
        SetDataCount(static_cast<int>(m_values.size()));
}

template <class T> void CDataTank<T>::Clear()
{
    CDataTankObject::Clear();
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<T>().swap(m_values);
    NoteValuesChanged(0);
}

// Never shortens: a tank already long enough is left alone and the answer is true. Only n of zero
// or less is refused.
template <class T> bool CDataTank<T>::Grow(int n, bool fill)
{
    if (n <= 0)
        return false;
    const int old = GetDataCount();
    if (old < n) {
        // The array must be resized before FillRange, which stops at its end. The count comes
        // last, so if memory runs out it does not cover values that are not there. Going from 3 to
        // 6 fills indices 3 to 5.
        ResizeArray(n);
        if (fill)
            FillRange(old, n - old);
        SetDataCount(n);
    }
    return true;
}

template <class T> bool CDataTank<T>::SetSize(int n, bool fill)
{
    n = std::max(n, 0);
    // An equal size also goes to Grow, so asking an empty tank for 0 values returns false, while
    // cutting a filled one to 0 returns true.
    if (n >= GetDataCount())
        return Grow(n, fill);
    ResizeArray(n);
    SetDataCount(n);
    return true;
}

template <class T> void* CDataTank<T>::GetDataBuffer()
{
    // The caller may write through it.
    NoteValuesChanged(0);
    // The pointer holds only until the array is resized.
    return m_values.data();
}

template <class T> CZELDataPoter* CDataTank<T>::CreatePoter(int start, int count)
{
    using Traits = ArrayPoterOf<T>;
    return MakeArrayPoter<typename Traits::Poter>(start, count, Traits::Cursor());
}

template <class T> bool CDataTank<T>::ParseValueText(const fw::CString& text, double& out) const
{
    return TextToDouble(text.c_str(), &out);
}

template <class T> void CDataTank<T>::FormatValueText(T value, fw::CString& out, bool useFormat) const
{
    // Each of the five value types converts to double exactly, so no digits are lost before
    // formatting.
    FormatDataValue(static_cast<double>(value), useFormat ? GetFormat() : GetUnformattedCode(), out);
}

template <class T> bool CDataTank<T>::ReadsAsValue(const fw::CString& text) const
{
    double v;
    // Tests only whether the text parses; SetValueText may still refuse the number by its range.
    return text.IsEmpty() || ParseValueText(text, v);
}

template <class T> bool CDataTank<T>::SetValueText(int index, const fw::CString& text)
{
    // Index -1 asks Grow for 0 values and is refused. The column grows before the text is looked
    // at, so it stays longer even when the text is no number or out of range.
    if (!HasHeader() || !Grow(index + 1, true))
        return false;
    if (!text.IsEmpty()) {
        double v;
        if (!ParseValueText(text, v))
            return true; // not a number: nothing stored, not refused
        if (!CheckValue(v))
            return false;
        const T converted = ConvertValue<T>(v);
        if (!SetAt(index, converted))
            return false;
        // The limits follow the stored value: if 2.7 is accepted by an integer tank, they see 2.
        UpdateMax(static_cast<double>(converted));
        UpdateMin(static_cast<double>(converted));
        return true;
    }
    // Only this one value is cut at the end: clearing index 4 of 5 leaves 4 values, even if index
    // 3 is empty too.
    if (!SetAt(index, m_emptyMarker))
        return false;
    // Clearing the last value shortens the column.
    if (index == GetDataCount() - 1)
        SetSize(index, true);
    return true;
}

template <class T> void CDataTank<T>::GetValueText(int index, fw::CString& out, bool useFormat)
{
    out.Empty();
    // An index past the end gives empty text, but a negative one goes on to GetAt, which throws.
    if (index >= GetDataCount() || !HasHeader())
        return;
    T v;
    GetAt(index, v);
    if (v != m_emptyMarker)
        FormatValueText(v, out, useFormat);
}

template <class T> bool CDataTank<T>::SetValue(int index, double value)
{
    // As with text, the column grows before the check, so a refused value can still leave new rows
    // holding the fill marker.
    if (!HasHeader() || !Grow(index + 1, true) || !CheckValue(value))
        return false;
    if (!SetAt(index, ConvertValue<T>(value)))
        return false;
    UpdateMax(value);
    UpdateMin(value);
    return true;
}

template <class T> double CDataTank<T>::GetValue(int index)
{
    if (index >= GetDataCount())
        return static_cast<double>(m_emptyMarker);
    T v;
    GetAt(index, v);
    return static_cast<double>(v);
}

template <class T> bool CDataTank<T>::FillRange(int start, int count)
{
    if (start < 0)
        return false;
    // Added in 64 bits so that start plus count cannot overflow, then cut to the array: start 8
    // and count 5 in 10 values fill indices 8 and 9.
    const int64_t end = std::min<int64_t>(int64_t(start) + std::max(count, 0), int64_t(m_values.size()));
    if (start < end)
        std::fill(m_values.begin() + start, m_values.begin() + end, m_fillMarker);
    NoteValuesChanged(start);
    return true;
}

template <class T> bool CDataTank<T>::CopyRange(int srcStart, int count, CDataTankObject* src, int dstStart)
{
    // Same data type is not enough for a byte copy: the cache date tank
    // carries the float code over doubles.
    if (src && src->GetDataType() == GetDataType() && dynamic_cast<CDataTank<T>*>(src))
        return CopyRawRange(srcStart, count, src, dstStart);
    return CDataTankObject::CopyRange(srcStart, count, src, dstStart);
}

template <class T> bool CDataTank<T>::CopyRawRange(int srcStart, int count, CDataTankObject* src, int dstStart)
{
    auto* typed = dynamic_cast<CDataTank<T>*>(src);
    // Growing comes before the copy because source and target may be one tank: moving 4 of 5
    // values from index 1 to 3 needs 7 places. No fill is asked for, as the copy is to overwrite
    // them.
    if (!typed || count <= 0 || srcStart < 0 || dstStart < 0 || srcStart >= src->GetDataCount() ||
        !HasHeader() || !Grow(count + dstStart, false))
        return false;
    // Taking 5 values from index 8 of a 10-value source copies 2; the target keeps the length it
    // was grown to.
    if (int64_t(srcStart) + count >= src->GetDataCount())
        count = src->GetDataCount() - srcStart;
    if (ValuesInMemory() && typed->ValuesInMemory()) {
        // The header counts may exceed the arrays in a damaged file.
        const int64_t fits = std::min<int64_t>(int64_t(typed->m_values.size()) - srcStart,
                                               int64_t(m_values.size()) - dstStart);
        count = static_cast<int>(std::clamp<int64_t>(count, 0, fits));
        NoteValuesChanged(dstStart);
        if (count > 0)
            std::memmove(m_values.data() + dstStart, typed->m_values.data() + srcStart, size_t(count) * sizeof(T));
        return true;
    }
    auto copyOne = [&](int i) {
        T v;
        typed->GetAt(srcStart + i, v);
        SetAt(dstStart + i, v);
    };
    // Moving up within one tank must start at the back: copying indices 0 to 2 onto 1 to 3 from
    // the front would overwrite index 1 before it is read.
    if (typed == this && dstStart > srcStart) {
        for (int i = count - 1; i >= 0; --i)
            copyOne(i);
    } else {
        for (int i = 0; i < count; ++i)
            copyOne(i);
    }
    return true;
}

template <class T> void CDataTank<T>::SetFillMarker(T marker) { m_fillMarker = marker; }
template <class T> T CDataTank<T>::GetFillMarker() const { return m_fillMarker; }
template <class T> T CDataTank<T>::GetEmptyMarker() const { return m_emptyMarker; }
template <class T> int CDataTank<T>::GetArraySize() { return static_cast<int>(m_values.size()); }

template <class T> bool CDataTank<T>::ResizeArray(int n)
{
    const size_t size = size_t(std::max(n, 0));
    // Only growth is checked against the limit, so shrinking is not refused by it.
    if (size > m_values.size())
        fw::AllocLimit::Check(size * sizeof(T));
    m_values.resize(size);
    NoteValuesChanged(static_cast<int64_t>(size));
    return true;
}

template <class T> bool CDataTank<T>::GetAt(int index, T& out)
{
    // The bound is the array, not the header's data count.
    if (index < 0 || size_t(index) >= m_values.size())
        fw::ThrowInvalidArgException();
    out = m_values[size_t(index)];
    return true;
}

template <class T> bool CDataTank<T>::SetAt(int index, T value)
{
    if (index < 0 || size_t(index) >= m_values.size())
        fw::ThrowInvalidArgException();
    m_values[size_t(index)] = value;
    NoteValuesChanged(index);
    return true;
}

// The header declares these instantiations extern, so the bodies are compiled here. A further
// value type needs a line here, one in the header and an ArrayPoterOf specialization.
template class CDataTank<float>;
template class CDataTank<double>;
template class CDataTank<int16_t>;
template class CDataTank<int32_t>;
template class CDataTank<uint32_t>;
