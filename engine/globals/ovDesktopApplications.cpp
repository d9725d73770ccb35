/*
 * Finds the command that opens a file, from the desktop's own association lists and desktop
 * entries. AssociatedCommand picks a MIME type, DefaultDesktopEntry searches the lists for an
 * entry of that type, and DesktopEntryCommand turns the entry into a program with its arguments.
 * The search also uses DesktopEntryCommand to test whether an entry can be used at all. An empty
 * string or list means "none" and passes through every step, and the key files are read again on
 * each call.
 */
#include "engine/globals/ovDesktopApplications.h"

#include "engine/globals/ovTerminalEmulator.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// The values of one group of a desktop-style key file (mimeapps.list, mimeinfo.cache, a desktop
// entry); localised keys stay under their full name.
QHash<QString, QString> KeyFileGroup(const QString &AFileName, QStringView AGroup)
{
    QHash<QString, QString> values;
    QFile file(AFileName);
    if (AFileName.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            // The length test makes the match exact: "[Desktop Entry]" has 15 characters, the 13
            // of the name and two brackets. Any other header, such as that of an action group,
            // ends the group, so its Exec cannot replace the main one.
            inGroup = line.size() == AGroup.size() + 2 && QStringView(line).mid(1, AGroup.size()) == AGroup
                      && line.endsWith(u']');
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Only the first "=" splits, so "Exec=env A=1 app" keeps "env A=1 app" as its value. A key
        // that is repeated keeps its last value.
        if (inGroup && equals > 0 && !line.startsWith(u'#'))
            values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return values;
}

QStringList DesktopIds(const QString &AValue)
{
    // The lists usually end in a semicolon; skipping empty parts keeps that from adding an empty
    // id.
    return AValue.split(u';', Qt::SkipEmptyParts);
}

// The mimeapps.list files in the order they count: the user's configuration, the system's, then
// the applications folders; each with the desktop's own list before the common one.
QStringList MimeAppsLists()
{
    QStringList desktops;
    // The variable may name several desktops, the preferred one first: "ubuntu:GNOME" gives
    // "ubuntu-mimeapps.list", then "gnome-mimeapps.list". The file names are in lower case, the
    // variable need not be.
    for (const QString &desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << desktop.toLower();
    QStringList lists;
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::ApplicationsLocation}) {
        for (const QString &folder : QStandardPaths::standardLocations(location)) {
            for (const QString &desktop : desktops)
                lists << folder + u'/' + desktop + QStringLiteral("-mimeapps.list");
            lists << folder + QStringLiteral("/mimeapps.list");
        }
    }
    return lists;
}

// A desktop entry's file: "vendor-app.desktop" may also lie as "vendor/app.desktop".
QString DesktopEntryFile(const QString &AEntryId)
{
    // The id comes from a list file. With slashes refused, the only one that reaches the lookup is
    // the one put in below.
    if (AEntryId.isEmpty() || AEntryId.contains(u'/'))
        return {};
    QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, AEntryId);
    // Only the first dash is replaced: "kde-org-app.desktop" is tried as "kde/org-app.desktop".
    const qsizetype dash = AEntryId.indexOf(u'-');
    if (path.isEmpty() && dash > 0)
        path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                      AEntryId.left(dash) + u'/' + AEntryId.mid(dash + 1));
    return path;
}

// A string value with the key file's escapes resolved.
QString Unescaped(const QString &AValue)
{
    QString result;
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept. Before a character
        // without a meaning of its own the backslash goes and the character stays, which also
        // turns a double backslash into a single one.
        if (AValue[i] != u'\\' || i + 1 == AValue.size()) {
            result += AValue[i];
            continue;
        }
        const QChar next = AValue[++i];
        result += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t')
                  : next == u'r' ? QChar(u'\r') : next;
    }
    return result;
}

// Quoted is set once any part of the word stood in quotes. DesktopEntryCommand needs it to leave
// field codes in such words alone and to keep an empty argument that was written on purpose.
struct TExecWord
{
    QString Text;
    bool Quoted = false;
};

