// SPDX-License-Identifier: MIT
#pragma once

#include "userstate/fileio.h"

#include <QString>

namespace ovrika {

// "ovrika_app_ver.dat" beside the program: strict UTF-8, an optional BOM, and then the whole
// rest of the file is the version text, line breaks included and nothing trimmed (it is shown
// to the user exactly as it was written).
TextReadResult readVersionFile(const QString &path);

} // namespace ovrika
