// The custom commands and "custcom.cfg": the five defaults in their exact bytes, the title rule,
// loading, and saves that fail.
#include "engine/customcommands/ovCustomCommands.h"
#include "platform/streaming/ComponentStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The stream's pieces as the component format writes them.
QByteArray Str(const char *AText)
{
    // The length takes a single byte, so this only holds for texts shorter than 256 bytes. "HELP"
    // becomes 04 followed by its four letters.
    const QByteArray text(AText);
    return char(text.size()) + text;
}

QByteArray StringValue(const char *AText)
{
    // The byte 06 marks a string value whose length fits one byte, so "HELP" is written as 06 04
    // and the letters.
    return '\x06' + Str(AText);
}

// The properties have a fixed order: Command, Params, Title, ShortCut. A shortcut goes low byte
// first behind its type byte, so 0x6031 is 03 31 60, while zero is 02 00.
QByteArray Item(const char *ACommand, const char *AParams, const char *ATitle, quint16 AShortCut)
{
    // 01 opens the item and the zero byte appended on return closes its property list.
    QByteArray item("\x01", 1);
    item += Str("Command") + StringValue(ACommand);
    // Empty parameters are left out of the stream altogether, name included, as for HELP.
    if (*AParams)
        item += Str("Params") + StringValue(AParams);
    item += Str("Title") + StringValue(ATitle);
    // No key fits a byte; the keys of the defaults take two.
    item += Str("ShortCut") + (AShortCut == 0 ? QByteArray("\x02\0", 2)
                                              : '\x03' + QByteArray(1, char(AShortCut & 0xFF)) + char(AShortCut >> 8));
    return item + '\0';
}

// The zero after the class name is an empty component name. Of the three at the end, the first
// closes the collection, the second the component's properties and the third its list of child
// components.
QByteArray Container(const QByteArray &AItems)
{
    return "TPF0" + Str("TCustomCommandsContainer") + '\0' + Str("Commands") + '\x0E' + AItems + '\0' + '\0' + '\0';
}

// The reference for the save and damage tests as well. The keys rise by one from 0x6031 to 0x6035,
// and only XCRC and ALLO carry parameters.
QByteArray DefaultBytes()
{
    return Container(Item("HELP", "", "HELP (Help)", 0x6031) + Item("FEAT", "", "FEAT (Features)", 0x6032)
                     + Item("SYST", "", "SYST (System)", 0x6033) + Item("XCRC", "$FILE", "XCRC", 0x6034)
                     + Item("ALLO", "$PROMPT", "ALLO (Allocate)", 0x6035));
}

QByteArray FileBytes(const QString &AFileName)
{
    // A file that cannot be opened reads as empty, so a lost file shows up as a failed comparison.
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &AFileName, const QByteArray &ABytes)
{
    QFile file(AFileName);
    // A failed ASSERT leaves only this helper, which therefore has to return void. The bytes are
    // flushed when the file object goes out of scope, before the caller reads them.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
}

QStringList Titles(const TCustomCommands &ACommands)
{
    QStringList titles;
    for (int i = 0; i < ACommands.Count(); ++i)
        titles << ACommands.Items(i)->Title();
    return titles;
}

// Runs AWork where a read-only folder stops writes: as another user when running as root.
void RunUnprivileged(const std::function<void()> &AWork)
{
    // Folder modes do not stop root, so only a root run needs the child process.
    if (::geteuid() != 0)
        return AWork();
    // The child works on a copy of the memory, so only what AWork does to the file system reaches
    // the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once setuid has given up root, setgid would be refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        // The child leaves through _exit and never returns into the test, where it would repeat
        // the remaining checks and remove the temporary folder under the parent.
        AWork();
        ::_exit(0);
    }
    int status = 0;
    // Waiting here keeps the caller from restoring the folder's mode while the child is still
    // saving.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

TEST(CustomCommands, DefaultsInTheirExactBytes)
{
    TCustomCommandsContainer container;
    container.SetDefaultItems();
    EXPECT_EQ(Titles(container.Commands()),
              QStringList({"HELP (Help)", "FEAT (Features)", "SYST (System)", "XCRC", "ALLO (Allocate)"}));
    EXPECT_EQ(WriteComponent(container, TCustomCommandsContainer::Published()), DefaultBytes());
}

TEST(CustomCommands, BlankTitleReadsAsCommandAndParameters)
{
    // The command and the parameters are joined by a space even when there are no parameters,
    // hence "NOOP " with a space at its end. A title that is not blank keeps its outer spaces.
    const struct
    {
        const char *Title;
        const char *Command;
        const char *Params;
        const char *Reads;
    } cases[] = {
        {"", "NOOP", "", "NOOP "},
        {"   ", "SITE", "CHMOD 644 $FILE", "SITE CHMOD 644 $FILE"},
        {" Mine ", "SYST", "", " Mine "},
    };
    for (const auto &c : cases) {
        TCustomCommandItem item;
        item.SetTitle(QLatin1String(c.Title));
        item.Command = QLatin1String(c.Command);
        item.Params = QLatin1String(c.Params);
        EXPECT_EQ(item.Title(), QLatin1String(c.Reads)) << c.Command;
    }
    // Stored through the rule.
    TCustomCommandsContainer container;
    // Only the command is set, yet the stream holds the composed title "NOOP " and not an empty
    // one.
    container.Commands().Add()->Command = QStringLiteral("NOOP");
    EXPECT_EQ(WriteComponent(container, TCustomCommandsContainer::Published()),
              Container(Item("NOOP", "", "NOOP ", 0)));
}

