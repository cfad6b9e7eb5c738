#pragma once

// libcurl, loaded when the first map upload starts rather than with the
// program: it brings two dozen TLS, Kerberos and LDAP libraries that no
// other command needs.

#include "framework/core/CString.h"

#include <curl/curl.h>

struct CCurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;

    // The library, loaded and initialised at the first call; null with
    // `error` set when it cannot be loaded.
    static const CCurlLibrary* Get(fw::CString& error);
};
