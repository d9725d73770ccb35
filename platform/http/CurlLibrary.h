#pragma once
// libcurl, loaded when the first request needs it rather than with the program: with the
// libraries it brings (Kerberos, LDAP, RTMP, HTTP/2, libssh2 and more) it made every start about
// 10 ms slower, and most runs send no request.
#include <QString>

#include <curl/curl.h>

struct TCurlLibrary
{
    decltype(&curl_global_init) GlobalInit = nullptr;
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_setopt) EasySetOpt = nullptr;
    decltype(&curl_easy_perform) EasyPerform = nullptr;
    decltype(&curl_easy_getinfo) EasyGetInfo = nullptr;
    decltype(&curl_easy_strerror) EasyStrError = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_slist_append) SlistAppend = nullptr;
    decltype(&curl_slist_free_all) SlistFreeAll = nullptr;
};

/// The library, loaded and started once for the process (before the first handle of any
/// thread); null when it cannot be, AError saying why.
const TCurlLibrary *LoadCurl(QString &AError);
