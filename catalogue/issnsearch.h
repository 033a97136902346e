// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace ovrika {

// A researcher's own list of journals usually arrives as a column of ISSNs copied from a CV or
// a spreadsheet, with or without hyphens. Such a search text is one the plain substring search
// can never answer, so it is also read as a list: every entry that has any of its ISSNs as its
// ISSN or eISSN is found besides what the text finds as text.

// An ISSN in the form every comparison uses: "1234-567x", lower case, as the search forms and
// the search text are lower-cased. Nothing when text is not eight characters of digits (the
// last may be X or x), with or without a hyphen after the fourth.
std::optional<QString> canonicalIssn(QStringView text);
// The same into nine units, for a pass over every row that must not allocate.
bool canonicalIssnInto(QStringView text, char16_t (&out)[9]);

// The ISSNs of a search text made only of ISSN-like tokens separated by spaces, commas,
// semicolons, tabs or line breaks (at least one token); empty for any other text, which is
// searched as text alone. Each ISSN once, in canonical form, in the order of the text.
std::vector<QString> issnSearchList(QStringView search);

// Whether field (a row's ISSN or eISSN as it stands) is the ISSN canonical (canonical form).
bool issnFieldIs(QStringView field, QStringView canonical);

} // namespace ovrika
