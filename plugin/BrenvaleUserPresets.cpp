#include "Brenvale.h"

// The user preset list; listing the settings folder comes with the user preset work.
void Brenvale::LoadPresets() { userPresets.clear(); }