// The words of an Exec line: blanks separate them, double quotes group, and inside quotes a
// backslash takes the next of " ` $ \ literally.
QList<TExecWord> ExecWords(const QString &ALine)
{
    QList<TExecWord> words;
    TExecWord word;
    bool inWord = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < ALine.size(); ++i) {
        const QChar c = ALine[i];
        if (inQuotes) {
            if (c == u'\\' && i + 1 < ALine.size() && QStringView(u"\"`$\\").contains(ALine[i + 1]))
                word.Text += ALine[++i];
            else if (c == u'"')
                inQuotes = false;
            else
                word.Text += c;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word = TExecWord();
            inWord = false;
        } else {
            // Set before the quote is looked at, so that "" counts as a word though it has no
            // text. Quotes may also open inside a word: a"b c"d is the single word "ab cd".
            inWord = true;
            if (c == u'"')
                inQuotes = word.Quoted = true;
            else
                word.Text += c;
        }
    }
    // The last word has no blank after it to end it; a quote left open ends here too, with the
    // text read so far.
    if (inWord)
        words << word;
    return words;
}

// A word without its field codes: "%%" is a percent sign, the other codes go.
QString WithoutFieldCodes(const QString &AWord)
{
    // "100%%" becomes "100%" and "%i" becomes empty; a percent sign at the very end stays.
    QString result;
    for (qsizetype i = 0; i < AWord.size(); ++i) {
        if (AWord[i] != u'%' || i + 1 == AWord.size())
            result += AWord[i];
        else if (AWord[++i] == u'%')
            result += u'%';
    }
    return result;
}

bool IsInstalled(const QString &AProgram)
{
    if (AProgram.isEmpty())
        return false;
    // A path is tested as it stands; a bare name is looked up in PATH.
    if (AProgram.contains(u'/'))
        return QFileInfo(AProgram).isExecutable();
    return !QStandardPaths::findExecutable(AProgram).isEmpty();
}

// Types that open in a viewer and run nothing. Office types by their exact name: the
// macro-enabled ones derive from the plain ones.
bool IsViewerType(const QMimeType &AType)
{
    static const QSet<QString> documents = {
        QStringLiteral("application/pdf"),
        QStringLiteral("application/epub+zip"),
        QStringLiteral("application/rtf"),
        QStringLiteral("application/msword"),
        QStringLiteral("application/vnd.ms-excel"),
        QStringLiteral("application/vnd.ms-powerpoint"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation"),
        QStringLiteral("application/vnd.oasis.opendocument.text"),
        QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
        QStringLiteral("application/vnd.oasis.opendocument.presentation"),
        QStringLiteral("application/vnd.oasis.opendocument.graphics"),
        QStringLiteral("text/plain"),
        QStringLiteral("text/csv"),
        QStringLiteral("text/markdown"),
        QStringLiteral("text/html"),
    };
    const QString name = AType.name();
    return documents.contains(name) || name.startsWith(u"image/") || name.startsWith(u"audio/")
           || name.startsWith(u"video/");
}

} // namespace

