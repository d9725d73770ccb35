/*
 * Resolves libcurl's functions at run time, starts the library and hands out one shared table. The
 * work happens in the first call, and its outcome, good or bad, serves all later calls.
 */
#include "platform/http/CurlLibrary.h"

#include "platform/core/LoadedLibrary.h"

const TCurlLibrary *LoadCurl(QString &AError)
{
    // Initialising a local static makes other threads wait. A failure is kept too, so later calls
    // do not try again.
    static const TLoadedLibrary<TCurlLibrary> loaded = [] {
        auto result = LoadLibraryFunctions<TCurlLibrary>(
            QStringLiteral("libcurl"), QStringLiteral("curl"), 4, [](TCurlLibrary &f, auto found) {
                // The chain stops at the first missing symbol, so the error text is about that
                // one.
                return found(f.GlobalInit, "curl_global_init") && found(f.EasyInit, "curl_easy_init")
                       && found(f.EasySetOpt, "curl_easy_setopt") && found(f.EasyPerform, "curl_easy_perform")
                       && found(f.EasyGetInfo, "curl_easy_getinfo") && found(f.EasyStrError, "curl_easy_strerror")
                       && found(f.EasyCleanup, "curl_easy_cleanup") && found(f.SlistAppend, "curl_slist_append")
                       && found(f.SlistFreeAll, "curl_slist_free_all");
            });
        if (result.Error.isEmpty()) {
            // Starting belongs to the same initialisation: no caller gets the table before
            // curl_global_init has succeeded.
            if (const CURLcode code = result.Functions.GlobalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
                result.Error = QStringLiteral("libcurl could not start: ")
                               + QString::fromUtf8(result.Functions.EasyStrError(code));
        }
        return result;
    }();
    AError = loaded.Error;
    return loaded.Error.isEmpty() ? &loaded.Functions : nullptr;
}
