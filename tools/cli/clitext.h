// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

namespace ovrika::cli {

// A field of the tool's tab-separated output. Tabs and line breaks inside a field would break
// the one-row-per-line output, and any other control character from a catalogue file could
// drive the terminal that shows it (set its title, clear the screen): a backslash becomes \\,
// tab, line feed and carriage return \t, \n and \r, every other control character \xHH.
QString escaped(QStringView text);

} // namespace ovrika::cli
