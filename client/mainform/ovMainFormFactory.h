#pragma once
// The program block makes its main window through this, so that its own tests can hand it
// another window.
class QMainWindow;

/// A new main window of the program (TfrmFTPTrakonMain), owned by the caller.
QMainWindow *CreateMainForm();
