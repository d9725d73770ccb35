#pragma once
// Controls made under their component names: the translation rows and the tests find them by
// object name.
#include <QObject>
#include <QString>

template <class T>
T *MakeNamed(QWidget *AParent, const char *AName)
{
    auto *control = new T(AParent);
    control->setObjectName(QLatin1String(AName));
    return control;
}
