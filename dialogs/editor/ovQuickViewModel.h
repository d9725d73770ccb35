#pragma once
// What the Quick View choice shows and answers, without its widgets.
#include <QString>

/// True for an existing regular file (links followed) with the executable bit.
bool IsProgramFile(const QString &APath);

class TQuickViewModel
{
public:
    /// The options by their result: 1 internal viewer, 2 text editor, 3 another program.
    enum TOption { qvInternalViewer = 1, qvTextEditor = 2, qvViewWith = 3 };

    int Option = qvInternalViewer;
    QString Application;

    /// The application field and its "..." button.
    bool ApplicationEnabled() const { return Option == qvViewWith; }
    bool OKEnabled() const;
    /// The program handed back for a result: only for 3.
    QString ApplicationFor(int AResult) const { return AResult == qvViewWith ? Application : QString(); }
};
