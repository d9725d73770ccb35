#pragma once
// The seven pages of the Preferences dialog: their widgets under the controls' names, without
// texts (the dialog's translation rows give them) and without behaviour.
class QTabWidget;
class QWidget;

/// The page names in page order.
inline constexpr const char *OptionsPageNames[] = {"tsGeneral",  "tsAdvanced",        "tsConnection", "tsNetwork",
                                                   "tsFileTypes", "tsWebOptimization", "tsTaskPlanner"};
/// The help topics of the pages, 0 for none.
inline constexpr int OptionsPageHelpContexts[] = {28, 66, 56, 46, 36, 0, 0};
/// The pictures of the main window's large toolbar list, one per page.
inline constexpr int OptionsPageImages[] = {50, 51, 52, 53, 70, 71, 94};

/// Builds the page control with every page inside AForm.
QTabWidget *CreateOptionsPages(QWidget *AForm);
