#pragma once
// The translation file: texts of every language for the rows of the translation table, kept
// beside the program so that translators can fill languages without a rebuild.
//
// Format: UTF-8 text, one line per row, cells separated by tabs. The first line names the
// columns: a label for the key column, then one language name per column ("English", "German",
// "French", "Spanish" or a further language). Every other line holds a key and its texts in the
// header's column order. In a cell, "\t", "\n", "\r" and "\\" stand for a tab, a line feed, a
// carriage return and a backslash. Empty lines are skipped; an empty cell leaves the program's
// own text of that language.
#include <QString>

class TTranslationTable;

/// The translation file of an executable: its path with the extension ".sib".
QString TranslationFileName(const QString &AExecutable);

/// Merges the file into the table; unknown language names become further languages. Raises
/// Exception when the file cannot be read, is no UTF-8, has no header, names a language twice or
/// without a name, or has a row without a key or with more cells than the header; the table is
/// then unchanged.
void LoadTranslationFile(TTranslationTable &ATable, const QString &AFileName);
