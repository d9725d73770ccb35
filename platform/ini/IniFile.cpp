/*
 * Keeps one ini file in memory as FSections and writes it back as a whole. A constructor fills the
 * sections through Parse; reads and edits then work on that list alone, and edits set FModified,
 * without which UpdateFile leaves the disk untouched. Loading leaves two marks for UpdateFile:
 * FReadFailed blocks writing, and FDamagedData makes it keep a copy before the file is replaced.
 */
#include "platform/ini/IniFile.h"

#include "platform/core/AtomicFile.h"

TIniFile::TIniFile(const QString &fileName, bool secret)
    : TCustomIniFile(fileName), FSecret(secret)
{
    QByteArray data;
    bool exists = false;
    if (!ReadWholeFile(fileName, data, exists, &FLoadError)) {
        FReadFailed = true;
        return;
    }
    Parse(data);
}

// FModified stays false here, so the given text alone does not cause a write.
TIniFile::TIniFile(const QString &fileName, const QByteArray &text, bool secret)
    : TCustomIniFile(fileName), FSecret(secret)
{
    Parse(text);
}

// After damage FSections still holds what came before the bad line, and reads answer from that.
// The raw bytes are kept because a rewrite would lose the rest.
void TIniFile::Parse(const QByteArray &data)
{
    const QString damage = IniFileText::Parse(data, FSections);
    if (!damage.isEmpty()) {
        FLoadError = QStringLiteral("Damaged ini file \"%1\", %2").arg(FileName(), damage);
        FDamagedData = data;
    }
}

// An exception leaving a destructor would end the program, so a failed last write is dropped here.
TIniFile::~TIniFile()
{
    try {
        UpdateFile();
    } catch (const EIniFileException &) {
        // Nobody is left to tell; callers that care call UpdateFile themselves.
    }
}

// An entry that exists with an empty value gives the empty string, not the default.
QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const IniSection *found = FSections.Find(section);
    const IniEntry *entry = found ? found->Find(ident) : nullptr;
    return entry ? entry->Value : defaultValue;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    // All three checks run before anything changes, so a refused write leaves no empty section
    // behind.
    for (const QString &problem : {IniFileText::CheckSectionName(section), IniFileText::CheckValueName(ident),
                                   IniFileText::CheckValue(value)}) {
        if (!problem.isEmpty())
            throw EIniFileException(QStringLiteral("Cannot write to \"%1\": %2").arg(FileName(), problem));
    }
    IniSection *found = FSections.Find(section);
    if (!found) {
        FSections.append({section, {}});
        found = &FSections.last();
    }
    // An existing entry keeps its place and the spelling of its name; only the value changes.
    if (IniEntry *entry = found->Find(ident))
        entry->Value = value;
    else
        found->Entries.append({ident, value});
    FModified = true;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList names;
    if (const IniSection *found = FSections.Find(section)) {
        for (const IniEntry &entry : found->Entries)
            names.append(entry.Name);
    }
    return names;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const IniSection &section : FSections)
        names.append(section.Name);
    return names;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FSections.Find(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    const IniSection *found = FSections.Find(section);
    return found && found->Find(ident);
}

void TIniFile::EraseSection(const QString &section)
{
    // Removing the first match is enough: Parse merges repeated sections and WriteString looks a
    // section up before adding it.
    for (qsizetype i = 0; i < FSections.size(); ++i) {
        if (FSections[i].Name.compare(section, Qt::CaseInsensitive) == 0) {
            FSections.removeAt(i);
            FModified = true;
            return;
        }
    }
}

// A section that loses its last entry stays, and is written as a bare "[name]" line.
void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    IniSection *found = FSections.Find(section);
    if (!found)
        return;
    for (qsizetype i = 0; i < found->Entries.size(); ++i) {
        if (found->Entries[i].Name.compare(ident, Qt::CaseInsensitive) == 0) {
            found->Entries.removeAt(i);
            FModified = true;
            return;
        }
    }
}

void TIniFile::UpdateFile()
{
    if (!FModified)
        return;
    // A file that exists but could not be read is never replaced by what little we know.
    if (FReadFailed)
        throw EIniFileException(FLoadError);
    QString error;
    if (!FDamagedData.isEmpty()) {
        // The copy is written with the secret flag set, whatever FSecret says.
        if (!WriteFileAtomically(FileName() + QStringLiteral(".damaged"), FDamagedData, true, &error))
            throw EIniFileException(error);
        // Cleared only once the copy is on disk, so a later write neither skips the copy nor
        // replaces it with newer content.
        FDamagedData.clear();
    }
    if (!WriteFileAtomically(FileName(), IniFileText::Format(FSections), FSecret, &error))
        throw EIniFileException(error);
    // Reached only after success; after a failure the changes stay pending and the next call tries
    // again.
    FModified = false;
}
