#pragma once
// Controls made under their component names, so translation rows and tests find them.
#include <QLabel>
#include <QString>
#include <QWidget>

/// A new control of type T in AParent with AName as its object name.
template <class T>
T *NamedControl(QWidget *AParent, const char *AName)
{
    auto *control = new T(AParent);
    control->setObjectName(QLatin1String(AName));
    return control;
}

/// AWidget with its component name.
template <class T>
T *Named(T *AWidget, const QString &AName)
{
    AWidget->setObjectName(AName);
    return AWidget;
}

/// A label that shows its text as it is (names and server texts are never markup).
inline QLabel *PlainLabel(QWidget *AParent, const QString &AName)
{
    auto *label = Named(new QLabel(AParent), AName);
    label->setTextFormat(Qt::PlainText);
    return label;
}
