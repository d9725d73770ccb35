// A stand-in for the main window until the real one exists: an empty window with the program's
// title, so that the program starts, shows and closes.
#include "client/ovMainFormFactory.h"

#include <QLabel>
#include <QMainWindow>

QMainWindow *CreateMainForm()
{
    auto *window = new QMainWindow;
    window->setWindowTitle(QStringLiteral("ORVO-FTP 10"));
    auto *caption = new QLabel(QStringLiteral("ORVO-FTP 10"), window);
    caption->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(caption);
    window->resize(800, 560);
    return window;
}
