#pragma once

// Marks a function that runs once while the program starts (class, menu
// and hook registrations). The compiler keeps all such functions side by
// side, so a start touches a few pages of the program instead of one page
// in every subsystem's code; they are also compiled for size.

#define FW_START_UP_CODE [[gnu::cold]]
