/*
 * Puts a failed step's message to the user and reports whether to go on, after noting it in an
 * error log if a data path is given. The question goes to the installed object or, with none
 * installed, to a plain OK/Cancel prompt. The choice is made anew at each call, so an installation
 * takes effect with the next question.
 */
#include "instrument/ContinueQuestion.h"

#include "framework/core/Cp932.h"
#include "framework/core/OptionalSlot.h"
#include "framework/core/Services.h"
#include "framework/core/StartUpCode.h"

#include <cstdio>
#include <ctime>
#include <strings.h>

template <> constexpr const char* fw::kOptionalSlot<IContinueQuestion> =
    "the prompt service asks where the panel's countdown dialog is not installed";

namespace {

class PromptQuestion final : public IContinueQuestion {
public:
    bool Ask(const fw::CString& message, int seconds) override
    {
        (void)seconds;  // a plain prompt cannot count down; it waits
        return fw::Prompt().MessageBox(message, fw::MB_OKCANCEL | fw::MB_ICONEXCLAMATION, 0) == fw::IDOK;
    }
};

PromptQuestion g_default;
fw::CString LocalTimeText()
{
    const time_t now = fw::Clock().Now();
    tm local{};
    localtime_r(&now, &local);
    char text[80];
    // tm counts years from 1900 and months from 0, so 124 and 2 print as 2024/03.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void AppendLogLine(const fw::CString& path, const char* message)
{
    fw::CString line = LocalTimeText() + ":" + fw::CString(message);
    // Each entry must stay on one line of the log; a CR LF pair inside the message becomes two
    // blanks.
    line.Replace('\r', ' ');
    line.Replace('\n', ' ');
    const std::string bytes = fw::cp932::ToCp932(line.view()) + "\r\n";
    // Binary append writes the CR LF unchanged and keeps earlier entries.
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

} // namespace

FW_START_UP_CODE IContinueQuestion* InstallContinueQuestion(IContinueQuestion* question)
{
    return fw::Install<IContinueQuestion>(question);
}

IContinueQuestion& ContinueQuestion()
{
    IContinueQuestion* installed = fw::Optional<IContinueQuestion>();
    return installed ? *installed : g_default;
}

fw::CString ErrorLogPath(const fw::CString& dataPath)
{
    const int length = dataPath.GetLength();
    // The length test comes first, as a shorter name would put the pointer before its start.
    // "A.TSD" gives "A_err.txt", "run.dat" gives "run.dat_err.txt".
    if (length >= 4 && ::strcasecmp(dataPath.c_str() + length - 4, ".tsd") == 0)
        return dataPath.Left(length - 4) + "_err.txt";
    return dataPath + "_err.txt";
}

bool ShowTimeLimitMessage(const char* message, const char* logPath, int seconds)
{
    // The entry is written before asking, so it is in place while the question waits. A null
    // message logs just the time and a colon.
    if (logPath)
        AppendLogLine(ErrorLogPath(logPath), message ? message : "");
    return ContinueQuestion().Ask(message ? message : "", seconds);
}
