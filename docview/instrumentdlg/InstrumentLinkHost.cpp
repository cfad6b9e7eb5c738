/*
 * Gives the instrument dialogs access to the application's link host, returning null when none is
 * installed.
 */
#include "docview/instrumentdlg/InstrumentLinkHost.h"

#include "framework/core/OptionalSlot.h"

template <> constexpr const char* fw::kOptionalSlot<IInstrumentLinkHost> =
    "filled while the application runs; a dialog opened without one is given its link by its opener";

IInstrumentLinkHost* InstrumentLinkHost()
{
    return fw::Optional<IInstrumentLinkHost>();
}