// Gives an empty list for an entry that cannot be used: its file is not found, it is no
// application, it is hidden, or its program is not installed. A file that is not found yields no
// values, so the test of Type already turns it away.
QStringList DesktopEntryCommand(const QString &AEntryId, const QString &AFileName)
{
    const QHash<QString, QString> entry = KeyFileGroup(DesktopEntryFile(AEntryId), u"Desktop Entry");
    const QString tryExec = Unescaped(entry.value(QStringLiteral("TryExec")));
    if (entry.value(QStringLiteral("Type")) != u"Application" || entry.value(QStringLiteral("Hidden")) == u"true"
        || (!tryExec.isEmpty() && !IsInstalled(tryExec)))
        return {};
    QStringList command;
    bool hasFile = false;
    // The two levels of escapes must be resolved in this order. An argument written as "\\$5" in
    // the file is "\$5" after Unescaped, and ExecWords then makes it $5.
    for (const TExecWord &word : ExecWords(Unescaped(entry.value(QStringLiteral("Exec"))))) {
        static const QStringList fileCodes = {QStringLiteral("%f"), QStringLiteral("%F"), QStringLiteral("%u"),
                                              QStringLiteral("%U")};
        // The file takes the place of a code that is a word by itself: "viewer --new %U" becomes
        // viewer, --new and the file name. The name stays one argument, whatever blanks it holds.
        if (!word.Quoted && fileCodes.contains(word.Text)) {
            command << AFileName;
            hasFile = true;
            continue;
        }
        const QString text = word.Quoted ? word.Text : WithoutFieldCodes(word.Text);
        // A word that was nothing but a dropped code must not reach the program as an empty
        // argument.
        if (word.Quoted || !text.isEmpty())
            command << text;
    }
    if (command.isEmpty() || !IsInstalled(command.first()))
        return {};
    // An entry that names no place for the file gets it as the last argument.
    if (!hasFile)
        command << AFileName;
    // A terminal program started without a terminal waits for input nobody can give: it runs in
    // the desktop's terminal, and with none the entry is no use.
    if (entry.value(QStringLiteral("Terminal")) == u"true") {
        const QStringList terminal = TerminalCommand();
        return terminal.isEmpty() ? QStringList() : terminal + command;
    }
    return command;
}

QString DefaultDesktopEntry(const QString &AMimeType)
{
    const QStringList lists = MimeAppsLists();
    // These ids are held against the added and cached associations only; an entry set as a default
    // is taken even if it is listed here.
    QSet<QString> removed;
    for (const QString &list : lists) {
        for (const QString &value : KeyFileGroup(list, u"Removed Associations"))
            for (const QString &id : DesktopIds(value))
                removed.insert(id);
    }
    // Builds the whole command for a made-up file name, so that an entry whose program is gone is
    // passed over and the search goes on.
    const auto usable = [](const QString &AId) { return !DesktopEntryCommand(AId, QStringLiteral("x")).isEmpty(); };
    QStringList types = {AMimeType};
    // The parent types come after the type itself, and each type goes through all sources before
    // the next one is tried. With nothing usable for text/markdown, an editor for text/plain is
    // found.
    types += QMimeDatabase().mimeTypeForName(AMimeType).allAncestors();
    for (const QString &type : types) {
        for (const QString &list : lists) {
            for (const QString &id : DesktopIds(KeyFileGroup(list, u"Default Applications").value(type)))
                if (usable(id))
                    return id;
        }
        // Associations the user or system added come before those the installed applications
        // declare in the cache.
        QStringList candidates;
        for (const QString &list : lists)
            candidates += DesktopIds(KeyFileGroup(list, u"Added Associations").value(type));
        for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
            const QString cache = folder + QStringLiteral("/mimeinfo.cache");
            candidates += DesktopIds(KeyFileGroup(cache, u"MIME Cache").value(type));
        }
        for (const QString &id : candidates)
            if (!removed.contains(id) && usable(id))
                return id;
    }
    return {};
}

bool IsViewableFile(const QString &AFileName)
{
    const QFileInfo info(AFileName);
    // A folder opens in the file manager.
    if (info.isDir())
        return true;
    // The execute permission alone decides here, whatever the type.
    if (info.isExecutable())
        return false;
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(info);
    if (!IsViewerType(type))
        return false;
    // The name may promise a picture while the content is a desktop entry or a script.
    const QMimeType content = database.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    // Content passes when it is a viewer type itself, is not recognised, or is a parent of the
    // type found first. A .docx seen only as a zip archive passes, since its type derives from
    // zip; a shell script named .png does not.
    return IsViewerType(content) || content.isDefault() || type.inherits(content.name());
}

QStringList AssociatedCommand(const QString &AFileName)
{
    // A file that is not viewable is treated as plain text, so it opens in a text editor instead
    // of in whatever program handles its real type.
    const QString type =
        IsViewableFile(AFileName) ? QMimeDatabase().mimeTypeForFile(AFileName).name() : QStringLiteral("text/plain");
    return DesktopEntryCommand(DefaultDesktopEntry(type), AFileName);
}
