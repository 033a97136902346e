// SPDX-License-Identifier: MIT
#include "resultexport.h"

#include "catalogue/catalogueformat.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <array>
#include <optional>

namespace ovrika {

namespace {

// How often the writers report progress (and can be stopped): often enough for a smooth bar,
// rarely enough to cost nothing.
constexpr qsizetype kProgressStep = 512;

// The columns both formats share: the stored fields, the detail text for CSV only, the names.
constexpr int kStoredFields = int(Field::Dyscypliny) + 1;
const QString kNamesColumn = QStringLiteral("Nazwy dyscyplin");

bool isControl(char16_t u)
{
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// The joined names of each distinct disciplines text, made on first use: rows share a few
// hundred such texts, so a row's names cost a lookup rather than a split and a join.
class NamesCache
{
public:
    explicit NamesCache(const ExportRows &rows)
        : m_rows(rows), m_names(size_t(rows.table->disciplinesCount()))
    {
    }
    const QString &of(qsizetype row)
    {
        const quint32 id = m_rows.table->disciplinesId(row);
        if (id >= m_names.size()) m_names.resize(size_t(id) + 1);
        std::optional<QString> &names = m_names[id];
        if (!names) names = m_rows.names.namesOf(m_rows.table->disciplinesText(id)).join(u"; ");
        return *names;
    }

private:
    const ExportRows &m_rows;
    std::vector<std::optional<QString>> m_names;
};

bool report(const ExportProgress &progress, qsizetype done)
{
    return !progress || progress(done);
}

ExportResult failed(const QString &why)
{
    return {ExportResult::Status::WriteFailed, why};
}

// ---- CSV ----------------------------------------------------------------------------------

void appendCsvField(QString &out, QStringView text)
{
    const bool quote = text.contains(u',') || text.contains(u'"');
    if (quote) out += u'"';
    for (const QChar c : text) {
        if (c == u'"') out += u'"';
        out += isControl(c.unicode()) ? QChar(QChar::ReplacementCharacter) : c;
    }
    if (quote) out += u'"';
}

void appendCsvRow(QString &out, const MemTable &t, qsizetype row, NamesCache &names)
{
    for (int f = 0; f < kStoredFields; ++f) {
        const Field field = Field(f);
        if (isTextField(field))
            appendCsvField(out, t.textValue(row, field));
        else if (!t.isNull(row, field))
            out += QString::number(t.intValue(row, field));
        out += u',';
    }
    appendCsvField(out, t.detail(row));
    out += u',';
    appendCsvField(out, names.of(row));
    out += u"\r\n";
}

bool writeAll(QIODevice &out, const QByteArray &bytes)
{
    return out.write(bytes) == bytes.size();
}

// ---- XLSX ---------------------------------------------------------------------------------

struct Workbook
{
    lxw_workbook *book = nullptr;
    ~Workbook()
    {
        // Closing is the only way the library frees a workbook; the file it writes on an
        // abandoned export is a temporary one.
        if (book) workbook_close(book);
    }
    lxw_error close()
    {
        lxw_error e = workbook_close(book);
        book = nullptr;
        return e;
    }
};

class SheetWriter
{
public:
    explicit SheetWriter(lxw_worksheet *sheet) : m_sheet(sheet) {}

    bool text(lxw_row_t row, lxw_col_t col, QStringView value, lxw_format *format = nullptr)
    {
        const QString clean = withoutControls(value);
        widen(col, clean.size());
        if (clean.isEmpty()) return true;
        return ok(worksheet_write_string(m_sheet, row, col, clean.toUtf8().constData(), format));
    }
    bool number(lxw_row_t row, lxw_col_t col, qint32 value)
    {
        widen(col, QString::number(value).size());
        return ok(worksheet_write_number(m_sheet, row, col, double(value), nullptr));
    }
    // Columns as wide as their longest text, within what stays readable on a screen.
    bool sizeColumns()
    {
        for (lxw_col_t c = 0; c < m_widths.size(); ++c) {
            const double width = double(qMin<qsizetype>(m_widths[c] + 2, 80));
            if (!ok(worksheet_set_column(m_sheet, c, c, width, nullptr))) return false;
        }
        return true;
    }
    QString error() const { return m_error; }

private:
    static constexpr size_t kColumns = size_t(kStoredFields) + 1;

    void widen(lxw_col_t col, qsizetype chars)
    {
        if (col < m_widths.size()) m_widths[col] = qMax(m_widths[col], chars);
    }
    bool ok(lxw_error e)
    {
        if (e == LXW_NO_ERROR) return true;
        m_error = QString::fromUtf8(lxw_strerror(e));
        return false;
    }

    lxw_worksheet *m_sheet;
    std::array<qsizetype, kColumns> m_widths{};
    QString m_error;
};

bool writeXlsxRow(SheetWriter &w, lxw_row_t r, const MemTable &t, qsizetype row, NamesCache &names)
{
    lxw_col_t c = 0;
    for (int f = 0; f < kStoredFields; ++f, ++c) {
        const Field field = Field(f);
        if (isTextField(field)) {
            if (!w.text(r, c, t.textValue(row, field))) return false;
        } else if (!t.isNull(row, field)) {
            if (!w.number(r, c, t.intValue(row, field))) return false;
        }
    }
    return w.text(r, c, names.of(row));
}

ExportResult writeXlsx(const ExportRows &rows, const QString &path, const ExportProgress &progress)
{
    // Rows go to the library's temporary files as they are written, so that memory stays flat
    // for any number of rows; every cell's text is then written inline, not shared.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    Workbook wb;
    wb.book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!wb.book) return failed(QStringLiteral("cannot start the workbook"));
    lxw_worksheet *sheet = workbook_add_worksheet(wb.book, rows.sheetName.toUtf8().constData());
    if (!sheet) sheet = workbook_add_worksheet(wb.book, nullptr); // a name the library refused
    if (!sheet) return failed(QStringLiteral("cannot add a sheet"));
    lxw_format *bold = workbook_add_format(wb.book);
    format_set_bold(bold);

    SheetWriter w(sheet);
    lxw_col_t c = 0;
    for (int f = 0; f < kStoredFields; ++f)
        if (!w.text(0, c++, fieldName(Field(f)), bold)) return failed(w.error());
    if (!w.text(0, c, kNamesColumn, bold)) return failed(w.error());
    NamesCache names(rows);
    const qsizetype n = qsizetype(rows.rows.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (i % kProgressStep == 0 && !report(progress, i))
            return {ExportResult::Status::Cancelled, {}};
        if (!writeXlsxRow(w, lxw_row_t(i + 1), *rows.table, rows.rows[size_t(i)], names))
            return failed(w.error());
    }
    if (!w.sizeColumns()) return failed(w.error());
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_autofilter(sheet, 0, 0, lxw_row_t(n), c);
    const lxw_error closed = wb.close();
    if (closed != LXW_NO_ERROR) return failed(QString::fromUtf8(lxw_strerror(closed)));
    report(progress, n);
    return {};
}

// Moves the bytes of the finished temporary workbook into the save file, a piece at a time.
bool copyInto(const QString &from, QIODevice &to, QString &error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(1 << 20);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
            error = in.errorString();
            return false;
        }
        if (!writeAll(to, buffer)) {
            error = to.errorString();
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<quint32> visibleRows(const MemTable &table, qsizetype limit)
{
    const qsizetype n = limit < 0 ? table.visibleCount() : qMin(limit, table.visibleCount());
    std::vector<quint32> rows;
    rows.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        rows.push_back(quint32(table.visibleRow(i)));
    return rows;
}

QString withoutControls(QStringView text)
{
    QString s = text.toString();
    for (QChar &c : s)
        if (isControl(c.unicode())) c = QChar(QChar::ReplacementCharacter);
    return s;
}

QString csvField(QStringView text)
{
    QString out;
    appendCsvField(out, text);
    return out;
}

QString xlsxSheetName(const QString &versionText, QDate date)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    const QString dateText = date.toString(Qt::ISODate);
    const QString separator =
        QString::fromUtf8(kVersionLabelSeparator.data(), qsizetype(kVersionLabelSeparator.size()));
    const qsizetype sep = versionText.lastIndexOf(separator);
    QString edition = sep < 0 ? versionText : versionText.mid(sep + separator.size());
    for (QChar &ch : edition)
        if (forbidden.contains(ch) || isControl(ch.unicode())) ch = u'_';
    edition = edition.simplified();
    while (edition.startsWith(u'\''))
        edition.remove(0, 1);
    if (edition.isEmpty()) edition = QStringLiteral("Ovrika");
    const qsizetype room = 31 - 1 - dateText.size();
    if (edition.size() > room) {
        // Never half a surrogate pair.
        qsizetype cut = room;
        if (edition.at(cut - 1).isHighSurrogate()) --cut;
        edition = edition.left(cut).trimmed();
    }
    return edition + u' ' + dateText;
}

ExportResult writeCsv(const ExportRows &rows, QIODevice &out, const ExportProgress &progress)
{
    QStringList header;
    for (int f = 0; f <= int(Field::Detail); ++f)
        header.append(fieldName(Field(f)));
    header.append(kNamesColumn);
    QString text = QChar(0xFEFF) + header.join(u',') + QStringLiteral("\r\n");
    NamesCache names(rows);
    const qsizetype n = qsizetype(rows.rows.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (i % kProgressStep == 0) {
            if (!writeAll(out, text.toUtf8())) return failed(out.errorString());
            text.clear();
            if (!report(progress, i)) return {ExportResult::Status::Cancelled, {}};
        }
        appendCsvRow(text, *rows.table, rows.rows[size_t(i)], names);
    }
    if (!writeAll(out, text.toUtf8())) return failed(out.errorString());
    report(progress, n);
    return {};
}

ExportResult exportToFile(const ExportRows &rows, ExportFormat format, const QString &path,
                          const ExportProgress &progress)
{
    if (format == ExportFormat::Xlsx && qsizetype(rows.rows.size()) > kMaxXlsxRows)
        return {ExportResult::Status::TooManyRows, {}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
    ExportResult result;
    if (format == ExportFormat::Csv) {
        result = writeCsv(rows, file, progress);
    } else {
        // The library writes only to a file of its own naming; it is made whole in a temporary
        // file and then moved into the save file.
        QTemporaryFile workbook(QDir::tempPath() + QStringLiteral("/ovrika-export-XXXXXX.xlsx"));
        if (!workbook.open()) return failed(workbook.errorString());
        workbook.close();
        result = writeXlsx(rows, workbook.fileName(), progress);
        QString error;
        if (result.ok() && !copyInto(workbook.fileName(), file, error)) result = failed(error);
    }
    if (!result.ok()) {
        file.cancelWriting();
        return result;
    }
    // A buffered write that failed is seen only here; commit() would rename the short file
    // into place regardless.
    if (!file.flush() || !file.commit()) return failed(file.errorString());
    return {};
}

} // namespace ovrika
