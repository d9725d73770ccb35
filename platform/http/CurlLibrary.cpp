#include "platform/http/CurlLibrary.h"

#include "platform/core/LibraryFunction.h"

namespace {

struct TLoadedCurl
{
    TCurlLibrary Functions;
    QString Error;
};

TLoadedCurl load()
{
    TLoadedCurl loaded;
    // Stays loaded for the process: QLibrary unloads nothing when it goes.
    QLibrary library(QStringLiteral("curl"), 4);
    if (!library.load()) {
        loaded.Error = QStringLiteral("libcurl could not be loaded: ") + library.errorString();
        return loaded;
    }
    TCurlLibrary &f = loaded.Functions;
    const auto found = [&library](auto &AFunction, const char *AName) {
        return ResolveLibraryFunction(library, AFunction, AName);
    };
    decltype(&curl_global_init) globalInit = nullptr;
    if (!found(globalInit, "curl_global_init") || !found(f.EasyInit, "curl_easy_init")
        || !found(f.EasySetOpt, "curl_easy_setopt") || !found(f.EasyPerform, "curl_easy_perform")
        || !found(f.EasyGetInfo, "curl_easy_getinfo") || !found(f.EasyStrError, "curl_easy_strerror")
        || !found(f.EasyCleanup, "curl_easy_cleanup") || !found(f.SlistAppend, "curl_slist_append")
        || !found(f.SlistFreeAll, "curl_slist_free_all")) {
        loaded.Error = QStringLiteral("libcurl lacks a function: ") + library.errorString();
        return loaded;
    }
    if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        loaded.Error = QStringLiteral("libcurl could not start: ") + QString::fromUtf8(f.EasyStrError(code));
    return loaded;
}

} // namespace

const TCurlLibrary *LoadCurl(QString &AError)
{
    static const TLoadedCurl loaded = load();
    AError = loaded.Error;
    return loaded.Error.isEmpty() ? &loaded.Functions : nullptr;
}
