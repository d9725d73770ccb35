#pragma once
// Names inside archives come as bytes: UTF-8 when valid, else the ANSI code page.
#include <QByteArray>
#include <QString>

QString DecodeArchiveName(const QByteArray &bytes);
