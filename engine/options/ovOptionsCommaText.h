#pragma once
// A string list stored as one text: items separated by commas, an item that holds a blank, a
// comma or a double quote enclosed in double quotes (inner quotes doubled).
#include <QString>
#include <QStringList>

QString CommaTextOf(const QStringList &items);
/// Reads such a text back. Blanks and control characters outside quotes separate items as commas
/// do; an empty text is an empty list.
QStringList CommaTextToList(const QString &text);
