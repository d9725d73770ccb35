#pragma once
// Small makers for the controls of the dialogs: each control carries its component name as its
// object name, so the form's translated texts find it.
#include <QLabel>
#include <QString>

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
