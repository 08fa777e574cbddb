// The program's 64 x 64 PNG icon, rendered from resources/keyloom.svg and embedded by the build.
#pragma once

#include <cstddef>

extern const unsigned char KEYLOOM_ICON_PNG[];
extern const std::size_t KEYLOOM_ICON_PNG_SIZE;