TEST(CustomCommands, RoundTripMissingAndDamagedFiles)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("custcom.cfg"));
    TCustomCommandsContainer saved;
    saved.SetDefaultItems();
    TCustomCommandItem *own = saved.Commands().Add();
    own->Command = QStringLiteral("SITE");
    own->Params = QStringLiteral("CHMOD 644 $FILE");
    own->SetTitle(QStringLiteral("R&D <b>x</b> \u00e9"));
    // 0x8070 has the highest of its sixteen bits set and must come back unchanged.
    own->ShortCut = 0x8000 | 0x70;
    saved.SaveToFile(file);

    TCustomCommandsContainer loaded;
    // With this item kept, the count after loading would be seven: the five defaults, the added
    // one and GONE.
    loaded.Commands().Add()->Command = QStringLiteral("GONE");
    loaded.LoadFromFile(file);
    ASSERT_EQ(loaded.Commands().Count(), 6) << "the file's items replace the old ones";
    EXPECT_EQ(Titles(loaded.Commands()), Titles(saved.Commands()));
    EXPECT_EQ(loaded.Commands().Items(5)->Params, own->Params);
    EXPECT_EQ(loaded.Commands().Items(5)->ShortCut, own->ShortCut);
    EXPECT_EQ(loaded.Commands().Items(3)->Params, QStringLiteral("$FILE"));

    TCustomCommandsContainer missing;
    missing.LoadFromFile(folder.filePath(QStringLiteral("none.cfg")));
    EXPECT_EQ(missing.Commands().Count(), 0) << "a missing file changes nothing";

    // Cut inside the third item: the first two and the part of the third stay.
    const QByteArray bytes = DefaultBytes();
    // Four letters of the title remain while its length byte still announces 13, so the reader
    // runs out of bytes inside the string.
    WriteBytes(file, bytes.left(bytes.indexOf("SYST (System)") + 4));
    TCustomCommandsContainer damaged;
    EXPECT_THROW(damaged.LoadFromFile(file), EReadError);
    ASSERT_EQ(damaged.Commands().Count(), 3);
    EXPECT_EQ(damaged.Commands().Items(1)->Title(), QStringLiteral("FEAT (Features)"));
    // The third item's Command stood complete before the cut, so it was already assigned when the
    // error was raised.
    EXPECT_EQ(damaged.Commands().Items(2)->Command, QStringLiteral("SYST"));
}

TEST(CustomCommands, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir folder;
    const QString dir = folder.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/custcom.cfg");
    TCustomCommandsContainer container;
    container.SetDefaultItems();
    container.SaveToFile(file);
    ASSERT_EQ(FileBytes(file), DefaultBytes());
    // The container now differs from the file, so a save that went through would show in the
    // comparison below.
    container.Commands().Delete(0);

    // QTemporaryDir creates its folder for the owner alone; the other user needs 0755 to reach the
    // data folder inside it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    // Without write permission on the folder, no file can be created in it or renamed over the old
    // one.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0555), 0);
    RunUnprivileged([&] { container.SaveToFile(file); });
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    EXPECT_EQ(FileBytes(file), DefaultBytes());
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"custcom.cfg"})) << "no temporary file left";

    // A folder in the file's place: nothing raised, the folder stays.
    const QString blocked = folder.filePath(QStringLiteral("blocked.cfg"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    container.SaveToFile(blocked);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

TEST(CustomCommands, MovesAndDeletes)
{
    TCustomCommandsContainer container;
    container.SetDefaultItems();
    TCustomCommands &commands = container.Commands();
    // Move(0, 1) gives FEAT HELP SYST XCRC ALLO, Move(4, 3) puts ALLO before XCRC, and Delete(0)
    // drops FEAT.
    commands.Move(0, 1);
    EXPECT_EQ(commands.Items(0)->Command, QStringLiteral("FEAT"));
    commands.Move(4, 3);
    commands.Delete(0);
    QStringList order;
    for (int i = 0; i < commands.Count(); ++i)
        order << commands.Items(i)->Command;
    EXPECT_EQ(order, QStringList({"HELP", "SYST", "ALLO", "XCRC"}));
    // Append takes over the ownership and sets the item's collection. The object itself stays the
    // same, so the returned pointer equals the one at index 4.
    auto loose = std::make_unique<TCustomCommandItem>();
    EXPECT_EQ(loose->Collection(), nullptr);
    TCustomCommandItem *appended = commands.Append(std::move(loose));
    EXPECT_EQ(commands.Items(4), appended);
    EXPECT_EQ(appended->Collection(), &commands);
}
