#pragma once
// A library loaded when first needed rather than with the program, and the functions of it a
// layer calls, each typed as the library's header declares it. It stays loaded for the process.
#include <QLibrary>
#include <QString>

#include <type_traits>

template <typename TFunctions>
struct TLoadedLibrary
{
    TFunctions Functions;
    /// Empty once the library and every function were found.
    QString Error;
};

/// Loads "lib<AName>.so.<AVersion>" and has AResolve fill the functions, each through the
/// `found(function, "symbol")` it is handed; ATitle names the library in the error.
template <typename TFunctions, typename TResolve>
TLoadedLibrary<TFunctions> LoadLibraryFunctions(const QString &ATitle, const QString &AName, int AVersion,
                                                TResolve AResolve)
{
    TLoadedLibrary<TFunctions> loaded;
    // QLibrary unloads nothing when it goes.
    QLibrary library(AName, AVersion);
    if (!library.load()) {
        loaded.Error = ATitle + QStringLiteral(" could not be loaded: ") + library.errorString();
        return loaded;
    }
    const auto found = [&library](auto &AFunction, const char *ASymbol) {
        AFunction = reinterpret_cast<std::remove_reference_t<decltype(AFunction)>>(library.resolve(ASymbol));
        return AFunction != nullptr;
    };
    if (!AResolve(loaded.Functions, found))
        loaded.Error = ATitle + QStringLiteral(" lacks a function: ") + library.errorString();
    return loaded;
}
