// SPDX-License-Identifier: MIT
#include "cataloguewriter.h"

namespace ovrika {

QString catalogueField(QStringView value)
{
    if (!value.contains(u';') && !value.startsWith(u'"')) return value.toString();
    QString out;
    out.reserve(value.size() + 2);
    out += u'"';
    for (const QChar c : value) {
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

namespace {

void endLine(QString &line, QByteArray &out)
{
    line += QStringLiteral("\r\n");
    out += line.toUtf8();
    line.clear();
}

} // namespace

QByteArray disciplinesFileBytes(const QList<Discipline> &disciplines)
{
    QByteArray out;
    QString line;
    for (const Discipline &d : disciplines) {
        line = catalogueField(d.name) + u';' + catalogueField(d.code);
        endLine(line, out);
    }
    return out;
}

QByteArray journalsFileBytes(const JournalList &journals, int disciplineLines)
{
    QByteArray out;
    QString line;
    for (const JournalEntry &e : journals) {
        line = QString::number(e.number);
        for (int k = 0; k < 2; ++k)
            for (const QString *f : {&e.title[k], &e.issn[k], &e.eissn[k]})
                line += u';' + catalogueField(*f);
        line += u';' + QString::number(e.points);
        auto mark = e.disciplines.begin();
        for (int i = 0; i < disciplineLines; ++i) {
            line += u';';
            if (mark != e.disciplines.end() && *mark == i) {
                line += u'x';
                ++mark;
            }
        }
        endLine(line, out);
    }
    return out;
}

QByteArray conferencesFileBytes(const ConferenceList &conferences)
{
    QByteArray out;
    QString line;
    for (const ConferenceEntry &e : conferences) {
        line = QString::number(e.number) + u';' + catalogueField(e.title) + u';' +
               QString::number(e.points);
        line += e.marks203 ? QStringView(u";x") : QStringView(u";");
        line += e.marks703 ? QStringView(u";x") : QStringView(u";");
        endLine(line, out);
    }
    return out;
}

} // namespace ovrika
