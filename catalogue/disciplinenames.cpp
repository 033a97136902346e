// SPDX-License-Identifier: MIT
#include "disciplinenames.h"

namespace ovrika {

// Turns discipline codes into names and builds a result row's rich-text tooltip with them. The
// constructor fills a hash that namesOf() only reads, and resultRowToolTip() passes a row's code
// text through namesOf() before joining the names into one line.
DisciplineNames::DisciplineNames(const QList<Discipline> &disciplines)
{
    for (const Discipline &d : disciplines)
        if (!m_names.contains(d.code)) m_names.insert(d.code, d.name);
}

QStringList DisciplineNames::namesOf(QStringView disciplinesText) const
{
    QStringList names;
    for (const QStringView code : disciplinesText.split(u',', Qt::SkipEmptyParts))
        names.append(m_names.value(code.toString(), code.toString()));
    return names;
}

QString resultRowToolTip(const MemTable &table, qsizetype row, const DisciplineNames &names)
{
    const auto line = [](const QString &label, QStringView value) {
        // Label and value go into one arg() call, so a "%1" inside a value stays as it is written.
        return QStringLiteral("%1: %2").arg(
            label, value.isEmpty() ? QStringLiteral("brak") : value.toString().toHtmlEscaped());
    };
    QStringList lines;
    lines.append(QStringLiteral("<b>%1</b>").arg(table.text(row, Field::Tytul).toHtmlEscaped()));
    if (!table.typeIs(row, u'K')) {
        lines.append(line(QStringLiteral("ISSN"), table.textValue(row, Field::ISSN)));
        lines.append(line(QStringLiteral("e-ISSN"), table.textValue(row, Field::eISSN)));
    }
    lines.append(line(QStringLiteral("Punkty"), QString::number(table.points(row))));
    const QStringList disciplines = names.namesOf(table.textValue(row, Field::Dyscypliny));
    // Without disciplines the joined text is empty and line() prints "brak"; the names are escaped
    // there, after the join.
    lines.append(line(QStringLiteral("Dyscypliny"), disciplines.join(u"; ")));
    // <qt> makes Qt take the text as rich text whatever it holds.
    return QStringLiteral("<qt>") + lines.join(QStringLiteral("<br/>")) + QStringLiteral("</qt>");
}

} // namespace ovrika
