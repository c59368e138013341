// The two programs' banners as they print them, with the build's version (PICTOR_VERSION, from
// the project's version), so that a new version changes no test.
#pragma once

#include <string>

inline const std::string kPictorBanner = std::string("Pictor image viewer  Version ") +
                                         PICTOR_VERSION +
                                         ".\nCopyright (c) 2026 the Pictor authors.\n\n";
inline const std::string kMarletBanner =
    std::string("Marlet targa header display program  Version ") + PICTOR_VERSION +
    ".\nCopyright (c) 2026 the Pictor authors.\n\n";
