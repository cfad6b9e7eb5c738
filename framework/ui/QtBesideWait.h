#pragma once

#include "framework/core/BesideWait.h"

namespace fw {

// The desktop's form of a wait beside the work: for its first moment the
// windows only repaint (a quick step shows nothing); then a small modal
// window names what is awaited and offers 中断 (its close box and Escape
// too), and the other windows take no input until the work ends.
class QtBesideWait final : public IBesideWait {
public:
    // A step that ends within this shows no window.
    static constexpr int kQuietMs = 700;
    static constexpr unsigned kIdsStop = 61760;

    void Run(const CString& what, const std::function<void()>& work, const std::function<void()>& cancel) override;
};

} // namespace fw
