#pragma once
// Favourites trees written as text: "Menu[A[x y] b] Toolbar[] Recent[r]" is a root level of three
// folders; a name followed by "[" is a folder holding what comes up to its "]", any other name a
// favourite.
#include "engine/favorites/ovClasses.h"

#include <QRegularExpression>
#include <QStringList>

/// Adds the items of ADescription to ACollection.
inline void BuildFavorites(TOrvoFavoriteCollection &ACollection, const QString &ADescription)
{
    static const QRegularExpression token(QStringLiteral(R"([^\s\[\]]+\[?|\])"));
    QList<TOrvoFavoriteCollection *> levels{&ACollection};
    for (const QRegularExpressionMatch &match : token.globalMatch(ADescription)) {
        const QString text = match.captured();
        if (text == QLatin1String("]")) {
            levels.removeLast();
            continue;
        }
        TOrvoFavoriteItem *item = levels.last()->Add();
        item->IsFolder = text.endsWith(u'[');
        item->name = item->IsFolder ? text.chopped(1) : text;
        if (item->IsFolder)
            levels.append(&item->SubItems());
    }
}

/// The collection written as BuildFavorites reads it.
inline QString DescribeFavorites(const TOrvoFavoriteCollection &ACollection)
{
    QStringList parts;
    for (int i = 0; i < ACollection.Count(); ++i) {
        const TOrvoFavoriteItem *item = ACollection.Items(i);
        parts << (item->IsFolder ? item->name + u'[' + DescribeFavorites(item->SubItems()) + u']' : item->name);
    }
    return parts.join(u' ');
}

/// The first item named AName, depth first; null when there is none.
inline TOrvoFavoriteItem *FindFavorite(const TOrvoFavoriteCollection &ACollection, const QString &AName)
{
    for (int i = 0; i < ACollection.Count(); ++i) {
        TOrvoFavoriteItem *item = ACollection.Items(i);
        if (item->name == AName)
            return item;
        if (TOrvoFavoriteItem *found = FindFavorite(item->SubItems(), AName))
            return found;
    }
    return nullptr;
}
