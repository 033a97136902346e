// SPDX-License-Identifier: MIT
#include "userstate/settingsfile.h"

#include "catalogue/textfile.h"

#include <QFileInfo>
#include <QList>

namespace ovrika {

namespace {

enum class IniEncoding { Bytes, Utf16LE, Utf16BE };

// The file as editable text. A byte file (ANSI from Windows, UTF-8, or garbage) travels as
// Latin-1, one character per byte, so that whatever we do not touch is written back byte for
// byte; the names we look for are ASCII, so matching needs no real decoding.
struct IniText
{
    IniEncoding encoding = IniEncoding::Bytes;
    QByteArray prefix; // the byte order mark, kept aside so it never reads as part of a line
    QString body;
    QByteArray tail; // an odd last byte of a UTF-16 file
};

IniText decodeIni(QByteArrayView content)
{
    IniText ini;
    const bool le = content.startsWith("\xFF\xFE");
    const bool be = content.startsWith("\xFE\xFF");
    if (le || be) {
        ini.encoding = le ? IniEncoding::Utf16LE : IniEncoding::Utf16BE;
        ini.prefix = content.first(2).toByteArray();
        const QByteArrayView units = content.sliced(2);
        const qsizetype count = units.size() / 2;
        ini.body.resize(count);
        for (qsizetype i = 0; i < count; ++i) {
            const auto a = uchar(units[2 * i]);
            const auto b = uchar(units[2 * i + 1]);
            ini.body[i] = QChar(le ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
        }
        if (units.size() % 2) ini.tail = units.last(1).toByteArray();
        return ini;
    }
    if (content.startsWith("\xEF\xBB\xBF")) {
        ini.prefix = content.first(3).toByteArray();
        content = content.sliced(3);
    }
    ini.body = QString::fromLatin1(content);
    return ini;
}

QByteArray encodeIni(const IniText &ini)
{
    QByteArray out = ini.prefix;
    if (ini.encoding == IniEncoding::Bytes) {
        out += ini.body.toLatin1();
    } else {
        const bool le = ini.encoding == IniEncoding::Utf16LE;
        out.reserve(out.size() + 2 * ini.body.size() + ini.tail.size());
        for (const QChar c : ini.body) {
            const char16_t u = c.unicode();
            const char lo = char(u & 0xFF);
            const char hi = char(u >> 8);
            out += le ? lo : hi;
            out += le ? hi : lo;
        }
    }
    out += ini.tail;
    return out;
}

// Text of ours in the file's representation.
QString toBody(const IniText &ini, QStringView text)
{
    if (ini.encoding == IniEncoding::Bytes) return QString::fromLatin1(text.toUtf8());
    return text.toString();
}

// Text of the file as real characters. Values of byte files are taken as UTF-8 leniently: the
// one value we read is compared with "AND", so stray ANSI bytes only need to not match.
QString fromBody(const IniText &ini, QStringView text)
{
    if (ini.encoding == IniEncoding::Bytes) return QString::fromUtf8(text.toLatin1());
    return text.toString();
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

bool equalsIgnoringAsciiCase(QStringView a, QStringView b)
{
    if (a.size() != b.size()) return false;
    const auto fold = [](char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold(a[i].unicode()) != fold(b[i].unicode())) return false;
    }
    return true;
}

struct Line
{
    qsizetype start = 0;
    qsizetype end = 0;  // before the line end
    qsizetype next = 0; // after the line end; equals end on a last line without one
};

QList<Line> splitLines(QStringView body)
{
    QList<Line> lines;
    const auto *d = reinterpret_cast<const char16_t *>(body.utf16());
    forEachLine(body, [&](QStringView line) {
        const qsizetype start = reinterpret_cast<const char16_t *>(line.utf16()) - d;
        const qsizetype end = start + line.size();
        lines.append({start, end, end + lineBreakLength(d, end, body.size())});
        return true;
    });
    return lines;
}

// The file's own line end for lines we add, CR LF when it has none yet.
QString lineEndOf(QStringView body)
{
    const auto *d = reinterpret_cast<const char16_t *>(body.utf16());
    const qsizetype at = findLineBreak(d, 0, body.size());
    if (at == body.size()) return QStringLiteral("\r\n");
    return body.sliced(at, lineBreakLength(d, at, body.size())).toString();
}

std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(u'[')) return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0) return std::nullopt;
    return trimBlanks(t.sliced(1, close - 1));
}

struct KeyLine
{
    QStringView key;
    qsizetype equalsAt = 0; // index of '=' within the line
};

std::optional<KeyLine> keyLine(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (t.isEmpty() || t.front() == u';') return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return std::nullopt;
    return KeyLine{trimBlanks(line.first(eq)), eq};
}

struct Location
{
    qsizetype section = -1;     // line of the section header
    qsizetype key = -1;         // line of the key
    qsizetype lastContent = -1; // last non-blank line of the section (the header at least)
    qsizetype equalsAt = 0;     // '=' on the key line
};

