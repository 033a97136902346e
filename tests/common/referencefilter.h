// SPDX-License-Identifier: MIT
#pragma once

// The record filter written out the plain way, as the oracle that the filter's fast paths and
// the window's count are checked against. It uses nothing of the filter's own code: only Qt's
// string operations, one row at a time, with every test evaluated as the rules state it.

#include "catalogue/memtable.h"
#include "catalogue/recordfilter.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace ovrika::testing {

// A catalogue row as the filter reads it.
struct ReferenceRow
{
    QString typ;
    QString title;
    qint32 points = 0;
    QString disciplines;
    QString detail;
    QString issn;
    QString eissn;
    qsizetype index = 0; // the row's place in its table
};

inline ReferenceRow referenceRow(const MemTable &table, qsizetype row)
{
    return {table.textValue(row, Field::Typ).toString(),
            table.textValue(row, Field::Tytul).toString(),
            table.intValue(row, Field::Ovrika),
            table.textValue(row, Field::Dyscypliny).toString(),
            table.detail(row),
            table.textValue(row, Field::ISSN).toString(),
            table.textValue(row, Field::eISSN).toString(),
            row};
}

inline std::vector<ReferenceRow> referenceRows(const MemTable &table)
{
    std::vector<ReferenceRow> rows;
    for (qsizetype row = 0; row < table.rowCount(); ++row)
        rows.push_back(referenceRow(table, row));
    return rows;
}

// Lower case one character for one. Qt's toLower() applies the full mapping, which is the
// simple one for every character except U+0130: its full lower-case form is "i" with a
// combining dot, two characters, where the simple one is a plain "i". Qt also turns a surrogate
// without its other half into U+FFFD, where one for one keeps it as it is.
inline QString referenceLower(const QString &text)
{
    const auto lone = [&](qsizetype i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) return i + 1 == text.size() || !text.at(i + 1).isLowSurrogate();
        return c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate());
    };
    QString out;
    qsizetype run = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !lone(i)) continue;
        out += text.mid(run, i - run).replace(QChar(0x130), u'i').toLower();
        if (i < text.size()) out += text.at(i);
        run = i + 1;
    }
    return out;
}

// A search text that is nothing but ISSNs (eight characters, digits with a last X, hyphen after
// the fourth or not) between spaces, commas, semicolons, tabs and line breaks: its ISSNs
// without hyphens, upper case; nothing for any other text.
inline QStringList referenceIssnList(const QString &search)
{
    static const QRegularExpression issn(QStringLiteral("^[0-9]{4}-?[0-9]{3}[0-9Xx]$"));
    const QStringList tokens =
        search.split(QRegularExpression(QStringLiteral("[ ,;\\t\\n\\r]+")), Qt::SkipEmptyParts);
    QStringList out;
    for (const QString &token : tokens) {
        if (!issn.match(token).hasMatch()) return {};
        out << QString(token).remove(u'-').toUpper();
    }
    return out;
}

inline bool referenceHasIssn(const QStringList &issns, const QString &field)
{
    static const QRegularExpression issn(QStringLiteral("^[0-9]{4}-?[0-9]{3}[0-9Xx]$"));
    return issn.match(field).hasMatch() && issns.contains(QString(field).remove(u'-').toUpper());
}

inline bool referenceAccepts(const FilterInputs &in, const ReferenceRow &row)
{
    bool accept = true;
    if (in.type == TypeJournals) {
        accept = row.typ == u"C";
    } else if (in.type == TypeConferences) {
        accept = row.typ == u"K";
    } else if (in.type == TypeFavourites || isChangedType(in.type)) {
        const qsizetype colon = row.detail.indexOf(u':');
        const QString key = colon < 0 ? row.detail : row.detail.left(colon);
        const bool favourite =
            std::any_of(in.favourites.begin(), in.favourites.end(), [&](const QString &f) {
                return f.size() == key.size() && referenceLower(f) == referenceLower(key);
            });
        const bool changed = in.changed && size_t(row.index) < in.changed->size() &&
                             (*in.changed)[size_t(row.index)] != 0;
        accept = in.type == TypeFavourites ? favourite
                 : in.type == TypeChanged  ? changed
                                           : changed && favourite;
    }
    accept = accept && in.ovrOd <= row.points && row.points <= in.ovrDo;
    if (!in.checked.isEmpty()) {
        bool all = true;
        bool any = false;
        for (const QString &code : in.checked) {
            const bool has = row.disciplines.contains(code + u',');
            all = all && has;
            any = any || has;
        }
        accept = accept && (in.andMode ? all : any);
    }
    if (!in.search.isEmpty()) {
        const QString search = referenceLower(in.search);
        const QStringList issns = referenceIssnList(in.search);
        accept =
            accept && (referenceLower(row.title).contains(search) ||
                       referenceLower(row.detail).contains(search) ||
                       referenceHasIssn(issns, row.issn) || referenceHasIssn(issns, row.eissn));
    }
    return accept;
}

// The accepted rows, in load order.
inline std::vector<quint32> referenceSelect(const FilterInputs &in,
                                            const std::vector<ReferenceRow> &rows)
{
    std::vector<quint32> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (referenceAccepts(in, rows[i])) out.push_back(quint32(i));
    }
    return out;
}

} // namespace ovrika::testing
