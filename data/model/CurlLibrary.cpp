/*
 * Loads libcurl at run time and hands out one function table for the whole process. The first Get
 * runs Load under a once flag; calls from other threads wait for it and then read the same stored
 * result. A failed load is stored as well, so it is not tried again and later calls get the same
 * error text.
 */
#include "data/model/CurlLibrary.h"

#include "framework/core/SharedLibrary.h"

#include <mutex>

namespace {

struct Loaded {
    CCurlLibrary api;
    fw::CString error;
    bool ok = false;
};

Loaded Load()
{
    Loaded loaded;
    // Kept for the life of the process: uploads may run on any thread.
    fw::CString error;
    const fw::SharedLibrary* library = fw::SharedLibrary::LoadForProcess("libcurl.so.4", error);
    if (!library) {
        loaded.error = "the FTP library (libcurl.so.4) could not be loaded: " + error;
        return loaded;
    }
    CCurlLibrary& api = loaded.api;
    // The chain stops at the first missing name, so ok is true only when all six pointers are set.
    loaded.ok = library->Resolve("curl_global_init", api.global_init) &&
                library->Resolve("curl_easy_init", api.easy_init) &&
                library->Resolve("curl_easy_cleanup", api.easy_cleanup) &&
                library->Resolve("curl_easy_setopt", api.easy_setopt) &&
                library->Resolve("curl_easy_perform", api.easy_perform) &&
                library->Resolve("curl_easy_strerror", api.easy_strerror);
    if (!loaded.ok) {
        loaded.error = "the FTP library (libcurl.so.4) lacks a function this program uses";
        return loaded;
    }
    api.global_init(CURL_GLOBAL_DEFAULT);
    return loaded;
}

} // namespace

const CCurlLibrary* CCurlLibrary::Get(fw::CString& error)
{
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}
