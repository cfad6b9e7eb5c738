#include "data/model/GpsMapUpload.h"

#include "data/model/CurlLibrary.h"
#include "data/model/FtpDataPeer.h"

#include "framework/core/Cp932.h"
#include "framework/core/DateTime.h"
#include "framework/core/Format.h"
#include "framework/core/Profile.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr const char* kSection = "GPSMAP";
constexpr const char* kDefaultFolder = "kiv/mapdata";
constexpr long kTimeoutSeconds = 30;
constexpr const char* kPassiveKey = "PASSIVE";
constexpr const char* kTextNoServer = "地図サーバーが設定されていません（GPSMAP HOST）。";
constexpr const char* kTextNoAccount = "FTPアカウントが設定されていません（GPSMAP USER）。";
constexpr const char* kTextCancelled = "送信を中止しました。";
constexpr const char* kTextNoConnection = "地図サーバーに接続できません。";
constexpr const char* kTextTransferFailed = "転送に失敗しました。";
constexpr const char* kTextServerAnswer = "サーバーの応答：";
constexpr const char* kTextForeignData = "地図サーバー以外（%s）からのデータ接続を断りました。";
constexpr const char* kTextNoActiveCheck =
    "FTPライブラリ（libcurl）が古く、能動モードのデータ接続の相手を確かめられません。";

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// What one attempt met: the server's last answer line, and the hooks.
struct Session {
    std::string lastAnswer;
    std::string partial;
    std::function<bool()> cancelled;
    const std::function<void(uint64_t, uint64_t)>* progress = nullptr;
    CFtpDataPeer dataPeer;
    // The peer of an active data connection that was refused.
    std::string foreignPeer;
    bool foreignRefused = false;
};

// The control connection stands: its peer is the one host an active data
// connection may come from.
int OnConnected(void* user, char* serverAddress, char*, int, int)
{
    static_cast<Session*>(user)->dataPeer.SetServer(serverAddress);
    return CURL_PREREQFUNC_OK;
}

// An active data connection from another host ends the transfer before
// anything is sent on it.
int OnSocket(void* user, curl_socket_t socket, curlsocktype purpose)
{
    if (purpose != CURLSOCKTYPE_ACCEPT)
        return CURL_SOCKOPT_OK;
    auto* session = static_cast<Session*>(user);
    std::string peer;
    if (session->dataPeer.Admits(socket, peer))
        return CURL_SOCKOPT_OK;
    session->foreignRefused = true;
    session->foreignPeer = peer.empty() ? "?" : peer;
    return CURL_SOCKOPT_ERROR;
}

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* session = static_cast<Session*>(user);
    session->partial.append(data, size);
    for (size_t end; (end = session->partial.find('\n')) != std::string::npos;) {
        std::string line = session->partial.substr(0, end);
        session->partial.erase(0, end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            session->lastAnswer = line;
    }
    return 0;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
{
    auto* session = static_cast<Session*>(user);
    if (session->cancelled())
        return 1;
    if (session->progress && *session->progress)
        (*session->progress)(static_cast<uint64_t>(sent), static_cast<uint64_t>(total));
    return 0;
}

// A server's answer as the program shows it: its bytes as UTF-8 where they
// are, else read as CP932 (as a Japanese server may answer), and its
// control characters as spaces. Shown as they came, they would put bytes
// of no character, or a NUL that cuts the text, into the message.
fw::CString AnswerText(const std::string& answer)
{
    std::string text = fw::cp932::IsUtf8(answer) ? answer : fw::cp932::FromCp932(answer);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return fw::CString(std::move(text));
}

// A server answer that refuses (4xx, 5xx).
bool IsRefusal(const std::string& answer)
{
    return answer.size() >= 3 && (answer[0] == '4' || answer[0] == '5');
}

// The control connection never came about or was refused: another data
// mode would meet the same.
bool IsConnectionFailure(CURLcode result, const std::string& answer)
{
    return result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_CONNECT ||
           result == CURLE_LOGIN_DENIED || answer.rfind("530", 0) == 0;
}

} // namespace

bool CGpsMapUploader::IsEnabled() const
{
    return !m_profile.GetProfileString(kSection, "HOST", "").IsEmpty();
}

fw::CString CGpsMapUploader::MakeMapName(const fw::CString& instanceId, double localTime)
{
    return instanceId + fw::COleDateTime(localTime).Format("%y%m%d%H%M%S") + ".xml";
}

