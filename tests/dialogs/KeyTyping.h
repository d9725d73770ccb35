#pragma once
// Typing as the user does: the keys go to the widget that has the focus, nowhere when none has.
#include <QApplication>
#include <QKeyEvent>
#include <QString>

/// Sends each letter or digit of AText, then Enter when AEnter, to AFocus (none when null).
inline void TypeInto(QWidget *AFocus, const QString &AText, bool AEnter)
{
    if (!AFocus)
        return;
    const auto press = [AFocus](int AKey, const QString &ALetter) {
        QKeyEvent key(QEvent::KeyPress, AKey, Qt::NoModifier, ALetter);
        QApplication::sendEvent(AFocus, &key);
    };
    for (const QChar letter : AText)
        press(letter.toUpper().unicode(), QString(letter));
    if (AEnter)
        press(Qt::Key_Return, QString());
}
