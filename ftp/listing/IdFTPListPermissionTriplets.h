#pragma once
// The three Unix permission triplets of an entry in four bytes.
#include "ftp/listing/IdFTPListItemTexts.h"

#include <QStringView>

/// Owner, group and other triplets ("rwx", "r-s"...). A triplet of the usual letters is a code
/// into one table the whole process shares; any other text goes to the entry's optional texts.
class TIdPermissionTriplets
{
public:
    enum TWho : quint8 { Owner, Group, Other };

    const QString &Get(TWho who, const TIdFTPListItemTexts &texts) const;
    void Set(TWho who, QStringView value, TIdFTPListItemTexts &texts);
    void Set(TWho who, const QString &value, TIdFTPListItemTexts &texts);

private:
    quint32 Code(TWho who) const { return (FCodes >> (who * kBits)) & kMask; }
    void SetCode(TWho who, quint32 code);

    static constexpr int kBits = 10;
    static constexpr quint32 kMask = (1u << kBits) - 1;
    // The code of a triplet kept in the optional texts; 0 is the empty triplet.
    static constexpr quint32 kElsewhere = kMask;

    quint32 FCodes = 0;
};
