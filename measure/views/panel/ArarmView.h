#pragma once

// The list of the alarm window: the channels of the measured project that
// are in alarm, with their value, kind and the time the alarm began,
// rebuilt after every poll; the highest alarm raises the application's
// alarm sound.

#include "grid/model/GridStyle.h"
#include "grid/views/SpredView.h"
#include "measure/model/poll/AlarmList.h"

class CKIV5980Doc;

class CArarmView : public CZELSpredView {
    FW_DECLARE_DYNAMIC(CArarmView)
public:
    static constexpr int kMinRows = 5;
    static constexpr int32_t kRowHeight = 18;
    static constexpr int32_t kWidths[] = {30, 70, 70, 70, 120};

    CArarmView();
    ~CArarmView() override;

    void OnInitialUpdate() override;
    // Resets every alarm of the document it had, then keeps `doc`.
    void SetDocument(CKIV5980Doc* doc);
    CKIV5980Doc* GetProject() const { return m_doc; }
    // Rebuilds the rows; with `sound` the highest alarm raises the sound.
    void UpdateAlarms(bool sound);
    // Clears the latched alarms of the listed channels and the list.
    void ResetAlarms();
    // The reset-all command: also shrinks the list to its first rows.
    void OnResetAll();
    const CAlarmList& List() const { return m_list; }

    bool GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display) override;
    bool GetSheetText(fw::CString& text, int32_t col, int32_t row, int display) override;

private:
    void ShowRows(int rows);

    CZELGridStyle m_style;
    CAlarmList m_list;
    CKIV5980Doc* m_doc = nullptr;
};
