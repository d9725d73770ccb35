// The external editor and the preview's isolation: which program opens a file, and what the
// preview may load.
#include "dialogs/editor/ovExternalEditor.h"
#include "dialogs/editor/ovPreviewBrowser.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE needs a function that returns void. On failure it leaves only this function, and the
// calling test goes on without the file.
void Write(const QString &AName, const QByteArray &AContent, bool AExecutable = false)
{
    // The bin, data and config folders do not exist yet; opening a file for writing would not
    // create them.
    QDir().mkpath(QFileInfo(AName).absolutePath());
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AContent);
    file.close();
    // The execute right is added to the rights the file already has, so it stays readable and
    // writable.
    if (AExecutable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// The arguments a recording program was started with, once it has written them.
QString Recorded(const QString &AName)
{
    // The started program runs on its own, so its record may appear after the call that started it
    // has returned. The wait ends after 20 seconds; the file then cannot be opened, the result is
    // empty and the comparison fails instead of hanging.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(AName) && waited.elapsed() < 20000)
        QThread::msleep(20);
    QFile file(AName);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).trimmed();
}

// A stand-in program that writes its arguments into the file AName, which appears whole: the
// test reads it as soon as it exists.
QByteArray RecordingScript(const QString &AName)
{
    const QByteArray name = AName.toUtf8();
    // The rename within one folder is a single step, so the file is complete once its name exists.
    // The echo joins the arguments with blanks and ends with a line break, which Recorded trims.
    return "#!/bin/sh\necho \"$@\" > \"" + name + ".tmp\"\nmv \"" + name + ".tmp\" \"" + name + "\"\n";
}

// Puts stand-ins for xdg-open and the plain-text editor in place through PATH and the XDG
// folders, each writing its arguments into a file.
class ExternalEditor : public ::testing::Test
{
protected:
    // The old values are kept before anything is changed, for TearDown to put back.
    void SetUp() override
    {
        FOldPath = qgetenv("PATH");
        FOldData = qgetenv("XDG_DATA_HOME");
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        const QString bin = Dir.filePath(Q("bin"));
        Write(bin + Q("/xdg-open"), RecordingScript(Dir.filePath(Q("opened"))), true);
        Write(bin + Q("/plain-editor"), RecordingScript(Dir.filePath(Q("edited"))), true);
        // The --new option in the Exec line ends up in the record, which proves that the command
        // came from this entry. %F stands for the files to open.
        Write(Dir.filePath(Q("data/applications/plain-editor.desktop")),
              "[Desktop Entry]\nType=Application\nName=Plain\nExec=" + bin.toUtf8() + "/plain-editor --new %F\n");
        // This entry is what makes plain-editor the default for plain text; without it the fixture
        // sets no such default.
        Write(Dir.filePath(Q("config/mimeapps.list")), "[Default Applications]\ntext/plain=plain-editor.desktop;\n");
        qputenv("PATH", bin.toUtf8() + ':' + FOldPath);
        qputenv("XDG_DATA_HOME", Dir.filePath(Q("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", Dir.filePath(Q("config")).toUtf8());
    }
    // The environment belongs to the whole process, so later tests would otherwise go on using
    // these folders after they are deleted.
    void TearDown() override
    {
        qputenv("PATH", FOldPath);
        qputenv("XDG_DATA_HOME", FOldData);
        qputenv("XDG_CONFIG_HOME", FOldConfig);
    }

    QTemporaryDir Dir;

private:
    QByteArray FOldPath;
    QByteArray FOldData;
    QByteArray FOldConfig;
};

TEST_F(ExternalEditor, OnlyViewerTypesGoToTheDesktopTheRestToThePlainTextEditor)
{
    // Record names the file that the expected program writes, and Prefix is what stands before the
    // file name in it.
    struct Case { const char *Name; QByteArray Content; bool Executable; const char *Record; const char *Prefix; };
    // Name and content both count. The two PDF names differ only in their bytes: the one holding a
    // desktop entry goes to the text editor, the one with a PDF header to the desktop.
    const Case cases[] = {
        {"notes.txt", "hello", false, "opened", ""},
        {"install.sh", "#!/bin/sh\necho\n", true, "edited", "--new "},
        {"app.desktop", "[Desktop Entry]\nType=Application\nExec=false\n", false, "edited", "--new "},
        {"start.jnlp", "<?xml version=\"1.0\"?><jnlp></jnlp>", false, "edited", "--new "},
        {"invoice.pdf", "[Desktop Entry]\nType=Application\nExec=false\n", false, "edited", "--new "},
        {"paper.pdf", "%PDF-1.4\n", false, "opened", ""},
    };
    for (const Case &c : cases) {
        // Both records are removed first; a leftover one would make Recorded return at once with
        // the arguments of the case before.
        QFile::remove(Dir.filePath(Q("opened")));
        QFile::remove(Dir.filePath(Q("edited")));
        const QString name = Dir.filePath(Q(c.Name));
        Write(name, c.Content, c.Executable);
        QString error;
        ASSERT_TRUE(OpenInExternalEditor(name, error)) << c.Name << ": " << error.toStdString();
        EXPECT_EQ(Recorded(Dir.filePath(Q(c.Record))), Q(c.Prefix) + name) << c.Name;
    }
}

TEST_F(ExternalEditor, NoPlainTextEditorIsAFailure)
{
    // A script must go to the plain-text editor, and this removes the default the fixture set for
    // it. The call has to report failure with a message rather than fall back to xdg-open.
    QFile::remove(Dir.filePath(Q("config/mimeapps.list")));
    const QString name = Dir.filePath(Q("run.sh"));
    Write(name, "#!/bin/sh\n", true);
    QString error;
    EXPECT_FALSE(OpenInExternalEditor(name, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PreviewBrowser, LoadsOnlyLocalFiles)
{
    QTemporaryDir dir;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath(Q("logo.png"))));
    TPreviewBrowser browser;
    // The final slash makes the folder itself the base. Without it, resolving "logo.png" would
    // replace the folder's own name instead of looking inside it.
    browser.document()->setBaseUrl(QUrl::fromLocalFile(dir.path() + u'/'));
    browser.setSearchPaths({dir.path()});
    // The local picture must load, or the refusals below would prove nothing.
    EXPECT_TRUE(browser.loadResource(QTextDocument::ImageResource, QUrl(Q("logo.png"))).isValid());
    // The first address ends in the same file name as the local picture, so it also shows that a
    // remote address is not answered from the search path.
    for (const char *url : {"http://127.0.0.1:9/logo.png", "https://example.org/x.css", "ftp://127.0.0.1/x.png"})
        EXPECT_FALSE(browser.loadResource(QTextDocument::ImageResource, QUrl(Q(url))).isValid()) << url;
    // Neither kind of link may be followed by the browser itself.
    EXPECT_FALSE(browser.openLinks());
    EXPECT_FALSE(browser.openExternalLinks());
}

} // namespace
