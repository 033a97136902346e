// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/textutil.h"

#include <QString>
#include <QStringView>

namespace ovrika::cli {

// A field of the tool's tab-separated output and any file text it quotes: tabs and line breaks
// inside a field would break the one-row-per-line output, and any other control character
// from a catalogue file could drive the terminal that shows it (set its title, clear the
// screen).
inline QString escaped(QStringView text)
{
    return escapeControls(text);
}

} // namespace ovrika::cli
