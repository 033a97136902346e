// SPDX-License-Identifier: MIT
#include "userstate/versionfile.h"

namespace ovrika {

TextReadResult readVersionFile(const QString &path)
{
    return readUtf8File(path);
}

} // namespace ovrika
