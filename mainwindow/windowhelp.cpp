// SPDX-License-Identifier: MIT
#include "windowhelp.h"

namespace ovrika {

// help2man reads a line ending in ':' at the left margin as a section of the page and an
// indented line starting with '-' as an option, so the layout below is kept that way.
const char *windowHelpText()
{
    // The adjacent literals join into one string with static storage, so the caller neither frees
    // nor copies it, and each line needs its own \n or it runs into the next. Headings such as
    // "Options:" and "Files:" start at the margin and end in a colon; a plain sentence laid out
    // like that would become a section. The two real options are indented by two spaces, with a
    // wider gap before their description. The line that begins with "-platform" stays at the
    // margin for that reason: indented, it would be read as an option. Wrapped descriptions
    // continue in the column where their text began.
    return "Usage: ovrika [--help | --version]\n"
           "Browse the Polish catalogue of scored journals and conferences: narrow it by type,\n"
           "points range, disciplines (AND/OR) and a search text, sort it by points, copy an\n"
           "entry with its ISSNs and keep favourites. The window is in Polish.\n"
           "\n"
           "Options:\n"
           "  -h, --help       print this help and exit\n"
           "  -V, --version    print the version and exit\n"
           "\n"
           "Any other argument is ignored, except those that Qt itself takes (for example\n"
           "-platform or -style).\n"
           "\n"
           "Menu (the header's menu button):\n"
           "  Wczytaj wykaz...   import the official list (XLSX, or CSV saved from it) as a\n"
           "                     new edition and make it current (Ctrl+O)\n"
           "  Wydania wykazu...  the imported editions: make one current, go back to the\n"
           "                     sample, compare one with the current one, remove one, set\n"
           "                     the day one applies from, make current the one in force\n"
           "                     on a day\n"
           "  Eksportuj...       save every current result as an XLSX or CSV file (Ctrl+E)\n"
           "\n"
           "Keyboard:\n"
           "  Ctrl+O           import the official list (Wczytaj wykaz...)\n"
           "  Ctrl+E           export the current results (Eksportuj...)\n"
           "  Ctrl+F           go to the search box; Esc there clears it\n"
           "  F5               refresh the list\n"
           "  F1               the program's information\n"
           "  Ctrl+Q, Ctrl+W   close the window (favourites and settings are written)\n"
           "  Return, Ctrl+C   on the list of results: copy the entry with its ISSNs\n"
           "  Space            on the list of results: mark the entry as a favourite or\n"
           "                   unmark it; on the list of disciplines (also Return): check or\n"
           "                   uncheck a discipline\n"
           "  Alt+letter       in the import and editions dialogs: the button whose\n"
           "                   underlined letter it is\n"
           "\n"
           "Files:\n"
           "  The catalogue (dyscypliny.dat, czasopisma.dat, konferencje.dat, or the binary\n"
           "  cache baza.adb), the style files and the version file are read from the\n"
           "  program's own folder, /usr/lib/ovrika when installed; imported editions from\n"
           "  ~/.local/share/ovrika. Favourites (ovrika_fav20.dat), checked disciplines\n"
           "  (ovrika_checked20.dat) and settings (ovrika.ini) are kept in the user's\n"
           "  Documents folder.\n"
           "\n"
           "See also:\n"
           "  ovrika-cli(1), which also imports the official list.\n";
}

} // namespace ovrika
