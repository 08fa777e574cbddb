// Process entry: the toolkit's portable main creates keyloomApp.
#include "app/keyloomApp.h"

wxIMPLEMENT_APP(keyloomApp);
