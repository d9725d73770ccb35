#pragma once
// Gives every case of a test program run whole what a process of its own would give it: fresh,
// empty data folders, registry hives and home folder, the built-in settings, and afterwards the
// environment as it was before (also after each suite, for what its set-up changed).
#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class TCaseEnvironment : public ::testing::EmptyTestEventListener
{
public:
    // AVariables: the variables the test program points into a temporary folder of its own; a
    // case gets fresh folders for these and for HOME.
    explicit TCaseEnvironment(QList<QByteArray> AVariables);

    void OnTestSuiteStart(const ::testing::TestSuite &) override;
    void OnTestSuiteEnd(const ::testing::TestSuite &) override;
    void OnTestStart(const ::testing::TestInfo &) override;
    void OnTestEnd(const ::testing::TestInfo &) override;

private:
    static void Restore(const QProcessEnvironment &ASaved);

    QList<QByteArray> FVariables;
    QProcessEnvironment FSuiteEnvironment;
    QProcessEnvironment FCaseEnvironment;
    std::unique_ptr<QTemporaryDir> FCaseRoot;
};
