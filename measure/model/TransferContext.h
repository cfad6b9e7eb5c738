#pragma once

// What a recorded-data transfer reaches beyond its link: the project's
// measuring systems and channel columns, the user's questions and
// messages, and where each report of progress goes. The transfers see the
// project only through this interface, so they run and are tested over a
// plain measuring system. In the program the transfer session
// (CTransferSession) is their context, so that a cancel keeps every later
// question from being asked.

#include "framework/core/CString.h"

#include <exception>

class CADSetPrf;
class CBoxArray;
class CMeterInterfacePrf;

struct ITransferContext {
    virtual ~ITransferContext() = default;

    // The measuring system the samples go into: the project's own, or the
    // temporary one that BeginImportBoxArray put in its place.
    virtual CBoxArray& GetActiveBoxArray() = 0;
    // The project's own measuring system, whose control units reach the
    // instruments while a temporary one is active.
    virtual CBoxArray& GetOwnBoxArray() = 0;
    // Builds a temporary measuring system from the profile and A/D setting,
    // with its control units put aside for editing (BeginMeterEdit), and
    // makes it the active one; false when that fails.
    virtual bool BeginImportBoxArray(const CMeterInterfacePrf& profile, const CADSetPrf& adSet) = 0;
    // The project's channel columns follow a changed measuring system.
    virtual void RefreshChannelColumns() = 0;

    // The continue question ("%s\n続行しますか？" with the text), written to
    // the error log beside the data; true for yes.
    virtual bool AskContinue(const fw::CString& text) = 0;
    // A message box with the text.
    virtual void ShowMessage(const fw::CString& text) = 0;
    // The framework's report of an exception (file errors and the like).
    virtual void ReportException(const std::exception& e) = 0;

    // Progress of the current item in percent, with the message id of the
    // transfer's kind.
    virtual void ShowProgress(unsigned messageId, unsigned percent) = 0;
};
