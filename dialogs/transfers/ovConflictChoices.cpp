/*
 * Holds the data and decisions of the conflict dialogs without any widgets. A TConflictDialogLogic
 * is built for one TConflictKind and derives everything from it: the texts, the choices offered,
 * the one selected at first and the final answer. Choices() is the common base, as DefaultChoice
 * and Answer both accept just the codes it lists. The free functions at the end format name, size
 * and date for display.
 */
#include "dialogs/transfers/ovConflictChoices.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovServices.h"

#include <QLocale>

#include <iterator>

namespace {

// The full list, used for a file met by a transfer. The order here is the order on screen.
constexpr TConflictChoice kFileChoices[] = {
    {crOverwrite, "rbOverwrite", "Overwrite"},
    {crOverwriteNewer, "rbOverwriteNewer", "Overwrite if source is newer"},
    {crOverwriteSize, "rbOverwriteSize", "Overwrite if different size"},
    {crOverwriteSizeDate, "rbOverwriteSizeDate", "Overwrite if different size or source is newer"},
    {crResume, "rbResume", "Resume data transfer"},
    {crStoreUnique, "rbStoreUnique", "Create unique name"},
    {crSkip, "rbSkip", "Skip transfer"},
};

// The short list for folders and for a file moved on the server: no comparison by size or date and
// no resume.
constexpr TConflictChoice kOtherChoices[] = {
    {crOverwrite, "rbOverwrite", "Overwrite"},
    {crStoreUnique, "rbStoreUnique", "Create unique name"},
    {crSkip, "rbSkip", "Skip"},
};

// The last path component; a trailing separator does not count.
QString lastComponent(const QString &APath)
{
    // "/pub/docs//" is cut to "/pub/docs" before the name is taken. The size test keeps a lone "/"
    // from becoming empty.
    QString path = APath;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return ExtractFileName(path);
}

} // namespace

TConflictDialogLogic::TConflictDialogLogic(TConflictKind AKind)
    : FKind(AKind)
{
}

bool TConflictDialogLogic::IsFile() const
{
    return FKind == TConflictKind::OverwriteFile || FKind == TConflictKind::MoveOverwriteFile;
}

// Tests the kind itself and not IsFile(): a moved file counts as a file for labels and sizes, yet
// gets the short list.
QList<TConflictChoice> TConflictDialogLogic::Choices() const
{
    if (FKind == TConflictKind::OverwriteFile)
        return {std::begin(kFileChoices), std::end(kFileChoices)};
    return {std::begin(kOtherChoices), std::end(kOtherChoices)};
}

QString TConflictDialogLogic::FormName() const
{
    switch (FKind) {
    case TConflictKind::OverwriteFile:
        return QStringLiteral("frmOverwriteFile");
    case TConflictKind::OverwriteFolder:
        return QStringLiteral("frmOverwriteFolder");
    case TConflictKind::MoveOverwriteFile:
        return QStringLiteral("frmMoveOverwriteFile");
    case TConflictKind::MoveOverwriteFolder:
        // The last kind leaves the switch for the return below, so the function has a result on
        // every path.
        break;
    }
    return QStringLiteral("frmMoveOverwriteFolder");
}

QString TConflictDialogLogic::Caption() const
{
    return IsFile() ? QStringLiteral("Overwrite existing file") : QStringLiteral("Overwrite existing folder");
}

QString TConflictDialogLogic::Title() const
{
    switch (FKind) {
    case TConflictKind::OverwriteFile:
        return QStringLiteral("The destination directory already contains a file with the same name.");
    case TConflictKind::MoveOverwriteFile:
        return QStringLiteral("The destination directory already contains a file with the same name you want to move.");
    case TConflictKind::OverwriteFolder:
    case TConflictKind::MoveOverwriteFolder:
        break;
    }
    return QStringLiteral("The destination directory already contains a folder with the same name you want to move.");
}

QString TConflictDialogLogic::SourceLabel() const
{
    return IsFile() ? QStringLiteral("Source file:") : QStringLiteral("Source folder:");
}

QString TConflictDialogLogic::TargetLabel() const
{
    return IsFile() ? QStringLiteral("Target file:") : QStringLiteral("Target folder:");
}

// A code this kind does not list falls back to Overwrite, for example crResume in a folder dialog,
// or mrNone. A code that already carries crApplyAll does not match either: 33 + 128 = 161 is in no
// list.
TModalResult TConflictDialogLogic::DefaultChoice(TModalResult ADefAction) const
{
    for (const TConflictChoice &choice : Choices())
        if (choice.Code == ADefAction)
            return ADefAction;
    return crOverwrite;
}

// The choice codes run from 33 to 39, below 128, so adding crApplyAll leaves both parts
// recoverable: crSkip for all conflicts is 39 + 128 = 167. A ticked box that is not shown adds
// nothing.
TModalResult TConflictDialogLogic::Answer(TModalResult AChecked, bool AApplyAllShown, bool AApplyAllTicked) const
{
    for (const TConflictChoice &choice : Choices())
        if (choice.Code == AChecked)
            return AApplyAllShown && AApplyAllTicked ? AChecked + crApplyAll : AChecked;
    return mrNone;
}

QString ConflictSourceText(const QString &AFileName, const QString &AFolder)
{
    return FormatText(QStringLiteral("%s (%s)"), {lastComponent(AFileName), AFolder});
}

QString ConflictSizeText(qint64 ASize)
{
    // The size and date texts take their translation from the frmOverwriteFile keys for every kind
    // of conflict.
    return FormatText(MainText(QStringLiteral("frmOverwriteFile.IDS_Size"), QStringLiteral("Size: %s bytes")),
                      {QLocale().toString(ASize)});
}

QString ConflictDateText(TDateTime ADate)
{
    const QLocale locale;
    // The long time without the zone name, as the desktop shows file times.
    QString time = locale.timeFormat(QLocale::LongFormat);
    // In a Qt time format "t" stands for the time zone. "HH:mm:ss t" becomes "HH:mm:ss " and the
    // trim takes the space left over.
    time.remove(u't');
    const QString format = locale.dateFormat(QLocale::ShortFormat) + u' ' + time.trimmed();
    return FormatText(MainText(QStringLiteral("frmOverwriteFile.IDS_Modified"), QStringLiteral("Last modified: %s")),
                      {locale.toString(DateTimeToQDateTime(ADate), format)});
}
