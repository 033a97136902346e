// SPDX-License-Identifier: MIT
#include "editiondate.h"

#include "catalogue/safefile.h"
#include "import/editions.h"

#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>

#include <array>

namespace ovrika {

namespace {

// The months in the genitive, as a date is written: "5 stycznia 2024".
constexpr std::array<const char16_t *, 12> kMonths = {
    u"stycznia", u"lutego",   u"marca",    u"kwietnia",     u"maja",      u"czerwca",
    u"lipca",    u"sierpnia", u"września", u"października", u"listopada", u"grudnia"};

// Every parser here ends in this check. QDate refuses days that do not exist, such as 31 February,
// and the year range of 1900 to 2200 drops digit groups that merely look like a date: 12345678
// would give the year 1234.
std::optional<QDate> valid(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1900 || year > 2200) return std::nullopt;
    return date;
}

std::optional<QDate> writtenOut(const QString &text)
{
    // The look-arounds keep a match from starting or ending inside a longer number. With Unicode
    // properties on, \s also accepts the no-break space that a spreadsheet may put between day and
    // month.
    static const QRegularExpression words(
        QStringLiteral("(?<!\\d)(\\d{1,2})\\s+(\\p{L}+)\\s+(\\d{4})(?!\\d)"),
        QRegularExpression::UseUnicodePropertiesOption);
    // The pattern takes any word between the two numbers, so a match whose word is no month, or
    // whose day does not exist, is passed over and the search goes on to the next one.
    for (auto it = words.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString month = m.captured(2).toLower();
        for (int i = 0; i < int(kMonths.size()); ++i)
            if (month == QStringView(kMonths[size_t(i)]))
                if (auto d = valid(m.captured(3).toInt(), i + 1, m.captured(1).toInt())) return d;
    }
    return std::nullopt;
}

// Day first with dots or hyphens, or year first with hyphens, underscores, dots or nothing.
std::optional<QDate> inDigits(const QString &text, bool compact)
{
    static const QRegularExpression dayFirst(
        QStringLiteral("(?<!\\d)(\\d{2})[.-](\\d{2})[.-](\\d{4})(?!\\d)"));
    static const QRegularExpression yearFirst(
        QStringLiteral("(?<!\\d)(\\d{4})[-_.](\\d{2})[-_.](\\d{2})(?!\\d)"));
    static const QRegularExpression packed(
        QStringLiteral("(?<!\\d)(\\d{4})(\\d{2})(\\d{2})(?!\\d)"));
    // Only the first match of each pattern is tried, and one that is no real date falls through to
    // the next pattern: 2024-13-05 fails here on month 13.
    if (const auto m = yearFirst.match(text); m.hasMatch())
        if (auto d = valid(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()))
            return d;
    if (const auto m = dayFirst.match(text); m.hasMatch())
        if (auto d = valid(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()))
            return d;
    if (compact)
        if (const auto m = packed.match(text); m.hasMatch())
            if (auto d = valid(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()))
                return d;
    return std::nullopt;
}

} // namespace

std::optional<QDate> dateInTitle(const QString &text)
{
    // A written-out date wins over one in digits wherever the two stand in the text.
    if (auto d = writtenOut(text)) return d;
    return inDigits(text, false);
}

std::optional<QDate> dateInFileName(const QString &fileName)
{
    return inDigits(fileName, true);
}

std::optional<QDate> parseUserDate(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression polish(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    // Once the shape fits, the answer is final: 2024-02-30 gives nullopt and is not tried as the
    // other form.
    if (const auto m = iso.match(t); m.hasMatch())
        return valid(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = polish.match(t); m.hasMatch())
        return valid(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return std::nullopt;
}

std::optional<EditionInfo> editionInForce(const QList<EditionInfo> &editions, QDate date)
{
    std::optional<EditionInfo> best;
    for (const EditionInfo &e : editions) {
        if (!e.validFrom.isValid() || e.validFrom > date) continue;
        // With equal dates and equal import times, >= lets the edition later in the list win.
        if (!best || e.validFrom > best->validFrom ||
            (e.validFrom == best->validFrom && e.imported >= best->imported))
            best = e;
    }
    return best;
}

QString setEditionDate(const EditionStore &store, const QString &name, QDate date)
{
    QString error;
    // Taken before the manifest is read and held until return, so that no other holder of the lock
    // can change it between the reading and the writing.
    const auto lock = lockStore(store, &error);
    if (!lock) return error;
    const std::optional<EditionInfo> edition = store.info(name);
    if (!edition) return QStringLiteral("nie ma wydania %1").arg(name);
    // Going on with an empty manifest would replace the file with one that holds nothing but the
    // date.
    if (edition->manifest.isEmpty())
        return QStringLiteral("nie można odczytać opisu wydania %1 (%2)")
            .arg(name, QString(kManifestFileName));
    QJsonObject manifest = edition->manifest;
    if (date.isValid())
        manifest.insert(QStringLiteral("validFrom"), date.toString(Qt::ISODate));
    else
        manifest.remove(QStringLiteral("validFrom"));
    const FileWriteResult written =
        writeFileAtomically(QDir(edition->folder).filePath(QString(kManifestFileName)),
                            QJsonDocument(manifest).toJson());
    if (!written.ok)
        return QStringLiteral("nie można zapisać daty wydania %1: %2").arg(name, written.error);
    // An empty string means success.
    return {};
}

} // namespace ovrika
