/*
 * Holds two separate matchers. MatchesMaskList puts the name and each mask in upper case and runs
 * matchesMask, which walks both texts, remembers the last star to fall back to, and asks setHolds
 * about "[...]" sets. MatchesWildcard has no sets; it cuts the pattern into the pieces between
 * stars, and segmentAt compares each piece in place.
 */
#include "engine/globals/OrvoGlobalsMasks.h"

#include <QStringList>

namespace {

// Whether the set starting at Pattern[p] ("[" already seen at p) holds Ch; End is set to the
// index after "]". False, with End -1, when the set is not closed.
bool setHolds(const QString &pattern, qsizetype p, QChar ch, qsizetype &end)
{
    qsizetype i = p + 1;
    const bool negate = i < pattern.size() && pattern.at(i) == u'!';
    if (negate)
        ++i;
    bool found = false;
    bool first = true;
    for (; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A "]" straight after "[" or "[!" is a member and does not close the set: "[]a]" holds
        // "]" and "a".
        if (c == u']' && !first) {
            end = i + 1;
            return found != negate;
        }
        first = false;
        // A "-" just before the closing "]" stands for itself, so "[a-]" holds "a" and "-". A
        // range written backwards, such as "[z-a]", holds nothing.
        if (i + 2 < pattern.size() && pattern.at(i + 1) == u'-' && pattern.at(i + 2) != u']') {
            if (ch >= c && ch <= pattern.at(i + 2))
                found = true;
            i += 2;
        } else if (c == ch) {
            found = true;
        }
    }
    // An unclosed set fails even after "!", and because it fails the caller does not use the -1 as
    // an index.
    end = -1;
    return false;
}

// Name and Pattern are upper case already. A "*" that fails to go on takes one more character
// of the name; only the last "*" needs retrying, so the time stays linear in either length.
bool matchesMask(const QString &name, const QString &pattern)
{
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype afterStar = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == u'*') {
            afterStar = ++p;
            starName = n;
            continue;
        }
        if (p < pattern.size()) {
            const QChar pc = pattern.at(p);
            qsizetype next = p + 1;
            bool matched;
            if (pc == u'[')
                matched = setHolds(pattern, p, name.at(n), next);
            else
                matched = pc == u'?' || pc == name.at(n);
            if (matched) {
                ++n;
                p = next;
                continue;
            }
        }
        if (afterStar < 0)
            return false;
        // Back to just behind the last star, which now takes one more character. For "AAB" against
        // "*AB", the "B" first meets the second "A"; the retry from index 1 then matches to the
        // end.
        p = afterStar;
        n = ++starName;
    }
    // The name is used up here, and stars left over match nothing more.
    while (p < pattern.size() && pattern.at(p) == u'*')
        ++p;
    return p == pattern.size();
}

// Whether Segment matches Text at Position, "?" matching any character.
bool segmentAt(const QString &text, qsizetype position, const QString &segment)
{
    if (position < 0 || position + segment.size() > text.size())
        return false;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        if (segment.at(i) != u'?' && segment.at(i) != text.at(position + i))
            return false;
    }
    return true;
}

} // namespace

bool MatchesMaskList(const QString &FileName, const QString &Masks)
{
    if (Masks.isEmpty())
        return false;
    const QString name = FileName.toUpper();
    for (const QString &mask : Masks.split(QLatin1Char(';'))) {
        // Blanks around a ";" belong to the mask, and an empty part matches only an empty name.
        if (matchesMask(name, mask.toUpper()))
            return true;
    }
    return false;
}

bool MatchesWildcard(const QString &Name, const QString &Pattern, bool IgnoreCase)
{
    // Two empty texts match here; the test for empty sides further down would give false.
    if (Name == Pattern)
        return true;
    QString pattern = Pattern;
    // One pass can leave neighbouring stars: "****" becomes "**" first, then "*".
    while (pattern.contains(QStringLiteral("**")))
        pattern.replace(QStringLiteral("**"), QStringLiteral("*"));
    if (pattern == u"*")
        return true;
    QString name = Name;
    if (IgnoreCase) {
        name = name.toUpper();
        pattern = pattern.toUpper();
    }
    if (pattern.isEmpty() || name.isEmpty())
        return false;

    qsizetype n = 0;
    qsizetype p = 0;
    while (n < name.size() && p < pattern.size()) {
        const QChar pc = pattern.at(p);
        if (pc == u'*') {
            const qsizetype next = pattern.indexOf(QLatin1Char('*'), p + 1);
            const QString segment = pattern.mid(p + 1, next < 0 ? -1 : next - p - 1);
            if (next < 0) {
                if (segment.isEmpty())
                    return true;
                // The last piece must end the name without reaching back before n, or one
                // character would serve twice: "ab*ba" fails on "aba", where n is 2 and one
                // character is left for a piece of two.
                return segmentAt(name, name.size() - segment.size(), segment) && name.size() - n >= segment.size();
            }
            qsizetype found = n;
            while (found + segment.size() <= name.size() && !segmentAt(name, found, segment))
                ++found;
            if (found + segment.size() > name.size())
                return false;
            n = found + segment.size();
            // p stays on the next star, so the next turn reads the piece behind it.
            p = next;
        } else if (pc == u'?' || pc == name.at(n)) {
            ++n;
            ++p;
        } else {
            return false;
        }
    }
    if (n < name.size())
        return false; // the pattern was used up first
    for (; p < pattern.size(); ++p) {
        if (pattern.at(p) != u'*')
            return false;
    }
    return true;
}
