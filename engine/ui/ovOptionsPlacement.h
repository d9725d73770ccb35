#pragma once
// Window placements of the forms "Main", "Servers" and "Editor", each under its own sub-key of
// "Forms" in the settings key: "Flags", "ShowCmd" (0 hidden, 1 normal, 2 minimised, 3 maximised)
// and the normal-state rectangle "PosLeft", "PosTop", "PosRight", "PosBottom", every one a
// string value holding an Integer.
#include <QRect>
#include <QString>

class QWidget;

/// What is stored of a form: its show state and its normal-state rectangle.
struct TFormPlacement
{
    int ShowCmd = 1;
    QRect Normal;
};

/// The placement of Form as it is now. A form being closed is still shown, maximised or not; once
/// closed it is hidden and the window system may have dropped its state, so a window that saves
/// its placement after its close takes it here while it closes.
TFormPlacement FormPlacement(const QWidget *Form);

/// Writes the placement; raises ERegistryException when the registry cannot be written.
void SaveFormPlacement(const QString &Section, const TFormPlacement &Placement);
void SaveFormPlacement(const QString &Section, QWidget *Form);

/// Restores the placement of Form: a stored show state 3 maximises it and sets its "Tag"
/// property to 2; a form that is not visible is never shown. A placement that lies on no screen
/// moves onto the primary screen. Answers true when it was applied.
/// Registry errors reach the caller.
bool LoadFormPlacement(const QString &Section, QWidget *Form);
