// SPDX-License-Identifier: MIT
#include "reader.h"

#include "cachefile.h"
#include "safefile.h"
#include "textfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace ovrika {

QString disciplinesFailureMessage()
{
    return QStringLiteral("Brak pliku z dyscyplinami!");
}
QString journalsFailureMessage()
{
    return QStringLiteral("Brak pliku z czasopismami!");
}
QString conferencesFailureMessage()
{
    return QStringLiteral("Brak pliku z konferencjami!");
}
QString cacheFailureMessage()
{
    return QStringLiteral("Nie można odczytać pliku baza.adb!");
}

namespace {

constexpr int kProgressRows = 2000;
// What the load holds of a catalogue file at a time.
constexpr qsizetype kLineBlockBytes = qsizetype(1) << 20;

struct LoadedText
{
    std::optional<QString> text;
    QString error;
    int line = 0;
};

LoadedText loadText(const QString &path)
{
    // Only the decoded text outlives this function: the bytes go as soon as it is made.
    const FileReadResult file = readRegularFile(path, kMaxTextFileBytes);
    if (!file.ok) return {std::nullopt, file.error, 0};
    int badLine = 0;
    auto text = decodeUtf8Strict(file.bytes, &badLine);
    if (!text) return {std::nullopt, QStringLiteral("tekst nie jest zapisany w UTF-8"), badLine};
    return {std::move(text), {}, 0};
}

QString lineTooLong()
{
    return QStringLiteral("wiersz dłuższy niż %1 znaków").arg(kMaxLineUnits);
}

QString missingField(int position)
{
    return QStringLiteral("brak pola %1").arg(position);
}

// Reads an integer position of a line; sets reason when it is missing or not an integer.
std::optional<qint32> intAt(const LineFields &f, int position, QString &reason)
{
    if (f.size() <= position) {
        reason = missingField(position);
        return std::nullopt;
    }
    const auto value = parseInt32(f[position]);
    if (!value)
        reason = QStringLiteral("pole %1 nie jest 32-bitową liczbą całkowitą: \"%2\"")
                     .arg(position)
                     .arg(f[position].toString());
    return value;
}

// The state of one reading of the journals and conferences files.
class LineReader
{
public:
    explicit LineReader(MemTable &table) : m_table(table) {}

    QStringList codes;
    std::vector<std::u16string> codeTexts; // the codes again, for building a line's text cheaply
    int progress = 0;

    void addCode(QStringView code)
    {
        codes.append(code.toString());
        codeTexts.emplace_back(reinterpret_cast<const char16_t *>(code.utf16()),
                               size_t(code.size()));
    }
    void clearCodes()
    {
        codes.clear();
        codeTexts.clear();
    }
    int rowsSinceReport = 0;
    int journalRows = 0;
    int conferenceRows = 0;

    // Each returns an empty text when the line was read, else why it failed.
    QString journalLine(QStringView line, const std::function<void(int)> &report)
    {
        if (line.size() > kMaxLineUnits) return lineTooLong();
        m_fields.split(line);
        m_disc.clear();
        for (qsizetype pos = kJournalFirstMarker; pos < m_fields.size(); ++pos) {
            // The 47 or so marker columns of every line: a test of the one unit, not a string
            // comparison.
            const QStringView marker = m_fields[pos];
            if (marker.size() != 1 || marker.front() != char16_t(kMarker)) continue;
            const qsizetype k = pos - kJournalFirstMarker;
            if (k >= qsizetype(codeTexts.size()))
                return QStringLiteral("znacznik w kolumnie %1, a znanych dyscyplin jest tylko %2")
                    .arg(pos)
                    .arg(codes.size());
            m_disc += codeTexts[size_t(k)];
            m_disc += u',';
        }
        for (int column = 1; column <= int(kJournalTitle.size()); ++column) {
            const int titlePos = kJournalTitle[size_t(column - 1)];
            if (m_fields.size() <= titlePos) return missingField(titlePos);
            if (m_fields[titlePos].isEmpty()) continue;
            if (QString why = journalRow(titlePos, column); !why.isEmpty()) return why;
        }
        if (rowsSinceReport >= kProgressRows) {
            progress += 2;
            if (report) report(progress);
            rowsSinceReport = 0; // rows beyond 2000 are dropped from the count
        }
        return {};
    }

