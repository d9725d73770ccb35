#pragma once
// Controls made under their component names, so translation rows and tests find them.
#include <QWidget>

/// A new control of type T in AParent with AName as its object name.
template <class T>
T *NamedControl(QWidget *AParent, const char *AName)
{
    auto *control = new T(AParent);
    control->setObjectName(QLatin1String(AName));
    return control;
}
