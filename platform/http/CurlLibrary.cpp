#include "platform/http/CurlLibrary.h"

#include <QLibrary>

namespace {

struct TLoadedCurl
{
    TCurlLibrary Functions;
    QString Error;
};

template <typename TFunction>
bool resolve(QLibrary &ALibrary, TFunction &AFunction, const char *AName)
{
    AFunction = reinterpret_cast<TFunction>(ALibrary.resolve(AName));
    return AFunction != nullptr;
}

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
    decltype(&curl_global_init) globalInit = nullptr;
    if (!resolve(library, globalInit, "curl_global_init") || !resolve(library, f.EasyInit, "curl_easy_init")
        || !resolve(library, f.EasySetOpt, "curl_easy_setopt") || !resolve(library, f.EasyPerform, "curl_easy_perform")
        || !resolve(library, f.EasyGetInfo, "curl_easy_getinfo")
        || !resolve(library, f.EasyStrError, "curl_easy_strerror")
        || !resolve(library, f.EasyCleanup, "curl_easy_cleanup")
        || !resolve(library, f.SlistAppend, "curl_slist_append")
        || !resolve(library, f.SlistFreeAll, "curl_slist_free_all")) {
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