    QString conferenceLine(QStringView line)
    {
        if (line.size() > kMaxLineUnits) return lineTooLong();
        m_fields.split(line);
        if (m_fields.size() < kConferenceFields) return missingField(int(m_fields.size()));
        m_disc.clear();
        for (size_t k = 0; k < kConferenceCodes.size(); ++k) {
            const QStringView marker = m_fields[kConferenceFirstMarker + qsizetype(k)];
            if (marker.size() != 1 || marker.front() != char16_t(kMarker)) continue;
            m_disc.append(kConferenceCodes[k].begin(), kConferenceCodes[k].end());
            m_disc += u',';
        }
        QString why;
        const auto lp = intAt(m_fields, kConferenceNumber, why);
        if (!lp) return why;
        const auto points = intAt(m_fields, kConferencePoints, why);
        if (!points) return why;
        RecordValues v;
        v.Lp = lp;
        v.Typ = u"K";
        v.Tytul = m_fields[kConferenceTitle];
        v.ISSN = QStringView(u"", 0);
        v.eISSN = QStringView(u"", 0);
        v.Ovrika = points;
        v.Dyscypliny = QStringView(m_disc);
        if (!m_table.append(v)) return QStringLiteral("tabela jest pełna");
        ++conferenceRows;
        return {};
    }

private:
    QString journalRow(int titlePos, qint32 column)
    {
        QString why;
        const auto lp = intAt(m_fields, kJournalNumber, why);
        if (!lp) return why;
        const int eissnPos = titlePos + kJournalEissnAfterTitle;
        if (m_fields.size() <= eissnPos)
            return missingField(eissnPos < m_fields.size() ? eissnPos : int(m_fields.size()));
        const auto points = intAt(m_fields, kJournalPoints, why);
        if (!points) return why;
        RecordValues v;
        v.Lp = lp;
        v.Typ = u"C";
        v.Tytul = m_fields[titlePos];
        v.ISSN = m_fields[titlePos + kJournalIssnAfterTitle];
        v.eISSN = m_fields[eissnPos];
        v.Kolumna = column;
        v.Ovrika = points;
        v.Dyscypliny = QStringView(m_disc);
        if (!m_table.append(v)) return QStringLiteral("tabela jest pełna");
        ++journalRows;
        ++rowsSinceReport;
        return {};
    }

    MemTable &m_table;
    LineFields m_fields;
    std::u16string m_disc; // keeps its buffer from line to line
};

// Splits the disciplines file: calls f(lineNumber, fields) for every line up to the first that
// is too long, whose number it returns (0 when there is none).
template <typename F> int forEachDisciplineLine(const QString &text, F &&f)
{
    LineFields fields;
    int number = 0;
    int tooLong = 0;
    forEachLine(text, [&](QStringView line) {
        ++number;
        if (line.size() > kMaxLineUnits) {
            tooLong = number;
            return false;
        }
        fields.split(line);
        f(number, fields);
        return true;
    });
    return tooLong;
}

QString pathIn(const QString &dir, const char *name)
{
    return QDir(dir).filePath(QString::fromLatin1(name));
}

} // namespace

namespace {

void readRows(const QString &dir, MemTable &source, const ReaderCallbacks &cb, bool useCache)
{
    auto cancelled = [&] { return cb.cancelled && cb.cancelled(); };
    auto failed = [&](const QString &message) {
        if (cb.failure && !cancelled()) cb.failure(message);
    };
    LineReader reader(source);

    // Disciplines: the items so far are handed over even when the file fails part-way.
    {
        QList<Discipline> items;
        bool ok = false;
        try {
            const LoadedText file = loadText(pathIn(dir, kDisciplinesFileName));
            if (file.text) {
                const auto add = [&](int, const LineFields &f) {
                    if (f.size() != kDisciplineFields) return;
                    items.append({f[kDisciplineName].toString(), f[kDisciplineCode].toString()});
                    reader.addCode(f[kDisciplineCode]);
                };
                const int tooLong = forEachDisciplineLine(*file.text, add);
                ok = tooLong == 0;
            }
        } catch (const std::bad_alloc &) {
            ok = false; // as far as memory allowed, like a file broken there
        }
        if (cancelled()) return;
        if (cb.disciplines) cb.disciplines(items);
        if (!ok) failed(disciplinesFailureMessage());
    }

    const QString cachePath = pathIn(dir, kCacheFileName);
    if (useCache && QFileInfo::exists(cachePath)) {
        source.setFiltered(false);
        source.beginBatch();
        const CacheResult result = loadCache(cachePath, source);
        source.endBatch();
        source.setFiltered(true);
        if (result.ok || cancelled()) return;
        // The table kept its rows; go on with the text files as if there were no cache.
        failed(cacheFailureMessage());
    }

    // Reads the lines of a journals or conferences file into the source table; false when the
    // file failed. Running out of memory fails the file too, and only the file: the rows read
    // so far stay, the batch is ended and the reading goes on with what comes next.
    auto readLines = [&](const char *name, int rowsPerLine, auto &&readLine) {
        bool ok = false;
        bool batch = false;
        try {
            // The file is read twice, a block of lines at a time, so that the load never holds
            // the whole file, in its bytes or in UTF-16: first to check that all of it is UTF-8
            // (a file that is not adds no rows), then to decode and read its lines.
            RegularFileReader file;
            auto read = [&file](QByteArray &buffer, qint64 n) { return file.read(buffer, n); };
            auto body = [](QByteArrayView block, bool first) {
                return first && block.startsWith("\xEF\xBB\xBF") ? block.sliced(3) : block;
            };
            qsizetype lineFeeds = 0; // as many lines as that, or one more (or CRs alone)
            auto check = [&](QByteArrayView block, bool first) {
                lineFeeds += std::count(block.begin(), block.end(), '\n');
                return !cancelled() && body(block, first).isValidUtf8();
            };
            const bool valid = file.open(pathIn(dir, name), kMaxTextFileBytes) &&
                               forEachLineBlock(read, kLineBlockBytes, check) && file.rewind();
            if (valid) {
                source.reserveRows(qsizetype(rowsPerLine) * (lineFeeds + 1));
                source.beginBatch();
                batch = true;
                ok = true;
                const bool whole =
                    forEachLineBlock(read, kLineBlockBytes, [&](QByteArrayView block, bool first) {
                        // A file changed since the check fails here, with the rows read so far.
                        const std::optional<QString> text = decodeUtf8Block(body(block, first));
                        return text && forEachLine(QStringView(*text), [&](QStringView line) {
                                   ok = !cancelled() && readLine(line).isEmpty();
                                   return ok;
                               });
                    });
                ok = ok && whole;
            }
        } catch (const std::bad_alloc &) {
            ok = false;
        }
        if (batch) source.endBatch();
        return ok;
    };

    // A journal line gives a row for each of its two columns at the most.
    if (!readLines(kJournalsFileName, 2,
                   [&](QStringView line) { return reader.journalLine(line, cb.progress); }))
        failed(journalsFailureMessage());
    reader.clearCodes();
    if (cancelled()) return;
    if (!readLines(kConferencesFileName, 1,
                   [&](QStringView line) { return reader.conferenceLine(line); }))
        failed(conferencesFailureMessage());
}

} // namespace

