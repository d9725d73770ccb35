#pragma once
// Writing cabinet (.cab) files through libgcab: one MSZIP-compressed folder holding every file.
#include "platform/archive/ArchiveError.h"

#include <QString>
#include <functional>
#include <memory>

class TCabWriter
{
public:
    TCabWriter();
    ~TCabWriter();
    TCabWriter(const TCabWriter &) = delete;
    TCabWriter &operator=(const TCabWriter &) = delete;

    // Adds a disk file under `name` ("\" separates folders inside a cabinet).
    void AddFile(const QString &diskFile, const QString &name);

    // Writes the cabinet to a new file; `progress` is called as each file goes in and answers
    // false to stop. Answers false when stopped; raises EArchiveError on errors. The caller removes
    // the file after a failure or a stop.
    bool Write(const QString &fileName, const std::function<bool()> &progress);

    struct TData;  // the libgcab objects

private:
    std::unique_ptr<TData> FData;
};
