#pragma once
// Driving a dialog that runs modally: the action runs on it once its event loop has started.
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
        ASSERT_NE(form, nullptr);
        AAction(*form);
    });
}
