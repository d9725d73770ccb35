#pragma once
// Which command lists a folder of an FTP site: MLSD where the server offers it and the site leaves
// the listing to the program, else LIST with the site's list parameter.
#include <QString>
#include <QStringList>

class TCustomFtpCli;
class TRemoteServerInfo;

/// True when the server announced MLST in its FEAT reply, the site (when there is one) fixes no
/// listing format, and the list parameter asks for nothing beyond every entry in long form
/// ("-a", "-l", "-al", "-A" and the like), which MLSD lists anyway.
bool ListsWithMlsd(const TCustomFtpCli &AEngine, const TRemoteServerInfo *ASite, const QString &AListParam);

/// The MLSD lines without the entries of the folder itself and of its parent (type cdir and pdir,
/// which some servers name with a whole path).
QStringList MlsdEntryLines(const QStringList &ALines);
