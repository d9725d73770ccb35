/*
 * Follows the commands sent and their replies to know the server's transfer type and folder. Sent
 * clears what a command may change and notes the value it would set; Answered stores that value
 * only if the reply accepted it. There is room for one pending value, so each command's answer
 * must be reported before the next command is passed to Sent.
 */
#include "ftp/engine/OverbyteIcsFtpCliSession.h"

#include <QSet>

namespace {

// Commands that change neither the working folder nor the transfer type.
const QSet<QString> &SessionNeutralVerbs()
{
    // Entries must be upper case, because Sent looks up the upper-cased verb. A verb listed here
    // leaves both known values standing.
    static const QSet<QString> verbs = {
        QStringLiteral("ABOR"), QStringLiteral("ALLO"), QStringLiteral("APPE"), QStringLiteral("AUTH"),
        QStringLiteral("CCC"),  QStringLiteral("CLNT"), QStringLiteral("DELE"), QStringLiteral("EPRT"),
        QStringLiteral("EPSV"), QStringLiteral("FEAT"), QStringLiteral("HELP"), QStringLiteral("LIST"),
        QStringLiteral("MDTM"), QStringLiteral("MFMT"), QStringLiteral("MKD"),  QStringLiteral("MLSD"),
        QStringLiteral("MLST"), QStringLiteral("MODE"), QStringLiteral("NLST"), QStringLiteral("NOOP"),
        QStringLiteral("OPTS"), QStringLiteral("PASV"), QStringLiteral("PBSZ"), QStringLiteral("PORT"),
        QStringLiteral("PROT"), QStringLiteral("PWD"),  QStringLiteral("REST"), QStringLiteral("RETR"),
        QStringLiteral("RMD"),  QStringLiteral("RNFR"), QStringLiteral("RNTO"), QStringLiteral("SIZE"),
        QStringLiteral("STAT"), QStringLiteral("STOR"), QStringLiteral("STOU"), QStringLiteral("SYST"),
        QStringLiteral("XCRC"), QStringLiteral("XMD5"), QStringLiteral("XMKD"), QStringLiteral("XPWD"),
        QStringLiteral("XRMD"),
    };
    return verbs;
}

} // namespace

void TFtpSessionState::Sent(const QString &ALine)
{
    // Cut at the first blank only, so "cwd /a b" gives the verb CWD and the whole folder "/a b".
    const qsizetype blank = ALine.indexOf(u' ');
    const QString verb = (blank < 0 ? ALine : ALine.left(blank)).toUpper();
    const QString argument = blank < 0 ? QString() : ALine.mid(blank + 1);
    FPending = TPending::None;
    if (verb == QLatin1String("TYPE")) {
        // Cleared before the answer comes, so a refusal leaves the type unknown instead of the old
        // one.
        FType.reset();
        FPending = TPending::Type;
        FPendingValue = argument;
    } else if (verb == QLatin1String("CWD")) {
        FFolder.reset();
        if (argument.startsWith(u'/')) {
            FPending = TPending::Folder;
            FPendingValue = argument;
        }
    } else if (!SessionNeutralVerbs().contains(verb)) {
        // A verb outside the list, such as CDUP, clears both values.
        Forget();
    }
}

void TFtpSessionState::Answered(bool AAccepted)
{
    if (AAccepted && FPending == TPending::Type)
        FType = FPendingValue;
    else if (AAccepted && FPending == TPending::Folder)
        FFolder = FPendingValue;
    FPending = TPending::None;
}

void TFtpSessionState::Forget()
{
    FPending = TPending::None;
    FType.reset();
    FFolder.reset();
}

bool TFtpSessionState::TypeIs(bool ABinary) const
{
    // The argument is compared exactly as sent: after an accepted "TYPE i" or "TYPE A N", both
    // questions are answered with false.
    return FType && *FType == (ABinary ? QLatin1String("I") : QLatin1String("A"));
}

bool TFtpSessionState::InFolder(const QString &AFolder) const
{
    return FFolder && *FFolder == AFolder;
}
