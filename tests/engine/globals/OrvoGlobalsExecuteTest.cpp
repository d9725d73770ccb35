// Starting files the way the desktop would: the default application of a type from the
// mimeapps.list files and desktop entries of temporary XDG folders, and programs run without a
// shell, waited for or not.
#include "engine/globals/OrvoGlobalsExecute.h"
#include "engine/globals/ovDesktopApplications.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Waits for a started program as a user who never stops waiting would, with a bound.
bool WaitBounded(const QString &AProgram, TProgramEnd &AEnd)
{
    // In milliseconds. The result goes back to the caller that runs this as its wait callback; the
    // check below is not a fatal one because those need a function returning void.
    const bool ended = AEnd.WaitFor(60000);
    EXPECT_TRUE(ended) << AProgram.toStdString() << " did not end within a minute";
    return ended;
}

// Gives each test its own desktop: a temporary folder holds the mimeapps.list, the desktop entries
// and the programs, and the XDG variables point the lookup there. The tests write entries and
// programs first and then ask for a command or start one; Recorder programs leave a file from
// which a test reads the arguments that arrived.
class DesktopApplications : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Saved before anything is changed. PATH and TERMINAL are included because a test below
        // replaces them and leaves putting them back to TearDown. Whether a variable was set is
        // kept apart from its value, since qgetenv gives an empty array for both unset and empty.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CURRENT_DESKTOP", "PATH", "TERMINAL"})
            FSaved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.filePath(Q("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.filePath(Q("data"))));
        // The mimeapps standard puts the lists of a named desktop before the plain mimeapps.list,
        // which is the one the tests write.
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    // The environment belongs to the whole process, so later tests would otherwise look into a
    // folder that is gone.
    void TearDown() override
    {
        for (const TSaved &saved : FSaved) {
            if (saved.Set)
                qputenv(saved.Name, saved.Value);
            else
                qunsetenv(saved.Name);
        }
    }

    // Creates missing parent folders and replaces an existing file. A failed open is reported but
    // ends only this function, not the test that called it.
    static void Write(const QString &AName, const QByteArray &AContent, bool AExecutable = false)
    {
        QDir().mkpath(QFileInfo(AName).absolutePath());
        QFile file(AName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AContent);
        file.close();
        if (AExecutable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    // A missing file reads as empty, which the tests use as the sign that a program has not
    // written yet.
    static QByteArray Read(const QString &AName)
    {
        QFile file(AName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// A program in the temporary bin folder that writes each of its arguments on a line of
    /// Record, after AWaitSeconds.
    QString Recorder(const QString &AName, const QString &ARecord, const char *AWaitSeconds = "0")
    {
        const QString path = Dir.filePath(Q("bin/") + AName);
        // sleep is called by its full path because one test cuts PATH down to the bin folder. With
        // one line per argument, an argument that was split on its way shows as extra lines.
        Write(path,
              "#!/bin/sh\n/bin/sleep " + QByteArray(AWaitSeconds) + "\nprintf '%s\\n' \"$@\" > '"
                  + QFile::encodeName(ARecord) + "'\n",
              true);
        return path;
    }
    void Entry(const QString &AId, const QByteArray &ABody)
    {
        // The group header is added here, so a body starts directly with its keys.
        Write(Dir.filePath(Q("data/applications/") + AId), "[Desktop Entry]\n" + ABody);
    }
    // Replaces the whole list, so a test puts all its associations into one call.
    void MimeApps(const QByteArray &AContent) { Write(Dir.filePath(Q("config/mimeapps.list")), AContent); }

    QTemporaryDir Dir;

private:
    struct TSaved
    {
        // Points at the string literals of SetUp, which last as long as the process.
        const char *Name;
        QByteArray Value;
        bool Set;
    };
    std::vector<TSaved> FSaved;
};

TEST_F(DesktopApplications, ExecLinesGiveTheFileAsOneArgument)
{
    const QString program = Recorder(Q("viewer"), Dir.filePath(Q("unused")));
    // Left without a line end, so that each case can add its arguments and then further keys.
    const QByteArray exec = "Type=Application\nName=V\nExec=" + QFile::encodeName(program);
    // Blanks, quotes and a shell substitution: the name must come out as one unchanged element of
    // the command.
    const QString file = Q("/tmp/a b \"c\" $(x).txt");
    struct Case
    {
        const char *Name;
        QByteArray Body;
        QStringList Command; // empty: no usable entry
    };
    // In the quoted case the entry holds a\\$b. The rules for string values turn the two
    // backslashes into one, then the rules for quoted arguments turn \$ into $, which leaves a$b.
    // In the case before it %i, %c and %k vanish and 100%% becomes 100%.
    const Case cases[] = {
        {"file code", exec + " --new %f\n", {program, Q("--new"), file}},
        {"url list code", exec + " %U\n", {program, file}},
        {"no code appends the file", exec + " -x\n", {program, Q("-x"), file}},
        {"other codes go, %% stays", exec + " %i %c --p=100%% %k %F\n", {program, Q("--p=100%"), file}},
        {"quoted words stay whole", exec + " \"two words\" \"a\\\\$b\" %f\n", {program, Q("two words"), Q("a$b"), file}},
        {"hidden", exec + " %f\nHidden=true\n", {}},
        {"not an application", "Type=Link\nExec=" + QFile::encodeName(program) + " %f\n", {}},
        {"program missing", "Type=Application\nExec=/nonexistent/viewer %f\n", {}},
        {"TryExec missing", exec + " %f\nTryExec=no-such-program-here\n", {}},
    };
    for (const Case &c : cases) {
        // Every case overwrites the same entry, so the command has to come from the file as it is
        // now.
        Entry(Q("case.desktop"), c.Body);
        EXPECT_EQ(DesktopEntryCommand(Q("case.desktop"), file), c.Command) << c.Name;
    }
    EXPECT_TRUE(DesktopEntryCommand(Q("missing.desktop"), file).isEmpty());
    EXPECT_TRUE(DesktopEntryCommand(Q("../case.desktop"), file).isEmpty());
}

TEST_F(DesktopApplications, DefaultApplicationFollowsTheMimeAppsRules)
{
    const QString program = Recorder(Q("viewer"), Dir.filePath(Q("unused")));
    for (const char *id : {"plain.desktop", "added.desktop", "removed.desktop", "html.desktop"})
        Entry(Q(id), "Type=Application\nExec=" + QFile::encodeName(program) + " %f\n");
    // A subfolder becomes part of the entry's id with a dash: vendor/sub.desktop is found as
    // vendor-sub.desktop.
    Write(Dir.filePath(Q("data/applications/vendor/sub.desktop")),
          "[Desktop Entry]\nType=Application\nExec=" + QFile::encodeName(program) + " %f\n");
    // gone.desktop has no entry and must be passed over for the next name. removed.desktop is
    // installed and added first for PDF, so only its line under the removed associations can make
    // added.desktop the answer. There is no line for text/x-csrc or audio/ogg.
    MimeApps("[Default Applications]\ntext/plain=gone.desktop;plain.desktop;\ntext/html=html.desktop\n"
             "image/png=vendor-sub.desktop\n"
             "[Added Associations]\napplication/pdf=removed.desktop;added.desktop;\n"
             "[Removed Associations]\napplication/pdf=removed.desktop;\n");
    struct Case
    {
        const char *Type;
        const char *Entry;
    };
    const Case cases[] = {
        {"text/plain", "plain.desktop"},      // the first installed default
        {"text/x-csrc", "plain.desktop"},     // from the type it derives from
        {"text/html", "html.desktop"},        // its own default before its parent's
        {"image/png", "vendor-sub.desktop"},  // an entry in a vendor folder
        {"application/pdf", "added.desktop"}, // an added association, less the removed one
        {"audio/ogg", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DefaultDesktopEntry(Q(c.Type)), Q(c.Entry)) << c.Type;
}

TEST_F(DesktopApplications, OnlyDocumentsPicturesSoundsVideosAndTextGoToTheirApplication)
{
    const QByteArray desktopEntry = "[Desktop Entry]\nType=Application\nExec=sh -c 'touch ~/ran'\n";
    // The length is given because the bytes contain zeros, at which a plain literal would end.
    const QByteArray zip("PK\x03\x04\x14\x00\x00\x00", 8);
    struct Case
    {
        const char *Name;
        QByteArray Content;
        bool Executable;
        bool Viewable;
    };
    // Several cases share their bytes and differ only in name: letter.docx passes where macro.docm
    // and tool.jar do not, and old.doc passes where setup.msi does not. Others share a name's
    // extension and differ in content or in the executable bit, so name, content and permissions
    // must all agree. The split literals in film.mp4 and tool keep the following letter from being
    // read as part of the hex escape.
    const Case cases[] = {
        {"notes.txt", "hello\n", false, true},
        {"table.csv", "a,b\n1,2\n", false, true},
        {"readme.md", "# Title\n", false, true},
        {"page.html", "<html><body>x</body></html>", false, true},
        {"paper.pdf", "%PDF-1.4\n", false, true},
        {"photo.png", "\x89PNG\r\n\x1a\n", false, true},
        {"drawing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", false, true},
        {"song.mp3", "ID3\x03\x00", false, true},
        {"clip.ogg", "OggS", false, true},
        {"film.mp4", QByteArray("\x00\x00\x00\x18" "ftypmp42", 12), false, true},
        {"letter.docx", zip, false, true},
        {"sheet.ods", zip, false, true},
        {"old.doc", "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", false, true},
        {"macro.docm", zip, false, false},
        {"macro.xlsm", zip, false, false},
        {"macro.pptm", zip, false, false},
        {"start.jnlp", "<?xml version=\"1.0\"?><jnlp></jnlp>", false, false},
        {"package.deb", "!<arch>\ndebian-binary   ", false, false},
        {"package.rpm", "\xed\xab\xee\xdb\x03\x00", false, false},
        {"app.flatpakref", "[Flatpak Ref]\nName=x\n", false, false},
        {"app.desktop", desktopEntry, false, false},
        {"APP.DESKTOP", desktopEntry, false, false},
        {"app.kdelnk", desktopEntry, false, false},
        {"page.html.desktop", desktopEntry, false, false},
        {"settings.reg", "REGEDIT4\n", false, false},
        {"run.sh", "#!/bin/sh\necho\n", false, false},
        {"script.py", "print(1)\n", false, false},
        {"code.js", "alert(1)\n", false, false},
        {"tool.jar", zip, false, false},
        {"setup.exe", "MZ\x90\x00", false, false},
        {"setup.msi", "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", false, false},
        {"image.iso", "x", false, false},
        {"print.ps", "%!PS\n", false, false},
        {"tool", "\x7f" "ELF\x02\x01\x01", false, false},
        {"no-extension-script", "#!/bin/sh\necho\n", false, false},
        // The name promises a viewer type; the content is something else.
        {"invoice.pdf", desktopEntry, false, false},
        {"photo.jpg", "#!/bin/sh\necho\n", false, false},
        {"marked.txt", "text", true, false},
        {"marked.png", "\x89PNG\r\n\x1a\n", true, false},
    };
    for (const Case &c : cases) {
        const QString name = Dir.filePath(Q("files/") + Q(c.Name));
        Write(name, c.Content, c.Executable);
        EXPECT_EQ(IsViewableFile(name), c.Viewable) << c.Name;
    }
    // The folder exists because the cases above were written into it.
    EXPECT_TRUE(IsViewableFile(Dir.filePath(Q("files")))) << "a folder opens in the file manager";
}

TEST_F(DesktopApplications, AFileOfAnyOtherTypeOpensInThePlainTextApplication)
{
    const QString text = Recorder(Q("text"), Dir.filePath(Q("text-record")));
    const QString other = Recorder(Q("other"), Dir.filePath(Q("other-record")));
    Entry(Q("text.desktop"), "Type=Application\nExec=" + QFile::encodeName(text) + " %f\n");
    Entry(Q("other.desktop"), "Type=Application\nExec=" + QFile::encodeName(other) + " %f\n");
    // The list gives the jnlp and macro types to the other program too. Getting the text program
    // for them shows that their own association was set aside, and was not just missing.
    MimeApps("[Default Applications]\ntext/plain=text.desktop\napplication/pdf=other.desktop\n"
             "application/x-java-jnlp-file=other.desktop\napplication/vnd.ms-word.document.macroEnabled.12=other.desktop\n"
             "application/vnd.openxmlformats-officedocument.wordprocessingml.document=other.desktop\n");
    struct Case
    {
        const char *Name;
        QByteArray Content;
        QString Program;
    };
    const Case cases[] = {
        {"paper.pdf", "%PDF-1.4\n", other},
        {"start.jnlp", "<?xml version=\"1.0\"?><jnlp></jnlp>", text},
        {"macro.docm", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8), text},
        {"invoice.pdf", "[Desktop Entry]\nType=Application\nExec=false\n", text},
    };
    for (const Case &c : cases) {
        const QString name = Dir.filePath(Q(c.Name));
        Write(name, c.Content);
        // The command is the program and the full file name, with nothing added.
        EXPECT_EQ(AssociatedCommand(name), QStringList({c.Program, name})) << c.Name;
    }
}

TEST_F(DesktopApplications, ExecuteAndWaitWaitsForTheApplication)
{
    const QString record = Dir.filePath(Q("record"));
    Entry(Q("slow.desktop"), "Type=Application\nExec=" + QFile::encodeName(Recorder(Q("slow"), record, "1")) + " %f\n");
    MimeApps("[Default Applications]\ntext/plain=slow.desktop\n");
    // The blank in the name would give two lines in the record if the file were not passed as one
    // argument.
    const QString document = Dir.filePath(Q("notes one.txt"));
    Write(document, "text");
    QString error;
    EXPECT_EQ(ExecuteAndWait(document, QString(), WaitBounded, &error), ExecuteStarted) << error.toStdString();
    // The application wrote its record only after its pause: the call waited for it.
    EXPECT_EQ(Read(record), QFile::encodeName(document) + '\n');
}

// vim, nano, mc's editor: started without a terminal they wait for ever on one nobody sees.
TEST_F(DesktopApplications, TerminalProgramsRunInATerminalOrNotAtAll)
{
    // Only the test's programs can be found: no terminal of the machine.
    const QString bin = Dir.filePath(Q("bin"));
    QDir().mkpath(bin);
    // The programs still run with this PATH: their interpreter and sleep are named by full path.
    qputenv("PATH", QFile::encodeName(bin));
    qunsetenv("TERMINAL");
    const QString record = Dir.filePath(Q("record"));
    const QString editor = Recorder(Q("editor"), record);
    const QString plain = Recorder(Q("plain"), Dir.filePath(Q("plain-record")));
    Entry(Q("vim.desktop"), "Type=Application\nExec=" + QFile::encodeName(editor) + " %F\nTerminal=true\n");
    Entry(Q("plain.desktop"), "Type=Application\nExec=" + QFile::encodeName(plain) + " %F\nTerminal=false\n");
    // The terminal program comes first, so the second entry becomes the default only when the
    // first cannot be run.
    MimeApps("[Default Applications]\ntext/plain=vim.desktop;plain.desktop;\n");
    const QString document = Dir.filePath(Q("notes.txt"));
    Write(document, "text");

    // A terminal stand-in runs what follows its run argument.
    const QByteArray terminal = "#!/bin/sh\nshift\nexec \"$@\"\n";
    // Outside the bin folder, so PATH does not lead to it and only the variable can.
    const QString other = Dir.filePath(Q("other/my-terminal"));
    struct Case
    {
        const char *Name;
        QString Installed; // the terminal put in place, empty for none
        bool Named;        // by $TERMINAL
        QStringList Command;
        const char *Default;
    };
    const Case cases[] = {
        {"no terminal", {}, false, {}, "plain.desktop"},
        {"Debian's terminal", bin + Q("/x-terminal-emulator"), false,
         {bin + Q("/x-terminal-emulator"), Q("-e"), editor, document}, "vim.desktop"},
        {"the one $TERMINAL names", other, true, {other, Q("-e"), editor, document}, "vim.desktop"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears away the terminal of the case before, so that each case has only its own.
        QFile::remove(bin + Q("/x-terminal-emulator"));
        QFile::remove(other);
        if (!c.Installed.isEmpty())
            Write(c.Installed, terminal, true);
        // The variable stays set from here on. The case that needs it therefore comes last, and
        // the start after the loop goes through this terminal.
        if (c.Named)
            qputenv("TERMINAL", QFile::encodeName(other));
        EXPECT_EQ(DesktopEntryCommand(Q("vim.desktop"), document), c.Command);
        EXPECT_EQ(DefaultDesktopEntry(Q("text/plain")), Q(c.Default));
    }
    // Started through the terminal, and waited for.
    QFile::remove(record);
    EXPECT_EQ(ExecuteAndWait(document, QString(), WaitBounded), ExecuteStarted);
    EXPECT_EQ(Read(record), QFile::encodeName(document) + '\n');
}

TEST_F(DesktopApplications, StoppingTheWaitLeavesTheProgramRunning)
{
    const QString pidFile = Dir.filePath(Q("pid"));
    const QString program = Dir.filePath(Q("bin/lasting"));
    // The process id is written to a temporary name and then renamed, so the file is complete as
    // soon as it can be seen. exec keeps the same id for sleep, so a signal to it reaches the
    // lasting program itself, and the minute bounds its life if the test fails early.
    Write(program, "#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + ".tmp'\nmv '" + QFile::encodeName(pidFile)
                       + ".tmp' '" + QFile::encodeName(pidFile) + "'\nexec sleep 60\n",
          true);
    QString waitedFor;
    // Asks once and returns without waiting. Giving up the wait still counts as a successful
    // start, so ExecuteStarted is expected.
    const auto stopAtOnce = [&](const QString &AProgram, TProgramEnd &AEnd) {
        waitedFor = AProgram;
        return AEnd.Ended();
    };
    EXPECT_EQ(RunCommandAndWait({program}, stopAtOnce), ExecuteStarted);
    EXPECT_EQ(waitedFor, program);
    QElapsedTimer waited;
    waited.start();
    // The call came back at once, so the script may not have written its id yet.
    while (!QFile::exists(pidFile) && waited.elapsed() < 20000)
        QThread::msleep(20);
    const pid_t pid = Read(pidFile).trimmed().toInt();
    // Has to be fatal: unreadable text gives 0, and kill with 0 would signal the test's whole
    // process group.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists.
    EXPECT_EQ(kill(pid, 0), 0) << "the program goes on";
    // Made before the signal is sent, while the id still belongs to the running program.
    TProgramEnd end(pid);
    kill(pid, SIGTERM);
    EXPECT_TRUE(end.WaitFor(20000));
}

TEST_F(DesktopApplications, AProgramFileIsOpenedNeverRun)
{
    const QString record = Dir.filePath(Q("record"));
    Entry(Q("editor.desktop"), "Type=Application\nExec=" + QFile::encodeName(Recorder(Q("editor"), record)) + " %f\n");
    MimeApps("[Default Applications]\ntext/plain=editor.desktop\n");
    const QString ran = Dir.filePath(Q("ran"));
    const QString script = Dir.filePath(Q("setup.sh"));
    Write(script, "#!/bin/sh\ntouch '" + QFile::encodeName(ran) + "'\n", true);
    // The script is executable and would leave the file ran behind. With an empty parameter it is
    // treated as a document and goes to the text application; a program given a parameter is run,
    // as a later test shows.
    EXPECT_EQ(ExecuteAndWait(script, QString(), WaitBounded), ExecuteStarted);
    EXPECT_EQ(Read(record), QFile::encodeName(script) + '\n');
    EXPECT_FALSE(QFile::exists(ran));
}

TEST_F(DesktopApplications, StartsThatCannotHappen)
{
    const QString document = Dir.filePath(Q("clip.ogg"));
    Write(document, "OggS");
    QString error;
    // This test writes no mimeapps.list, so the sound file has no application, although its type
    // is one that may be opened.
    EXPECT_EQ(ExecuteAndWait(document, QString(), WaitBounded, &error), SE_ERR_NOASSOC);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ExecuteFile(document, QString()), SE_ERR_NOASSOC);
    // Emptied so that the next failure has to supply its own message.
    error.clear();
    // With a parameter the first argument is taken as the program to run, and a program that
    // cannot be started gives 0, not the code for a missing association.
    EXPECT_EQ(ExecuteAndWait(Dir.filePath(Q("no-such-program")), document, WaitBounded, &error), 0);
    EXPECT_FALSE(error.isEmpty());
    // An empty command list is a failed start too.
    EXPECT_EQ(RunCommandAndWait({}, WaitBounded), 0);
}

TEST_F(DesktopApplications, AProgramGetsTheParameterAsOneArgument)
{
    const QString record = Dir.filePath(Q("record"));
    const QString program = Recorder(Q("tool"), record);
    const QString marker = Dir.filePath(Q("injected"));
    // A shell would act on the semicolon or on $(...) and create the marker file. Passed on
    // directly, the whole text is one argument and arrives as one line.
    const QString parameter = Q("a b; touch ") + marker + Q(" \"q\" $(touch ") + marker + Q(")");
    EXPECT_EQ(ExecuteAndWait(program, parameter, WaitBounded), ExecuteStarted);
    EXPECT_EQ(Read(record), parameter.toUtf8() + '\n');
    EXPECT_FALSE(QFile::exists(marker));

    // Not waited for: the record comes once the program has run.
    QFile::remove(record);
    EXPECT_EQ(ExecuteFile(program, Q("x y")), ExecuteStarted);
    QElapsedTimer waited;
    waited.start();
    // Waits for content and not just for the file, because the shell creates the file for its
    // redirection before printf writes to it.
    while (Read(record).isEmpty() && waited.elapsed() < 20000)
        QThread::msleep(20);
    EXPECT_EQ(Read(record), "x y\n");
}

} // namespace