void readCatalogue(const QString &dir, MemTable &source, const ReaderCallbacks &cb, bool useCache)
{
    readRows(dir, source, cb, useCache);
    if (cb.cancelled && cb.cancelled()) return;
    try {
        source.prepareLookups();
    } catch (const std::bad_alloc &) {
        // Each is made on its first question instead, when there is memory for it then.
    }
}

CatalogueCheck checkCatalogue(const QString &dir, MemTable *rows)
{
    CatalogueCheck out;
    MemTable own;
    MemTable &scratch = rows ? *rows : own;
    scratch.setFiltered(false);
    LineReader reader(scratch);
    auto problem = [&](const char *file, int line, const QString &why) {
        out.problems.append({QString::fromLatin1(file), line, why});
    };

    // Running out of memory is one more problem of the file being checked, never the end of the
    // tool.
    auto guarded = [&](const char *name, auto &&check) {
        try {
            check();
        } catch (const std::bad_alloc &) {
            scratch.clear(); // frees what the file took before it is reported
            if (scratch.inBatch()) scratch.endBatch();
            problem(name, 0, QStringLiteral("zabrakło pamięci na sprawdzenie pliku"));
        }
    };

    guarded(kDisciplinesFileName, [&] {
        const LoadedText file = loadText(pathIn(dir, kDisciplinesFileName));
        if (!file.text) {
            problem(kDisciplinesFileName, file.line, file.error);
            return;
        }
        const auto add = [&](int number, const LineFields &f) {
            if (f.size() != kDisciplineFields) {
                problem(kDisciplinesFileName, number,
                        QStringLiteral("pominięto: pól jest %1, a wiersz dyscypliny ma ich %2")
                            .arg(f.size())
                            .arg(kDisciplineFields));
                return;
            }
            reader.addCode(f[kDisciplineCode]);
            ++out.disciplines;
        };
        const int tooLong = forEachDisciplineLine(*file.text, add);
        if (tooLong > 0) problem(kDisciplinesFileName, tooLong, lineTooLong());
    });

    auto checkFile = [&](const char *name, auto &&readLine) {
        const LoadedText file = loadText(pathIn(dir, name));
        if (!file.text) {
            problem(name, file.line, file.error);
            return;
        }
        scratch.beginBatch();
        int number = 0;
        forEachLine(*file.text, [&](QStringView line) {
            ++number;
            if (const QString why = readLine(line); !why.isEmpty()) problem(name, number, why);
            return true;
        });
        scratch.endBatch();
        if (!rows) scratch.clear(); // only the counts matter here
    };
    guarded(kJournalsFileName, [&] {
        checkFile(kJournalsFileName,
                  [&](QStringView line) { return reader.journalLine(line, nullptr); });
    });
    guarded(kConferencesFileName, [&] {
        checkFile(kConferencesFileName,
                  [&](QStringView line) { return reader.conferenceLine(line); });
    });
    out.journalRows = reader.journalRows;
    out.conferenceRows = reader.conferenceRows;
    return out;
}

} // namespace ovrika
