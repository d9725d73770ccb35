#pragma once
// Completion for a path box from its own history. The completions show in a list below the box
// and never replace what was typed: Enter goes to the typed path unless a completion was picked
// from the list, which goes to that path at once.
#include <functional>

class QComboBox;

/// Gives the editable box its completion; AEntered runs when a path is entered or picked.
void SetPathBoxCompletion(QComboBox &ABox, std::function<void()> AEntered);
