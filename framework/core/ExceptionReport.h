#pragma once

// What the barriers tell a user about an exception that ended a step: the
// exception's own message, or a text that still says what failed. The
// platform the program replaces showed "no message for this error"
// (kIdpNoErrorMessage) instead; that prompt has no text here and no code
// may show it.

#include "framework/core/Exceptions.h"

#include <exception>

namespace fw {

inline constexpr unsigned kIdpUnexpectedError = 61473;
inline constexpr unsigned kIdpUnexpectedErrorText = 61474; // %1: the failure's own words
inline constexpr unsigned kIdpInvalidArg = 61476;
inline constexpr unsigned kIdpNotSupported = 61477;
inline constexpr unsigned kIdpResourceNotFound = 61478;
inline constexpr unsigned kIdpCommandFailed = 61706;       // %1 the command, %2 what failed
inline constexpr unsigned kIdpCannotOpenBecause = 61707;   // %1 the file, %2 what failed

// What a user reads about `e`: its own message, else the text of
// `defaultId`, else a text for its kind (an invalid argument, an operation
// not supported, a missing resource, or an unexpected error with the
// exception's own words when it has some). Empty for CUserException only.
CString ExceptionMessage(const std::exception& e, unsigned defaultId = 0);

// The barrier's report of an exception that ended the step named `what`
// (a command's name, a file): `frameId` is a two-text prompt (%1 `what`,
// %2 the exception's message). CUserException shows nothing.
void ReportFailedStep(const std::exception& e, unsigned frameId, const CString& what);

} // namespace fw
