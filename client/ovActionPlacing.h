#pragma once
// Placing commands of the window next to their kin in every menu that shows the kin.
class QObject;

/// Puts the action AName right after AKin in every menu that holds AKin and not AName yet; both
/// are found by name among AOwner's children.
void PlaceActionAfter(const QObject &AOwner, const char *AKin, const char *AName);
