// SPDX-License-Identifier: MIT
#include "help.h"

namespace ovrika::cli {

// help2man turns a line ending in ':' at the left margin into a section of the manual page and
// an indented line starting with '-' into an option, so the layout below is kept that way.

const char *synopsis()
{
    // The adjacent literals are joined into one constant string, so the caller gets a pointer it
    // must not free. A literal without a final line break continues the same output line: the
    // first query line is made of two literals, and the space ending the first keeps the options
    // apart. Wrapped option lists are indented to line up under the first option and begin with
    // '[', not with a dash, so they are not read as option entries.
    return "usage:\n"
           "  ovrika-cli query [DIR|EDITION] [--type czasopisma|konferencje|wszystko|ulubione] "
           "[--from N]\n"
           "                       [--to N] [--discipline CODE]... [--and] [--search TEXT]\n"
           "                       [--sort none|asc|desc] [--favourites FILE] [--limit N]\n"
           "                       [--count] [--format tsv|csv|xlsx] [--output FILE]\n"
           "  ovrika-cli check [DIR|EDITION]\n"
           "  ovrika-cli build-cache DIR OUT\n"
           "  ovrika-cli import SOURCE... [--into DIR] [--label TEXT] [--drop-unknown]\n"
           "                    [--builtin-disciplines]\n"
           "  ovrika-cli editions [list | use NAME | remove NAME]\n"
           "  ovrika-cli diff OLD NEW [--format tsv|csv] [--favourites FILE] [--by-identifier]\n"
           "  ovrika-cli --help | --version\n";
}

// The full text behind the short synopsis, kept as a second constant string. Nothing ties the two
// together, nor either of them to the code that carries the commands out, so a new command or
// option has to be entered in both by hand. The string ends with a line break and can be printed
// as it stands.
const char *helpText()
{
    // Descriptions start in the column after 28 characters, and wrapped lines return to it. A term
    // too long for that space stands alone with its description on the next line, as "query
    // [DIR|EDITION] [OPTION]..." does; a shorter one such as "check [DIR|EDITION]" is padded with
    // spaces up to it. A wrapped line must not begin with a dash, and a sentence at the left
    // margin must not end in a colon, or the manual page would gain a false option or section. The
    // change words under diff repeat those of kindText(), and the folders under Files are fixed
    // text, not looked up when the program runs.
    return "Usage: ovrika-cli COMMAND [ARGUMENT]...\n"
           "Browse and maintain the catalogue of scored journals and conferences (the Polish\n"
           "ministry's list) from the command line, with the reading and filter code of the\n"
           "Ovrika application.\n"
           "\n"
           "Commands:\n"
           "  query [DIR|EDITION] [OPTION]...\n"
           "                            load the catalogue as the application does at start-up\n"
           "                            and print the visible rows, one per line; without DIR\n"
           "                            the current edition (the sample when there is none)\n"
           "  check [DIR|EDITION]       list every problem of the three catalogue text files\n"
           "                            as FILE:LINE: reason, then a summary line\n"
           "  build-cache DIR OUT       write the binary cache (baza.adb) of DIR's text files\n"
           "                            to OUT\n"
           "  import SOURCE... [OPTION]...\n"
           "                            turn the official list (XLSX, or CSV saved from it)\n"
           "                            into a new edition and make it current; all or nothing;\n"
           "                            files imported before are refused with the name of\n"
           "                            their edition (editions use NAME makes it current)\n"
           "  editions [list]           list the editions, the current one marked *\n"
           "  editions use NAME         make an edition (or \"sample\") current, carrying the\n"
           "                            favourites over\n"
           "  editions remove NAME      delete an edition that is not current\n"
           "  diff OLD NEW [OPTION]...  what changed from edition (or folder) OLD to NEW: one\n"
           "                            line per entry and kind of change (dodana, usunieta,\n"
           "                            punkty, dyscypliny, tytul, niejednoznaczna), a header\n"
           "                            row first, the counts on stderr\n"
           "\n"
           "Options of query:\n"
           "  --type TYPE               czasopisma, konferencje, wszystko (default) or ulubione\n"
           "  --from N, --to N          the points range (default 20 to 200)\n"
           "  --discipline CODE         a checked discipline; may be given more than once\n"
           "  --and                     an entry must carry every checked discipline (default:\n"
           "                            any one of them)\n"
           "  --search TEXT             title, entry number or ISSN; letter case is ignored\n"
           "  --sort ORDER              none (load order, default), asc or desc by points\n"
           "  --favourites FILE         the favourites list file for --type ulubione\n"
           "  --limit N                 print at most N rows\n"
           "  --count                   print only the number of visible rows\n"
           "  --format FORMAT           tsv (default: tab-separated, control characters\n"
           "                            escaped), csv (RFC 4180, UTF-8 with a byte-order\n"
           "                            mark, with the discipline names) or xlsx (a workbook;\n"
           "                            needs --output)\n"
           "  --output FILE             write the csv or xlsx rows to FILE, replacing it whole\n"
           "                            or not at all\n"
           "\n"
           "Options of import:\n"
           "  --into DIR                keep the editions in DIR instead of the user's data\n"
           "                            folder\n"
           "  --label TEXT              the list's name in the window's header\n"
           "  --drop-unknown            leave out discipline columns, and names in a column\n"
           "                            of discipline names, that match no discipline instead\n"
           "                            of stopping\n"
           "  --builtin-disciplines     write the built-in table of today's disciplines\n"
           "\n"
           "Options of diff:\n"
           "  --format FORMAT           tsv (default) or csv, as for query\n"
           "  --favourites FILE         only the entries of this favourites list file\n"
           "  --by-identifier           both number their journals by the journal identifier,\n"
           "                            so equal numbers are the same journal (editions\n"
           "                            imported here say so in their manifest); otherwise\n"
           "                            journals are paired by ISSN or eISSN, then by title,\n"
           "                            and conferences by title\n"
           "\n"
           "General options:\n"
           "  -h, --help                print this help and exit, also after a command\n"
           "  -V, --version             print the version and exit\n"
           "\n"
           "Exit status:\n"
           "  0 on success; 1 when check found problems, build-cache or import wrote\n"
           "  nothing (for import also when its sources were imported before), or diff\n"
           "  could not read an edition whole; 2 on bad arguments.\n"
           "\n"
           "Files:\n"
           "  A catalogue folder holds dyscypliny.dat, czasopisma.dat and konferencje.dat\n"
           "  (semicolon-separated UTF-8 text) and may hold baza.adb, the binary cache, which\n"
           "  is then read instead of the two lists. Imported editions live in\n"
           "  ~/.local/share/ovrika/editions, the file ~/.local/share/ovrika/current names the\n"
           "  current one; the installed program's own sample is in /usr/lib/ovrika.\n";
}

// Gives one complete line, the program's name followed by its version, in the same form as the two
// texts above: constant, with its own line break, and not to be freed by the caller.
const char *versionText()
{
    // The macro must expand to a quoted string, since the compiler joins it with the literals on
    // either side. A bare number such as 1.2 would not compile here. The spaces around the macro
    // name matter too: written against the closing quote, it would be read as a literal suffix and
    // not be expanded.
    return "ovrika-cli " OVRIKA_VERSION "\n";
}

} // namespace ovrika::cli
