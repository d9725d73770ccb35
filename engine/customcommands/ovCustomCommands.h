#pragma once
// The user's raw server commands ("custom commands") and their file "custcom.cfg": the component
// stream of a TCustomCommandsContainer with an empty name, whose one property Commands holds
// every item's Command, Params, Title and ShortCut.
#include "engine/options/ovShortCutValue.h"
#include "platform/streaming/PersistentClass.h"

#include <QString>

#include <memory>
#include <vector>

class TCustomCommands;

class TCustomCommandItem
{
public:
    /// An item made without a collection belongs to none until TCustomCommands::Append.
    explicit TCustomCommandItem(TCustomCommands *ACollection = nullptr) : FCollection(ACollection) {}

    QString Command;
    /// May hold the macros "$FILE", "$PATH" and "$PROMPT".
    QString Params;
    TShortCut ShortCut = scNone;

    /// The stored title when it is not blank, else Command + " " + Params.
    QString Title() const;
    void SetTitle(const QString &AValue) { FTitle = AValue; }

    TCustomCommands *Collection() const { return FCollection; }

    static const PersistentClass<TCustomCommandItem> &Published();

private:
    friend class TCustomCommands;
    TCustomCommands *FCollection;
    QString FTitle;
};

class TCustomCommands
{
public:
    TCustomCommands() = default;
    TCustomCommands(const TCustomCommands &) = delete;
    TCustomCommands &operator=(const TCustomCommands &) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TCustomCommandItem *Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
    TCustomCommandItem *Add();
    /// Puts an item made without a collection at the end; the collection owns it from now on.
    TCustomCommandItem *Append(std::unique_ptr<TCustomCommandItem> AItem);
    void Delete(int AIndex);
    /// Moves the item at AFrom to the place ATo.
    void Move(int AFrom, int ATo);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TCustomCommandItem>> FItems;
};

class TCustomCommandsContainer
{
public:
    TCustomCommands &Commands() { return FCommands; }
    const TCustomCommands &Commands() const { return FCommands; }

    /// A missing file changes nothing. Otherwise the file's items replace the collection's; a
    /// damaged file leaves the items read before the damage and raises EReadError.
    void LoadFromFile(const QString &AFileName);
    /// Replaces the file as a whole; a failed save keeps the old file and is not reported.
    void SaveToFile(const QString &AFileName) const noexcept;
    /// Appends the five default commands.
    void SetDefaultItems();

    static const PersistentClass<TCustomCommandsContainer> &Published();

private:
    TCustomCommands FCommands;
};

/// "custcom.cfg" in the per-user data folder.
QString CustomCommandsFileName();
