/*
 * Fetches the installed services by interface type; the text names the slot.
 */
#include "instrument/unit/Unit463Services.h"

#include "framework/core/ServiceSlot.h"

IUnit463Services& Unit463Services() { return fw::Required<IUnit463Services>("CAN/voice/GPS unit services"); }
