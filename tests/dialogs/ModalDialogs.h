#pragma once
// Answers a modal dialog from inside its exec(): the action runs once the dialog is the active
// modal window, found as the form class the test expects.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

template <class TForm>
void OnModal(const std::function<void(TForm &)> &AAction)
{
    QTimer::singleShot(0, [AAction] {
        auto *form = dynamic_cast<TForm *>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "no such modal dialog";
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        AAction(*form);
    });
}
