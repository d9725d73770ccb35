#pragma once
// A function of a library loaded at run time, typed as the library's header declares it.
#include <QLibrary>

template <typename TFunction>
bool ResolveLibraryFunction(QLibrary &ALibrary, TFunction &AFunction, const char *AName)
{
    AFunction = reinterpret_cast<TFunction>(ALibrary.resolve(AName));
    return AFunction != nullptr;
}
