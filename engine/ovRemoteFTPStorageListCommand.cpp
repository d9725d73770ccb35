#include "engine/ovRemoteFTPStorageListCommand.h"

#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "ftp/engine/OverbyteIcsFtpCli.h"

namespace {

bool AsksOnlyForEveryEntryInLongForm(const QString &AListParam)
{
    for (const QString &word : AListParam.split(u' ', Qt::SkipEmptyParts)) {
        if (word.size() < 2 || word[0] != u'-')
            return false;
        for (qsizetype i = 1; i < word.size(); ++i)
            if (word[i] != u'a' && word[i] != u'l' && word[i] != u'A')
                return false;
    }
    return true;
}

bool IsFolderOrParentLine(const QString &ALine)
{
    const qsizetype blank = ALine.indexOf(u' ');
    const QString facts = (blank < 0 ? ALine : ALine.left(blank)).toLower();
    for (const QString &fact : facts.split(u';', Qt::SkipEmptyParts))
        if (fact == u"type=cdir" || fact == u"type=pdir")
            return true;
    return false;
}

} // namespace

bool ListsWithMlsd(const TCustomFtpCli &AEngine, const TRemoteServerInfo *ASite, const QString &AListParam)
{
    return AEngine.SupportedExtensions().Has(ftpFeatMLST) && (!ASite || ASite->ServerClass().isEmpty())
           && AsksOnlyForEveryEntryInLongForm(AListParam);
}

QStringList MlsdEntryLines(const QStringList &ALines)
{
    QStringList entries;
    entries.reserve(ALines.size());
    for (const QString &line : ALines)
        if (!IsFolderOrParentLine(line))
            entries << line;
    return entries;
}
