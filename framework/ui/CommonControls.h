#pragma once

// The smaller common controls: progress bar, spin button and slider, with
// the calls the program makes of them.

#include "framework/ui/Controls.h"

class QProgressBar;
class QSlider;
class QSpinBox;

namespace fw {

class CProgressCtrl : public CControl {
    FW_DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl();
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);  // the previous position
    int GetPos() const;
    int SetStep(int step);
    int StepIt();  // the previous position; wraps to the start at the end
    QProgressBar* Bar() const;

private:
    int m_step = 10;
};

class CSpinButtonCtrl : public CControl {
    FW_DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl();
    void SetRange32(int lower, int upper);
    int SetPos32(int pos);
    int GetPos32() const;
    QSpinBox* Spin() const;
};

class CSliderCtrl : public CControl {
    FW_DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl();
    void SetRange(int min, int max, bool redraw = false);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int pos);
    int GetPos() const;
    void SetTicFreq(int freq);
    void SetPageSize(int size);
    QSlider* Slider() const;
};

} // namespace fw
