// SPDX-License-Identifier: MIT
#include "cataloguewriter.h"

#include "catalogue/catalogueformat.h"

namespace ovrika {

QString catalogueField(QStringView value)
{
    QString out;
    // The two extra units leave room for the enclosing quotes; doubled inner quotes may still make
    // the string grow.
    out.reserve(value.size() + 2);
    appendCatalogueField(out, value);
    return out;
}

namespace {

// A line is made field by field in the order of the format's positions; each field after the
// first is preceded by the separator.
class LineWriter
{
public:
    explicit LineWriter(QByteArray &out) : m_out(out) {}

    // The field at position, which must be the next one.
    QString &field(int position)
    {
        // The position never places the field, the order of calls does, so a skipped or repeated
        // one would shift the rest of the line; the assert catches that in debug builds only.
        Q_ASSERT(position == m_next);
        // Position 0 gets no separator. Later ones get theirs even when nothing is appended, so an
        // empty field or an unset marker still holds its column.
        if (m_next++ > 0) m_line += QChar(char16_t(kFieldSeparator));
        return m_line;
    }
    void text(int position, QStringView value) { appendCatalogueField(field(position), value); }
    void number(int position, qint32 value) { field(position) += QString::number(value); }
    void marker(int position, bool marked)
    {
        QString &f = field(position);
        if (marked) f += QChar(char16_t(kMarker));
    }
    void end()
    {
        // Only here does the line reach the output; clearing it and going back to position 0 lets
        // one writer serve every entry.
        m_line += QLatin1StringView(kLineEnd.data(), qsizetype(kLineEnd.size()));
        m_out += m_line.toUtf8();
        m_line.clear();
        m_next = 0;
    }

private:
    QByteArray &m_out;
    QString m_line;
    int m_next = 0;
};

} // namespace

QByteArray disciplinesFileBytes(const QList<Discipline> &disciplines)
{
    QByteArray out;
    LineWriter line(out);
    for (const Discipline &d : disciplines) {
        line.text(kDisciplineName, d.name);
        line.text(kDisciplineCode, d.code);
        line.end();
    }
    return out;
}

QByteArray journalsFileBytes(const JournalList &journals, int disciplineLines)
{
    QByteArray out;
    LineWriter line(out);
    for (const JournalEntry &e : journals) {
        line.number(kJournalNumber, e.number);
        for (size_t k = 0; k < kJournalTitle.size(); ++k) {
            line.text(kJournalTitle[k], e.title[k]);
            line.text(kJournalTitle[k] + kJournalIssnAfterTitle, e.issn[k]);
            line.text(kJournalTitle[k] + kJournalEissnAfterTitle, e.eissn[k]);
        }
        line.number(kJournalPoints, e.points);
        // One pass over both: mark moves on only when i reaches its value, so the indices must
        // ascend without repeats. With {1, 3} and five lines the markers are empty, set, empty,
        // set, empty; a repeated 1 would hold mark there and lose the 3.
        auto mark = e.disciplines.begin();
        for (int i = 0; i < disciplineLines; ++i) {
            const bool marked = mark != e.disciplines.end() && *mark == i;
            line.marker(kJournalFirstMarker + i, marked);
            if (marked) ++mark;
        }
        line.end();
    }
    return out;
}

QByteArray conferencesFileBytes(const ConferenceList &conferences)
{
    QByteArray out;
    LineWriter line(out);
    for (const ConferenceEntry &e : conferences) {
        line.number(kConferenceNumber, e.number);
        line.text(kConferenceTitle, e.title);
        line.number(kConferencePoints, e.points);
        // In the order of kConferenceCodes.
        line.marker(kConferenceFirstMarker, e.marks203);
        line.marker(kConferenceFirstMarker + 1, e.marks703);
        line.end();
    }
    return out;
}

} // namespace ovrika
