#include "reader.h"

#include "cachefile.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <string>
#include <vector>

namespace ovrika {

QString disciplinesFailureMessage() { return QStringLiteral("Brak pliku z dyscyplinami!"); }
QString journalsFailureMessage() { return QStringLiteral("Brak pliku z czasopismami!"); }
QString conferencesFailureMessage() { return QStringLiteral("Brak pliku z konferencjami!"); }
QString cacheFailureMessage() { return QStringLiteral("Nie można odczytać pliku baza.adb!"); }

namespace {

// Catalogue files are a few megabytes; anything this large is not one and would only exhaust
// memory.
constexpr qint64 kMaxTextFileSize = qint64(1) << 30;
constexpr int kProgressRows = 2000;

struct LoadedText
{
    std::optional<QString> text;
    QString error;
    int line = 0;
};

LoadedText loadText(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("file is missing or cannot be opened"), 0};
    if (file.size() > kMaxTextFileSize)
        return {std::nullopt, QStringLiteral("file is too large"), 0};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return {std::nullopt, QStringLiteral("file cannot be read"), 0};
    int badLine = 0;
    auto text = decodeUtf8Strict(bytes, &badLine);
    if (!text)
        return {std::nullopt, QStringLiteral("not valid UTF-8"), badLine};
    return {std::move(text), {}, 0};
}

QString missingField(int position)
{
    return QStringLiteral("missing field %1").arg(position);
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
        reason = QStringLiteral("field %1 is not a 32-bit integer: \"%2\"")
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
        codeTexts.emplace_back(reinterpret_cast<const char16_t *>(code.utf16()), size_t(code.size()));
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
        m_fields.split(line);
        m_disc.clear();
        for (qsizetype pos = 8; pos < m_fields.size(); ++pos) {
            // The 47 or so marker columns of every line: a test of the one unit, not a string
            // comparison.
            const QStringView marker = m_fields[pos];
            if (marker.size() != 1 || marker.front() != u'x')
                continue;
            const qsizetype k = pos - 8;
            if (k >= qsizetype(codeTexts.size()))
                return QStringLiteral("marker in column %1 but only %2 disciplines are known")
                    .arg(pos)
                    .arg(codes.size());
            m_disc += codeTexts[size_t(k)];
            m_disc += u',';
        }
        if (m_fields.size() < 2)
            return missingField(1);
        if (!m_fields[1].isEmpty()) {
            if (QString why = journalRow(1, 1); !why.isEmpty())
                return why;
        }
        if (m_fields.size() < 5)
            return missingField(4);
        if (!m_fields[4].isEmpty()) {
            if (QString why = journalRow(4, 2); !why.isEmpty())
                return why;
        }
        if (rowsSinceReport >= kProgressRows) {
            progress += 2;
            if (report)
                report(progress);
            rowsSinceReport = 0; // rows beyond 2000 are dropped from the count
        }
        return {};
    }

    QString conferenceLine(QStringView line)
    {
        m_fields.split(line);
        if (m_fields.size() < 5)
            return missingField(int(m_fields.size()));
        m_disc.clear();
        if (m_fields[3] == u"x")
            m_disc += u"203,";
        if (m_fields[4] == u"x")
            m_disc += u"703,";
        QString why;
        const auto lp = intAt(m_fields, 0, why);
        if (!lp)
            return why;
        const auto points = intAt(m_fields, 2, why);
        if (!points)
            return why;
        RecordValues v;
        v.Lp = lp;
        v.Typ = u"K";
        v.Tytul = m_fields[1];
        v.ISSN = QStringView(u"", 0);
        v.eISSN = QStringView(u"", 0);
        v.Ovrika = points;
        v.Dyscypliny = QStringView(m_disc);
        if (!m_table.append(v))
            return QStringLiteral("the table is full");
        ++conferenceRows;
        return {};
    }

private:
    QString journalRow(int titlePos, qint32 column)
    {
        QString why;
        const auto lp = intAt(m_fields, 0, why);
        if (!lp)
            return why;
        if (m_fields.size() <= titlePos + 2)
            return missingField(titlePos + 2 < m_fields.size() ? titlePos + 2 : int(m_fields.size()));
        const auto points = intAt(m_fields, 7, why);
        if (!points)
            return why;
        RecordValues v;
        v.Lp = lp;
        v.Typ = u"C";
        v.Tytul = m_fields[titlePos];
        v.ISSN = m_fields[titlePos + 1];
        v.eISSN = m_fields[titlePos + 2];
        v.Kolumna = column;
        v.Ovrika = points;
        v.Dyscypliny = QStringView(m_disc);
        if (!m_table.append(v))
            return QStringLiteral("the table is full");
        ++journalRows;
        ++rowsSinceReport;
        return {};
    }

