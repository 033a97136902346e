// SPDX-License-Identifier: MIT
#include "xlsxsheet.h"

#include "xlsxreader.h"

namespace ovrika::xlsx {

namespace {

// Keeps at most cap UTF-16 units of a text, never half of a surrogate pair; the rest is read
// and dropped.
void appendKept(QString &out, QStringView text, qint64 cap)
{
    // A text may arrive in several pieces, so the room left depends on what out already holds:
    // with cap 10 and 8 units held, a piece of 5 gives only its first 2.
    if (out.size() >= cap) return;
    if (out.size() + text.size() > cap) {
        text = text.first(qsizetype(cap - out.size()));
        if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
    }
    out += text;
}

// A text as kept from a workbook: _xHHHH_ escapes decoded, then cut to cap units. The raw text
// was kept a little longer than cap so that an escape at the end is decoded whole.
QString keptText(const QString &raw, qint64 cap)
{
    // Decoding comes before the cut; the other way round, a cut inside an escape would leave its
    // first characters in the text as if they had been typed.
    QString s = decodeOoxmlEscapes(raw);
    if (s.size() > cap) {
        s.truncate(qsizetype(cap));
        if (s.back().isHighSurrogate()) s.chop(1);
    }
    return s;
}

// The extra raw units read past a cap. With cap 10, nine letters followed by _x000D_ make 16 raw
// units, which fit in 17 and decode to exactly 10.
constexpr qint64 kEscapeUnits = 7; // "_xHHHH_"

// Collects the text of <t> elements inside the current element (a shared string or an
// inline string), leaving out phonetic runs, until the element ends. Keeps at most cap units.
bool readRichText(PartReader &r, QString &out, qint64 cap)
{
    // Copied to a string because the reader's view of the name does not outlive the next token.
    // The caller must have the reader on the start tag, whose matching end tag stops the loop.
    const auto outer = r.xml().name().toString();
    int phonetic = 0;
    bool inText = false;
    while (r.next()) {
        auto &x = r.xml();
        if (x.isStartElement()) {
            if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t")
                inText = phonetic == 0;
        } else if (x.isEndElement()) {
            if (x.name() == u"rPh")
                --phonetic;
            else if (x.name() == u"t")
                inText = false;
            else if (x.name() == outer)
                return true;
        } else if (inText && x.isCharacters()) {
            // Called for each piece of each run, so the runs of a formatted text are joined in
            // order. Pieces past the cap are still read, which brings the reader to the closing
            // tag.
            appendKept(out, x.text(), cap + kEscapeUnits);
        }
    }
    // The reader stopped before the closing tag; the cause, if any, is in its error().
    return false;
}

// Whether a number format shows a date or a time: the built-in ones by number, a format of the
// workbook's own by its day, month, year, hour or second codes outside quoted text, escaped
// characters and [colour] sections.
bool isDateFormatId(int id)
{
    // Consulted only for ids to which the workbook has given no format of its own.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// Scans once from left to right and stops at the first date or time letter. For 0.00" m" the m
// lies inside quotes, so the answer is false; for yyyy-mm-dd the first y gives true.
bool isDateFormatCode(QStringView code)
{
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0) return false;
            const QStringView inner = code.sliced(i + 1, end - i - 1);
            // [h], [mm], [ss]: elapsed time, which is a time too.
            if (!inner.isEmpty() && (inner[0] == u'h' || inner[0] == u'H' || inner[0] == u'm' ||
                                     inner[0] == u'M' || inner[0] == u's' || inner[0] == u'S'))
                return true;
            // Moves to the closing bracket, and the loop's increment steps past it, so the letters
            // of a section such as [Red] are not taken for codes.
            i = end;
        } else {
            switch (c.toLower().unicode()) {
            case u'd':
            case u'm':
            case u'y':
            case u'h':
            case u's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

// "AB12" -> column 27 (0-based); nullopt for anything that is not a cell reference.
std::optional<int> columnOf(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    // Letters are digits of base 26 counted from 1: for AB, A gives 1 and B gives 1 * 26 + 2 = 28,
    // returned as 27. Stopping after four letters keeps col far from overflow however long the
    // text is.
    for (; i < ref.size() && i < 4; ++i) {
        const char16_t c = ref[i].unicode();
        if (c >= u'a' && c <= u'z')
            col = col * 26 + (c - u'a' + 1);
        else if (c >= u'A' && c <= u'Z')
            col = col * 26 + (c - u'A' + 1);
        else
            break;
    }
    if (i == 0 || col > kMaxColumns) return std::nullopt;
    return col - 1;
}

// The value of one hexadecimal digit in either case, or -1, which decodeOoxmlEscapes() takes as
// the sign that the text is no escape.
int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

} // namespace

// The position in the list is the index that cells use, so each si element must add exactly one
// entry, including an empty one. Three limits apply: the number of texts, the length kept of each,
// and their length together.
std::optional<QStringList> readSharedStrings(const ZipArchive &zip, const QString &name,
                                             Budget &budget, const ImportLimits &limits,
                                             QString &error)
{
    QStringList strings;
    qint64 units = 0;
    PartReader r(zip, name, budget, limits);
    while (r.next()) {
        if (!r.xml().isStartElement() || r.xml().name() != u"si") continue;
        // The count the file declares is not trusted for reserving: only what is read counts.
        if (strings.size() >= limits.sharedStrings) {
            r.fail(QStringLiteral("ma więcej niż %1 wspólnych tekstów").arg(limits.sharedStrings));
            break;
        }
        QString s;
        if (!readRichText(r, s, limits.keptUnits)) break;
        s = keptText(s, limits.keptUnits);
        // Counts the decoded and cut text, which is what stays in memory, and is checked before
        // the text joins the list.
        units += s.size();
        if (units > limits.sharedUnits) {
            r.fail(QStringLiteral("wspólne teksty mają razem więcej niż %1 znaków")
                       .arg(limits.sharedUnits));
            break;
        }
        strings.append(s);
    }
    if (!r.error().isEmpty()) {
        error = r.error();
        return std::nullopt;
    }
    return strings;
}

// The result is indexed by a cell's s attribute, one entry for each xf in cellXfs in file order. A
// format must be read before the xf that names it, which holds because numFmts precedes cellXfs in
// a styles part.
std::optional<std::vector<bool>> readDateStyles(const ZipArchive &zip, const QString &name,
                                                Budget &budget, const ImportLimits &limits,
                                                QString &error)
{
    constexpr qsizetype kMaxStyles = 65536; // what a spreadsheet allows
    std::vector<bool> dates;
    QHash<int, bool> custom;
    // Other lists in the part, such as cellStyleXfs, hold xf elements too; counting those would
    // shift the index of each cell style.
    bool inCellXfs = false;
    PartReader r(zip, name, budget, limits);
    while (r.next()) {
        auto &x = r.xml();
        if (x.isEndElement() && x.name() == u"cellXfs") inCellXfs = false;
        if (!x.isStartElement()) continue;
        const auto a = x.attributes();
        if (x.name() == u"numFmt") {
            if (custom.size() >= kMaxStyles) continue;
            custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                          isDateFormatCode(a.value(QLatin1String("formatCode"))));
        } else if (x.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (x.name() == u"xf" && inCellXfs) {
            if (qsizetype(dates.size()) >= kMaxStyles) {
                r.fail(QStringLiteral("ma więcej niż %1 stylów komórek").arg(kMaxStyles));
                break;
            }
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            const auto it = custom.constFind(id);
            // The workbook's own format wins over the built-in meaning of the same id. An xf
            // without a numFmtId reads as 0, which is not a date unless the workbook defines
            // format 0 as one.
            dates.push_back(it != custom.cend() ? *it : isDateFormatId(id));
        }
    }
    if (!r.error().isEmpty()) {
        error = r.error();
        return std::nullopt;
    }
    return dates;
}

// All of these are held by reference and must outlive the parser. The two counters belong to the
// caller and go on falling from one sheet's parser to the next.
SheetParser::SheetParser(PartReader &r, const QStringList &shared,
                         const std::vector<bool> &dateStyles, const ImportLimits &limits,
                         qint64 &rowsLeft, qint64 &cellsLeft)
    : m_r(r), m_shared(shared), m_dateStyles(dateStyles), m_limits(limits), m_rowsLeft(rowsLeft),
      m_cellsLeft(cellsLeft)
{
}

bool SheetParser::beginRow()
{
    // Charged before the row is examined, so an empty row costs as much as a full one. With 3
    // left, the fourth row brings the counter to -1 and fails.
    if (--m_rowsLeft < 0)
        return m_r.fail(QStringLiteral("plik ma więcej niż %1 wierszy").arg(m_limits.rows));
    const auto r = m_r.xml().attributes().value(QLatin1String("r"));
    // A row without a number follows the one before it: after row 5 it becomes row 6. A stated
    // number may skip ahead but must exceed the last, which rules out duplicates and steps back.
    qint64 number = m_row.number + 1;
    if (!r.isEmpty()) {
        bool ok = false;
        number = r.toLongLong(&ok);
        if (!ok || number <= m_row.number || number > kMaxRowNumber)
            return m_r.failInRow(m_row.number + 1,
                                 QStringLiteral("numer wiersza „%1” jest poza kolejnością "
                                                "albo zakresem")
                                     .arg(shownText(r.toString(), 20)));
    }
    // Stated numbers were held to this bound above, so this catches a row numbered by counting on
    // from the last permitted one.
    if (number > kMaxRowNumber)
        return m_r.fail(QStringLiteral("arkusz ma więcej niż %1 wierszy").arg(kMaxRowNumber));
    m_row.number = number;
    // Empties the same object that row() exposes, so the previous row must be used before this
    // call.
    m_row.cells.clear();
    // Puts the column before the first, so that an opening cell without a reference lands in
    // column 0.
    m_lastColumn = -1;
    return true;
}

// Needs the reader on the start tag of a cell in a row opened by beginRow(), and reads through to
// its end tag. Gathers the raw text first and leaves its meaning to store(), since the type
// decides how it is read.
bool SheetParser::readCell()
{
    const auto a = m_r.xml().attributes();
    // A cell without a reference sits right after the last one: after C7, which is column 2, it
    // takes column 3.
    int column = m_lastColumn + 1;
    if (const auto ref = a.value(QLatin1String("r")); !ref.isEmpty()) {
        const auto c = columnOf(ref);
        if (!c || *c <= m_lastColumn)
            return m_r.failInRow(m_row.number,
                                 QStringLiteral("komórka „%1” jest poza kolejnością albo "
                                                "zakresem")
                                     .arg(shownText(ref.toString(), 20)));
        column = *c;
    }
    // Stated references were bounded in columnOf(), so this catches a column reached by counting
    // on.
    if (column >= kMaxColumns)
        return m_r.failInRow(m_row.number, QStringLiteral("więcej niż %1 kolumn").arg(kMaxColumns));
    m_lastColumn = column;
    const QString type = a.value(QLatin1String("t")).toString();
    bool dateStyle = false;
    if (const auto style = a.value(QLatin1String("s")); !style.isEmpty()) {
        const int i = style.toInt();
        // An index outside the table, or a table left empty, means no date instead of an error.
        dateStyle = i >= 0 && size_t(i) < m_dateStyles.size() && m_dateStyles[size_t(i)];
    }
    QString value;
    bool inValue = false;
    while (m_r.next()) {
        auto &x = m_r.xml();
        if (x.isStartElement()) {
            // Text counts only inside v or is; the text of a formula element f arrives with
            // inValue false and is passed over, leaving the stored result.
            if (x.name() == u"v") {
                inValue = true;
            } else if (x.name() == u"is") {
                if (!readRichText(m_r, value, m_limits.keptUnits)) return false;
            }
        } else if (x.isEndElement()) {
            if (x.name() == u"v")
                inValue = false;
            else if (x.name() == u"c")
                return store(column, type, dateStyle, value);
        } else if (inValue && x.isCharacters()) {
            appendKept(value, x.text(), m_limits.keptUnits + kEscapeUnits);
        }
    }
    return false;
}

// Turns a cell's raw text into a value and a kind, then adds it to the current row. Shared texts
// come by index, str and inlineStr have their escapes decoded, and the rest keep their text as
// written. The style matters only for that last group, and there only when the type is not b, d or
// e.
bool SheetParser::store(int column, const QString &type, bool dateStyle, const QString &raw)
{
    QString value;
    CellKind kind = CellKind::Text;
    if (type == u"s") {
        bool ok = false;
        // The raw text is a position in the shared table, so 0 is the first entry and a table of 5
        // accepts 0 to 4.
        const qint64 i = raw.trimmed().toLongLong(&ok);
        if (!ok || i < 0 || i >= m_shared.size())
            return m_r.failInRow(m_row.number,
                                 QStringLiteral("komórka odwołuje się do wspólnego tekstu "
                                                "„%1”, którego nie ma; plik jest uszkodzony")
                                     .arg(shownText(raw, 20)));
        value = m_shared.at(qsizetype(i)); // shares the table's text, no copy
    } else if (type == u"str" || type == u"inlineStr") {
        value = keptText(raw, m_limits.keptUnits);
    } else {
        value = raw.left(qsizetype(m_limits.keptUnits));
        if (type == u"b")
            kind = CellKind::Boolean;
        else if (type == u"d")
            kind = CellKind::Date;
        else if (type == u"e")
            kind = CellKind::Error;
        else
            kind = dateStyle ? CellKind::Date : CellKind::Number;
    }
    // Empty cells are left out of the row and are not charged to the cell limit. Their column has
    // already been noted by readCell(), so the order check still covers them.
    if (value.isEmpty()) return true;
    if (--m_cellsLeft < 0)
        return m_r.fail(
            QStringLiteral("plik ma więcej niż %1 wypełnionych komórek").arg(m_limits.cells));
    m_row.cells.push_back({column, std::move(value), kind});
    return true;
}

} // namespace ovrika::xlsx

namespace ovrika {

QString decodeOoxmlEscapes(const QString &text)
{
    if (!text.contains(u"_x")) return text;
    QString out;
    // The result is never longer than the input, because each unit written uses up at least one
    // unit read.
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // An escape spans i to i + 6, so its closing underscore must lie inside the text. In
        // A_x000D_B it starts at 1 and closes at 7.
        if (text[i] == u'_' && i + 6 < n && text[i + 1] == u'x' && text[i + 6] == u'_') {
            uint code = 0;
            bool hex = true;
            for (qsizetype k = i + 2; k < i + 6 && hex; ++k) {
                const int d = xlsx::hexDigit(text[k].unicode());
                // A bad digit ends the loop and leaves code meaningless, but code is used only
                // when all four digits were valid.
                hex = d >= 0;
                code = code * 16 + uint(d);
            }
            if (hex) {
                // Four digits give one UTF-16 unit, so a character outside the basic plane takes
                // two escapes in a row.
                out += QChar(char16_t(code));
                // Together with the loop's increment this passes all seven units, and the decoded
                // character is not scanned again: _x005F_x0041_ becomes the literal text _x0041_,
                // not A.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace ovrika
