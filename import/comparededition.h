// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/safefile.h"
#include "import/editions.h"

#include <QString>

namespace ovrika {

// The edition the shown one is compared with, so that the list marks what changed since: a
// small pointer file <root>/compared naming a finished edition. An import points it at the
// edition that was current before; the editions dialog at any other one, or at none.

// The compared edition's name; empty when none is chosen or it no longer exists.
QString comparedEdition(const EditionStore &store);
// Points the file at name, or removes it when name is empty.
FileWriteResult setComparedEdition(const EditionStore &store, const QString &name);

} // namespace ovrika