Location locate(QStringView body, const QList<Line> &lines, QStringView section, QStringView key)
{
    Location where;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = body.sliced(lines[i].start, lines[i].end - lines[i].start);
        const std::optional<QStringView> name = sectionName(line);
        if (where.section < 0) {
            if (name && equalsIgnoringAsciiCase(*name, section)) {
                where.section = i;
                where.lastContent = i;
            }
            continue;
        }
        // A later section of the same name is ignored, as the private-profile reader does.
        if (name) break;
        if (!trimBlanks(line).isEmpty()) where.lastContent = i;
        if (where.key < 0) {
            if (const std::optional<KeyLine> k = keyLine(line);
                k && equalsIgnoringAsciiCase(k->key, key)) {
                where.key = i;
                where.equalsAt = k->equalsAt;
            }
        }
    }
    return where;
}

bool hasLineBreak(QStringView s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

bool storableName(QStringView name)
{
    return !name.isEmpty() && trimBlanks(name).size() == name.size() && !hasLineBreak(name);
}

} // namespace

std::optional<QString> findIniValue(QByteArrayView content, QStringView section, QStringView key)
{
    const IniText ini = decodeIni(content);
    const QList<Line> lines = splitLines(ini.body);
    const QString bodySection = toBody(ini, section);
    const QString bodyKey = toBody(ini, key);
    const Location where = locate(ini.body, lines, bodySection, bodyKey);
    if (where.key < 0) return std::nullopt;
    const Line &line = lines[where.key];
    QStringView value = trimBlanks(QStringView(ini.body).sliced(
        line.start + where.equalsAt + 1, line.end - line.start - where.equalsAt - 1));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return fromBody(ini, value);
}

std::optional<QByteArray> setIniValue(QByteArrayView content, QStringView section, QStringView key,
                                      QStringView value)
{
    // Whatever we write has to read back as written, by us and by Windows' ini functions.
    if (!storableName(section) || section.contains(u']') || section.startsWith(u'['))
        return std::nullopt;
    if (!storableName(key) || key.contains(u'=') || key.startsWith(u';') || key.startsWith(u'['))
        return std::nullopt;
    if (hasLineBreak(value) || trimBlanks(value).size() != value.size()) return std::nullopt;

    IniText ini = decodeIni(content);
    const QList<Line> lines = splitLines(ini.body);
    const QString bodySection = toBody(ini, section);
    const QString bodyKey = toBody(ini, key);
    const QString bodyValue = toBody(ini, value);
    const Location where = locate(ini.body, lines, bodySection, bodyKey);
    const QString eol = lineEndOf(ini.body);

    if (where.key >= 0) {
        // Only the value changes; the key keeps its spelling and indentation.
        const Line &line = lines[where.key];
        const qsizetype from = line.start + where.equalsAt + 1;
        ini.body.replace(from, line.end - from, bodyValue);
    } else if (where.section >= 0) {
        // After the section's last line, so blank lines before the next section stay there.
        const Line &after = lines[where.lastContent];
        const QString keyLineText = bodyKey + u'=' + bodyValue;
        if (after.next > after.end)
            ini.body.insert(after.next, keyLineText + eol);
        else
            ini.body.insert(after.end, eol + keyLineText + eol);
    } else {
        if (!ini.body.isEmpty() && !ini.body.endsWith(u'\n') && !ini.body.endsWith(u'\r'))
            ini.body += eol;
        ini.body += u'[' + bodySection + u']' + eol + bodyKey + u'=' + bodyValue + eol;
    }
    return encodeIni(ini);
}

QString readAndOrSetting(const QString &iniPath)
{
    const BytesReadResult raw = readWholeFile(iniPath);
    if (!raw.ok) return {};
    return findIniValue(raw.bytes, kSettingsSection, kAndOrKey).value_or(QString());
}

bool isAndMode(QStringView rawAndOr)
{
    return rawAndOr == kAndValue;
}

FileWriteResult writeAndOrSetting(const QString &iniPath, bool andMode)
{
    const FileWriteResult failure{false, settingsWriteErrorText(iniPath)};
    const bool existed = QFileInfo::exists(iniPath);
    QByteArray old;
    if (existed) {
        // A file we cannot read whole (a folder in its place, unreadable, oversized) is not
        // ours to replace: writing it anew would lose what it holds.
        BytesReadResult raw = readWholeFile(iniPath);
        if (!raw.ok) return failure;
        old = std::move(raw.bytes);
    }
    const std::optional<QByteArray> updated =
        setIniValue(old, kSettingsSection, kAndOrKey, andMode ? kAndValue : kOrValue);
    if (!updated) return failure;
    if (existed && *updated == old) return {true, {}};
    if (!writeUserFile(iniPath, *updated).ok) return failure;
    return {true, {}};
}

QString settingsWriteErrorText(const QString &iniPath)
{
    return writeFailureText(iniPath);
}

} // namespace ovrika
