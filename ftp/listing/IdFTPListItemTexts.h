#pragma once
// The texts only some entries of a listing have, kept beside the entry instead of in it.
#include <QString>
#include <memory>

/// Which of the optional texts.
enum class TIdItemText : quint8 {
    LocalFileName,
    LinkedItemName,
    FileFamily,
    UnixOwnerPermissions,
    UnixGroupPermissions,
    UnixOtherPermissions,
};

/// The optional texts of one entry: none costs one pointer, each one set a small heap block.
/// Most entries of a listing have none (a link has its target), so the entry stays small.
class TIdFTPListItemTexts
{
public:
    TIdFTPListItemTexts() = default;
    TIdFTPListItemTexts(const TIdFTPListItemTexts &) = delete;
    TIdFTPListItemTexts &operator=(const TIdFTPListItemTexts &) = delete;

    /// The text, or an empty one when it was never set.
    const QString &Text(TIdItemText key) const;
    /// An empty value drops the text.
    void SetText(TIdItemText key, const QString &value);

private:
    struct Node
    {
        std::unique_ptr<Node> Next;
        TIdItemText Key;
        QString Text;
    };

    std::unique_ptr<Node> FFirst;
};