    MemTable &m_table;
    LineFields m_fields;
    std::u16string m_disc; // keeps its buffer from line to line
};

// Splits the disciplines file; calls lineDone(lineNumber, fieldCount) for every line.
template<typename F>
void forEachDisciplineLine(const QString &text, F &&f)
{
    LineFields fields;
    int number = 0;
    forEachLine(text, [&](QStringView line) {
        ++number;
        fields.split(line);
        f(number, fields);
        return true;
    });
}

QString pathIn(const QString &dir, const char *name)
{
    return QDir(dir).filePath(QString::fromLatin1(name));
}

} // namespace

void readCatalogue(const QString &dir, MemTable &source, const ReaderCallbacks &cb,
                   bool useCache)
{
    auto cancelled = [&] { return cb.cancelled && cb.cancelled(); };
    auto failed = [&](const QString &message) {
        if (cb.failure && !cancelled())
            cb.failure(message);
    };
    LineReader reader(source);

    // Disciplines: the items so far are handed over even when the file fails part-way.
    {
        QList<Discipline> items;
        const LoadedText file = loadText(pathIn(dir, kDisciplinesFileName));
        if (file.text) {
            forEachDisciplineLine(*file.text, [&](int, const LineFields &f) {
                if (f.size() != 2)
                    return;
                items.append({f[0].toString(), f[1].toString()});
                reader.addCode(f[1]);
            });
        }
        if (cancelled())
            return;
        if (cb.disciplines)
            cb.disciplines(items);
        if (!file.text)
            failed(disciplinesFailureMessage());
    }

    const QString cachePath = pathIn(dir, kCacheFileName);
    if (useCache && QFileInfo::exists(cachePath)) {
        source.setFiltered(false);
        source.beginBatch();
        const CacheResult result = loadCache(cachePath, source);
        source.endBatch();
        source.setFiltered(true);
        if (result.ok || cancelled())
            return;
        // The table kept its rows; go on with the text files as if there were no cache.
        failed(cacheFailureMessage());
    }

    if (const LoadedText file = loadText(pathIn(dir, kJournalsFileName)); file.text) {
        source.beginBatch();
        bool ok = true;
        forEachLine(*file.text, [&](QStringView line) {
            ok = !cancelled() && reader.journalLine(line, cb.progress).isEmpty();
            return ok;
        });
        source.endBatch();
        if (!ok)
            failed(journalsFailureMessage());
    } else {
        failed(journalsFailureMessage());
    }
    reader.clearCodes();
    if (cancelled())
        return;

    if (const LoadedText file = loadText(pathIn(dir, kConferencesFileName)); file.text) {
        source.beginBatch();
        bool ok = true;
        forEachLine(*file.text, [&](QStringView line) {
            ok = !cancelled() && reader.conferenceLine(line).isEmpty();
            return ok;
        });
        source.endBatch();
        if (!ok)
            failed(conferencesFailureMessage());
    } else {
        failed(conferencesFailureMessage());
    }
}

CatalogueCheck checkCatalogue(const QString &dir)
{
    CatalogueCheck out;
    MemTable scratch;
    scratch.setFiltered(false);
    LineReader reader(scratch);
    auto problem = [&](const char *file, int line, const QString &why) {
        out.problems.append({QString::fromLatin1(file), line, why});
    };

    if (const LoadedText file = loadText(pathIn(dir, kDisciplinesFileName)); file.text) {
        forEachDisciplineLine(*file.text, [&](int number, const LineFields &f) {
            if (f.size() != 2) {
                problem(kDisciplinesFileName, number,
                        QStringLiteral("skipped: %1 fields, a discipline line has 2").arg(f.size()));
                return;
            }
            reader.addCode(f[1]);
            ++out.disciplines;
        });
    } else {
        problem(kDisciplinesFileName, file.line, file.error);
    }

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
            if (const QString why = readLine(line); !why.isEmpty())
                problem(name, number, why);
            return true;
        });
        scratch.endBatch();
        scratch.clear(); // only the counts matter here
    };
    checkFile(kJournalsFileName,
              [&](QStringView line) { return reader.journalLine(line, nullptr); });
    checkFile(kConferencesFileName, [&](QStringView line) { return reader.conferenceLine(line); });
    out.journalRows = reader.journalRows;
    out.conferenceRows = reader.conferenceRows;
    return out;
}

} // namespace ovrika
