#pragma once
// The names of a folder's entries. A long folder has millions of short names; each its own string
// costs a heap block with a header, about three times the name.
#include <QString>
#include <QStringView>

/// Copies names into shared blocks of text: each name is a string of its own that points into
/// a block and keeps the block alive, so copies of it stay valid however long they live. Changing
/// a name makes it a string of its own, as with any shared string.
class TRemoteNamePool
{
public:
    /// A copy of the text in the pool's current block; a long text gets a string of its own.
    QString Copy(QStringView AText);

private:
    // Holds a reference to the block being filled; its size is the part handed out.
    QString FBlock;
};
