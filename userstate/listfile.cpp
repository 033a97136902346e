#include "userstate/listfile.h"

#include "catalogue/textutil.h"

#include <QDir>

namespace ovrika {

ListReadResult parseListFile(QByteArrayView bytes)
{
    ListReadResult result;
    TextReadResult decoded = decodeUtf8Text(bytes);
    if (!decoded.ok) {
        result.error = decoded.error;
        return result;
    }
    const QString &text = decoded.text;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        result.entries.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    // Only text after the last line end makes one more entry; the usual trailing CR LF does not.
    if (start < n) result.entries.append(text.sliced(start));
    result.ok = true;
    return result;
}

QByteArray encodeListFile(const QStringList &entries)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const QString &entry : entries) {
        out += entry.toUtf8();
        out += "\r\n";
    }
    return out;
}

ListReadResult readListFile(const QString &path)
{
    BytesReadResult raw = readWholeFile(path);
    if (!raw.ok) return {false, {}, raw.error};
    ListReadResult result = parseListFile(raw.bytes);
    if (!result.ok)
        result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), result.error);
    return result;
}

WriteResult writeListFile(const QString &path, const QStringList &entries)
{
    return writeUserFile(path, encodeListFile(entries));
}

bool addEntry(QStringList &list, const QString &entry)
{
    if (findIgnoringCase(list, entry) >= 0) return false;
    list.append(entry);
    return true;
}

bool removeEntry(QStringList &list, QStringView entry)
{
    const qsizetype at = findIgnoringCase(list, entry);
    if (at < 0) return false;
    list.removeAt(at);
    return true;
}

} // namespace ovrika
