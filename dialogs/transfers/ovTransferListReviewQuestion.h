#pragma once
// What the review of a transfer list from outside shows, apart from its widgets: each section
// lists every line it has (nothing is cut off), the marked ones first, for the user to read
// before the list may start.
#include <QList>
#include <QString>

struct TReviewLine
{
    QString Text;
    bool Marked = false; // needs the user's attention: a hidden folder, or one outside the usual ones
};

struct TReviewSection
{
    QString Title;
    QList<TReviewLine> Lines;
};

struct TTransferListReviewQuestion
{
    QString Intro;    // what the list is and how many transfers it holds
    QList<TReviewSection> Sections;
    QString Question; // whether to start it

    /// Everything as plain text, a marked line led by "!".
    QString Text() const;
};
