/*
 * Wraps Qt's progress bar, spin box and slider in control classes. Each constructor creates the
 * widget and hands it to Attach; the accessors cast Widget() back to that type, and the other
 * methods forward to it without a null check, so they need an attached widget. Only the spin box
 * connects a signal to Notify.
 */
#include "framework/ui/CommonControls.h"

#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>

namespace fw {

FW_IMPLEMENT_DYNAMIC(CProgressCtrl, CControl)
FW_IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CControl)
FW_IMPLEMENT_DYNAMIC(CSliderCtrl, CControl)

// --- CProgressCtrl -----------------------------------------------------------------

CProgressCtrl::CProgressCtrl()
{
    auto* bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    Attach(bar);
}

QProgressBar* CProgressCtrl::Bar() const { return static_cast<QProgressBar*>(Widget()); }

void CProgressCtrl::SetRange32(int lower, int upper)
{
    // Qt resets the bar if its value falls outside the new range; GetPos then reports the lower
    // bound.
    Bar()->setRange(lower, upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    lower = Bar()->minimum();
    upper = Bar()->maximum();
}

int CProgressCtrl::SetPos(int pos)
{
    const int old = GetPos();
    // QProgressBar ignores a value outside its range, so without the clamp 150 in a range of 0 to
    // 100 would leave the bar where it was.
    Bar()->setValue(std::clamp(pos, Bar()->minimum(), Bar()->maximum()));
    return old;
}

int CProgressCtrl::GetPos() const
{
    const int v = Bar()->value();
    return v < Bar()->minimum() ? Bar()->minimum() : v;  // a fresh bar reports -1 in Qt
}

int CProgressCtrl::SetStep(int step)
{
    const int old = m_step;
    m_step = step;
    return old;
}

int CProgressCtrl::StepIt()
{
    const int old = GetPos();
    int next = old + m_step;
    // The overshoot carries over: in 0 to 100 with step 10, 95 goes to 105 and wraps to 5. Landing
    // exactly on 100 does not wrap.
    if (next > Bar()->maximum())
        next = Bar()->minimum() + (next - Bar()->maximum());
    Bar()->setValue(next);
    return old;
}

// --- CSpinButtonCtrl -----------------------------------------------------------------

CSpinButtonCtrl::CSpinButtonCtrl()
{
    auto* spin = new QSpinBox;
    Attach(spin);
    QObject::connect(spin, &QSpinBox::valueChanged, [this] { Notify(EN_CHANGE); });
}

QSpinBox* CSpinButtonCtrl::Spin() const { return static_cast<QSpinBox*>(Widget()); }

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    // The original allowed an upper bound below the lower one (reversed
    // arrows); the box keeps the span.
    Spin()->setRange(std::min(lower, upper), std::max(lower, upper));
}

int CSpinButtonCtrl::SetPos32(int pos)
{
    const int old = GetPos32();
    // Qt limits the value to the range and emits valueChanged if it differs, so a call from the
    // program also sends EN_CHANGE.
    Spin()->setValue(pos);
    return old;
}

int CSpinButtonCtrl::GetPos32() const
{
    return Spin()->value();
}

// --- CSliderCtrl -------------------------------------------------------------------------

CSliderCtrl::CSliderCtrl()
{
    auto* slider = new QSlider(Qt::Horizontal);
    Attach(slider);
}

QSlider* CSliderCtrl::Slider() const { return static_cast<QSlider*>(Widget()); }

void CSliderCtrl::SetRange(int min, int max, bool) { Slider()->setRange(min, max); }
int CSliderCtrl::GetRangeMin() const { return Slider()->minimum(); }
int CSliderCtrl::GetRangeMax() const { return Slider()->maximum(); }
void CSliderCtrl::SetPos(int pos) { Slider()->setValue(pos); }
int CSliderCtrl::GetPos() const { return Slider()->value(); }
void CSliderCtrl::SetTicFreq(int freq)
{
    Slider()->setTickInterval(freq);
    // A slider draws no ticks by default, so the interval alone would show nothing.
    Slider()->setTickPosition(QSlider::TicksBelow);
}
void CSliderCtrl::SetPageSize(int size) { Slider()->setPageStep(size); }

} // namespace fw
