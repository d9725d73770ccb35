#pragma once
// The toolbar images of the main window, one list per size.
#include "engine/ui/ovImageList.h"
