// SPDX-License-Identifier: MIT
#pragma once

// What ovrika-cli says about itself. The manual page is made from --help and --version (by
// help2man at build time), so these texts are the tool's one description: a new command is
// added here, in the synopsis and in the help, and nowhere else.

namespace ovrika::cli {

// The commands and their arguments, shown after a usage error (on stderr).
const char *synopsis();
// The full description for --help (on stdout): the synopsis, every command, every option.
const char *helpText();
// The program name and version for --version.
const char *versionText();

} // namespace ovrika::cli
