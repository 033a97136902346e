#include "textfile.h"

#include <QStringDecoder>

namespace ovrika {

std::optional<QString> decodeUtf8Strict(QByteArrayView bytes, int *invalidLine)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless: a sequence cut off at the end is an error. ConvertInitialBom: only the one mark
    // skipped above is ours to drop; a second one is content.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    if (invalidLine) {
        // Decoding replaced the bad sequence; the first replacement character that is not in the
        // input marks the line.
        int line = 1;
        qsizetype pos = 0;
        QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        while (pos < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', pos);
            if (end < 0)
                end = bytes.size();
            probe.resetState();
            (void)probe.decode(bytes.sliced(pos, end - pos));
            if (probe.hasError())
                break;
            line += int(bytes.sliced(pos, end - pos).count('\r') + 1);
            pos = end + 1;
        }
        *invalidLine = line;
    }
    return std::nullopt;
}

void LineFields::split(QStringView line)
{
    m_fields.clear();
    const qsizetype n = line.size();
    if (n == 0)
        return;
    // Views into m_unquoted must stay valid for the whole line: size it once, up front.
    if (m_unquoted.size() < n)
        m_unquoted.resize(n);
    QChar *buf = m_unquoted.data();
    qsizetype used = 0;
    qsizetype i = 0;
    while (true) {
        if (i < n && line[i] == u'"') {
            // Quoted field: up to the next quote not followed by another; "" stands for ".
            ++i;
            const qsizetype begin = used;
            bool closed = false;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        buf[used++] = u'"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                buf[used++] = line[i++];
            }
            m_fields.push_back(QStringView(buf + begin, used - begin));
            if (!closed || i >= n)
                return;
            if (line[i] == u';')
                ++i; // a delimiter as usual; anything else starts the next field at once
            else
                continue;
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != u';')
                ++i;
            m_fields.push_back(line.sliced(start, i - start));
            if (i >= n)
                return;
            ++i; // past the semicolon
        }
        if (i >= n) {
            m_fields.push_back(line.sliced(n, 0)); // a semicolon at the end: one empty last field
            return;
        }
    }
}

std::optional<qint32> parseInt32(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > qint64(2147483648LL))
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

} // namespace ovrika
