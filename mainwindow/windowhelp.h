// SPDX-License-Identifier: MIT
#pragma once

namespace ovrika {

// What `ovrika --help` prints, and so the manual page (help2man makes it at build time): the
// program, its menu and every key of the window. It lives beside the window so that a test can
// hold it against the shortcuts the window really registers.
const char *windowHelpText();

} // namespace ovrika