bool CGpsMapUploader::Attempt(const fw::CString& localPath, const fw::CString& remoteName, DataMode mode,
                              fw::CString& error)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(localPath.c_str(), "rb"));
    if (!file) {
        error = localPath + " を読めません。";
        return false;
    }
    std::fseek(file.get(), 0, SEEK_END);
    const long size = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);

    const CCurlLibrary* lib = CCurlLibrary::Get(error);
    if (!lib)
        return false;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(lib->easy_init(), lib->easy_cleanup);
    if (!curl) {
        error = kTextTransferFailed;
        return false;
    }
    const fw::CString host = m_profile.GetProfileString(kSection, "HOST", "");
    const int port = m_profile.GetProfileInt(kSection, "PORT", 21);
    const fw::CString folder = m_profile.GetProfileString(kSection, "FOLDER", kDefaultFolder);
    const fw::CString user = m_profile.GetProfileString(kSection, "USER", "");
    const fw::CString password = m_profile.GetProfileString(kSection, "PASSWORD", "");
    const fw::CString url = fw::Format("ftp://%s:%d/%s/%s", host, port, folder, remoteName);
    Session session;
    session.cancelled = [this] { return Cancelled(); };
    session.progress = &m_progress;
    char message[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    lib->easy_setopt(c, CURLOPT_URL, url.c_str());
    lib->easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    lib->easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    lib->easy_setopt(c, CURLOPT_UPLOAD, 1L);
    lib->easy_setopt(c, CURLOPT_READDATA, file.get());
    lib->easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    lib->easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    if (mode == DataMode::active) {
        // The server connects back to the address of the control
        // connection's own end, and only a connection from the server is
        // taken (a libcurl before 7.80 cannot tell the server's address:
        // no active mode with it).
        const bool checked = lib->easy_setopt(c, CURLOPT_PREREQFUNCTION, OnConnected) == CURLE_OK &&
                             lib->easy_setopt(c, CURLOPT_PREREQDATA, &session) == CURLE_OK &&
                             lib->easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, OnSocket) == CURLE_OK &&
                             lib->easy_setopt(c, CURLOPT_SOCKOPTDATA, &session) == CURLE_OK;
        if (!checked) {
            error = kTextNoActiveCheck;
            return false;
        }
        lib->easy_setopt(c, CURLOPT_FTPPORT, "-");
    } else {
        // The data connection goes to the host the control connection
        // reached, whatever address the server's answer names.
        lib->easy_setopt(c, CURLOPT_FTP_USE_EPSV, mode == DataMode::extendedPassive ? 1L : 0L);
        lib->easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    }
    lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
    lib->easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutSeconds);
    // A transfer that stalls ends after the same time, however long the
    // file.
    lib->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kTimeoutSeconds);
    lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    lib->easy_setopt(c, CURLOPT_VERBOSE, 1L);
    lib->easy_setopt(c, CURLOPT_DEBUGFUNCTION, OnDebug);
    lib->easy_setopt(c, CURLOPT_DEBUGDATA, &session);
    lib->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    lib->easy_setopt(c, CURLOPT_XFERINFODATA, &session);
    const CURLcode result = lib->easy_perform(c);
    if (result == CURLE_OK)
        return true;
    // A passive data connection that did not come about is worth the other
    // passive command before the other mode.
    m_dataConnectionFailed = result == CURLE_FTP_WEIRD_PASV_REPLY || result == CURLE_FTP_WEIRD_227_FORMAT ||
                             result == CURLE_FTP_CANT_GET_HOST || session.lastAnswer.rfind("425", 0) == 0;
    m_connectionFailed = IsConnectionFailure(result, session.lastAnswer);
    // The server's own answer, with its number, tells the most; the
    // transfer library's texts are not the user's language.
    if (result == CURLE_ABORTED_BY_CALLBACK && Cancelled())
        error = kTextCancelled;
    else if (session.foreignRefused)
        error = m_foreignRefusal = fw::Format(kTextForeignData, fw::CString(session.foreignPeer));
    else if (IsRefusal(session.lastAnswer))
        error = fw::CString(kTextServerAnswer) + AnswerText(session.lastAnswer);
    else if (m_connectionFailed || result == CURLE_OPERATION_TIMEDOUT)
        error = kTextNoConnection;
    else
        error = fw::Format("%s（%d）", kTextTransferFailed, static_cast<int>(result));
    return false;
}

bool CGpsMapUploader::AttemptInMode(const fw::CString& localPath, const fw::CString& remoteName, bool passive,
                                    fw::CString& error)
{
    if (!passive)
        return Attempt(localPath, remoteName, DataMode::active, error);
    m_dataConnectionFailed = false;
    if (Attempt(localPath, remoteName, DataMode::extendedPassive, error))
        return true;
    if (Cancelled() || !m_dataConnectionFailed)
        return false;
    return Attempt(localPath, remoteName, DataMode::passive, error);
}

bool CGpsMapUploader::Upload(const fw::CString& localPath, const fw::CString& remoteName, fw::CString& error)
{
    if (!IsEnabled()) {
        error = kTextNoServer;
        return false;
    }
    // The account is the user's to set: none is built in.
    if (m_profile.GetProfileString(kSection, "USER", "").IsEmpty()) {
        error = kTextNoAccount;
        return false;
    }
    // The data mode that worked last time comes first; a failed transfer
    // is tried once more in the other mode, which is kept when it worked.
    m_connectionFailed = false;
    m_foreignRefusal.Empty();
    const bool initial = m_profile.GetProfileInt(kSection, kPassiveKey, 1) != 0;
    bool passive = initial;
    bool sent = AttemptInMode(localPath, remoteName, passive, error);
    if (!sent && !Cancelled() && !m_connectionFailed) {
        passive = !passive;
        sent = AttemptInMode(localPath, remoteName, passive, error);
    }
    if (sent && passive != initial)
        m_profile.WriteProfileInt(kSection, kPassiveKey, passive ? 1 : 0);
    // A refused intruder is worth telling even when the other mode then
    // failed for its own reason.
    if (!sent && !m_foreignRefusal.IsEmpty() && error != m_foreignRefusal)
        error = m_foreignRefusal + "\n" + error;
    return sent;
}
