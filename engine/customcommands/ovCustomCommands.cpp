/*
 * Keeps an ordered list of user commands and moves it to and from a file through the property
 * tables that the Published methods describe. The container's table refers to the item's table, so
 * loading and saving use the same property names. The collection owns its items, and each one
 * points back to it.
 */
#include "engine/customcommands/ovCustomCommands.h"

#include "engine/options/ovDataFolders.h"
#include "platform/core/AtomicFile.h"
#include "platform/streaming/ComponentStream.h"

QString TCustomCommandItem::Title() const
{
    // Trimming serves the test alone; a title that is not blank is returned with its spaces.
    if (!FTitle.trimmed().isEmpty())
        return FTitle;
    return Command + u' ' + Params;
}

const PersistentClass<TCustomCommandItem> &TCustomCommandItem::Published()
{
    using C = TCustomCommandItem;
    static const PersistentClass<C> published = PersistentClass<C>(QStringLiteral("TCustomCommandItem"))
        .String(QStringLiteral("Command"), &C::Command)
        .String(QStringLiteral("Params"), &C::Params)
        .String(QStringLiteral("Title"), ReadWrite(&C::Title, &C::SetTitle))
        .Integer(QStringLiteral("ShortCut"), &C::ShortCut);
    return published;
}

TCustomCommandItem *TCustomCommands::Add()
{
    return Append(std::make_unique<TCustomCommandItem>());
}

TCustomCommandItem *TCustomCommands::Append(std::unique_ptr<TCustomCommandItem> AItem)
{
    // AItem must not be null. The returned pointer stays valid while the vector grows, since the
    // items live on the heap.
    AItem->FCollection = this;
    FItems.push_back(std::move(AItem));
    return FItems.back().get();
}

void TCustomCommands::Delete(int AIndex)
{
    FItems.erase(FItems.begin() + AIndex);
}

void TCustomCommands::Move(int AFrom, int ATo)
{
    std::unique_ptr<TCustomCommandItem> item = std::move(FItems.at(static_cast<size_t>(AFrom)));
    FItems.erase(FItems.begin() + AFrom);
    // ATo counts in the list after the removal: with A, B, C, Move(0, 2) leaves B, C and inserts A
    // at 2, giving B, C, A. ATo may be at most Count() - 1.
    FItems.insert(FItems.begin() + ATo, std::move(item));
}

void TCustomCommandsContainer::LoadFromFile(const QString &AFileName)
{
    QByteArray data;
    bool exists = false;
    QString error;
    if (!ReadWholeFile(AFileName, data, exists, &error))
        throw EReadError(error);
    // A missing file is not an error, so the caller's present items stay.
    if (!exists)
        return;
    const ComponentReadResult result = ReadComponent(data, *this, Published());
    if (!result)
        throw EReadError(result.Error);
}

void TCustomCommandsContainer::SaveToFile(const QString &AFileName) const noexcept
{
    // The method is noexcept, so an exception that got past this block would end the program.
    try {
        WriteFileAtomically(AFileName, WriteComponent(*this, Published()), false);
    } catch (...) {
    }
}

void TCustomCommandsContainer::SetDefaultItems()
{
    const struct
    {
        const char *Title;
        const char *Command;
        const char *Params;
        TShortCut ShortCut;
    } defaults[] = {
        {"HELP (Help)", "HELP", "", scCtrl | scShift | '1'},
        {"FEAT (Features)", "FEAT", "", scCtrl | scShift | '2'},
        {"SYST (System)", "SYST", "", scCtrl | scShift | '3'},
        {"XCRC", "XCRC", "$FILE", scCtrl | scShift | '4'},
        {"ALLO (Allocate)", "ALLO", "$PROMPT", scCtrl | scShift | '5'},
    };
    for (const auto &entry : defaults) {
        // Nothing is cleared first, so a second call would add the five again.
        TCustomCommandItem *item = FCommands.Add();
        item->SetTitle(QLatin1String(entry.Title));
        item->Command = QLatin1String(entry.Command);
        item->Params = QLatin1String(entry.Params);
        item->ShortCut = entry.ShortCut;
    }
}

const PersistentClass<TCustomCommandsContainer> &TCustomCommandsContainer::Published()
{
    using C = TCustomCommandsContainer;
    static const PersistentClass<C> published = PersistentClass<C>(QStringLiteral("TCustomCommandsContainer"))
        .Collection(QStringLiteral("Commands"), &C::FCommands, &TCustomCommandItem::Published);
    return published;
}

QString CustomCommandsFileName()
{
    return GetUserDataFolder() + QStringLiteral("custcom.cfg");
}
