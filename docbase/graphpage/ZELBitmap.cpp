/*
 * Makes bitmaps through a replaceable factory whose default looks up the optional IBitmapMaker at
 * each call. Callers must expect null: for a width or height not above zero, without a maker, or
 * when the bitmap cannot be made.
 */
#include "docbase/graphpage/ZELBitmap.h"

#include "framework/core/OptionalSlot.h"

template <> constexpr const char* fw::kOptionalSlot<IBitmapMaker> =
    "without a window system a page draws straight onto its device, with no off-screen copy";

namespace {

std::unique_ptr<CZELBitmap> MakeImageBitmap(const fw::CDC*, int width, int height)
{
    IBitmapMaker* maker = fw::Optional<IBitmapMaker>();
    return maker ? maker->Make(width, height) : nullptr;
}

CZELBitmap::Factory& CurrentFactory()
{
    // Built on first use, so start-up code may install a factory at any time.
    static CZELBitmap::Factory factory = MakeImageBitmap;
    return factory;
}

} // namespace

std::unique_ptr<CZELBitmap> CZELBitmap::CreateCompatible(const fw::CDC* reference, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    return CurrentFactory()(reference, width, height);
}

CZELBitmap::Factory CZELBitmap::InstallFactory(Factory factory)
{
    Factory previous = CurrentFactory();
    CurrentFactory() = factory ? std::move(factory) : Factory(MakeImageBitmap);
    return previous;
}
