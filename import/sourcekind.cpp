// SPDX-License-Identifier: MIT
#include "sourcekind.h"

#include <QByteArray>

namespace ovrika {

namespace {

// Where the list is to be had: every message for a file of the wrong kind ends with it.
const QString kGetTheList =
    QStringLiteral("pobierz ze strony ministerstwa wykaz w pliku XLSX i wczytaj ten plik");

bool startsWith(QByteArrayView bytes, QByteArrayView magic)
{
    return bytes.startsWith(magic);
}

// The text after a byte-order mark and leading white space, lower-cased, as far as a page's
// head goes.
QByteArray textHead(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' ||
                                bytes[i] == '\n' || bytes[i] == '\f'))
        ++i;
    return bytes.sliced(i)
        .first(std::min<qsizetype>(bytes.size() - i, 4096))
        .toByteArray()
        .toLower();
}

bool containsUtf16(QByteArrayView bytes, const char16_t *text, qsizetype length)
{
    return bytes.indexOf(QByteArrayView(reinterpret_cast<const char *>(text), length * 2)) >= 0;
}

// An OLE2 compound file holds the old binary formats of Office: a workbook, a document, or a
// workbook of the new format wrapped in encryption.
QString compoundFile(QByteArrayView bytes)
{
    static const char16_t encryption[] = u"EncryptionInfo";
    static const char16_t word[] = u"WordDocument";
    if (containsUtf16(bytes, encryption, std::size(encryption) - 1))
        return QStringLiteral("plik jest chroniony hasłem; otwórz go w arkuszu kalkulacyjnym, "
                              "usuń hasło i zapisz jako XLSX");
    if (containsUtf16(bytes, word, std::size(word) - 1))
        return QStringLiteral("to dokument programu Word (DOC), a nie arkusz z wykazem; %1")
            .arg(kGetTheList);
    return QStringLiteral("to skoroszyt w starym formacie XLS; otwórz go w arkuszu kalkulacyjnym "
                          "i zapisz jako XLSX albo CSV");
}

QString picture(QByteArrayView bytes)
{
    const char *kind = nullptr;
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n"))
        kind = "PNG";
    else if (startsWith(bytes, "\xFF\xD8\xFF"))
        kind = "JPEG";
    else if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a"))
        kind = "GIF";
    else if (startsWith(bytes, "RIFF") && bytes.size() >= 12 && bytes.sliced(8, 4) == "WEBP")
        kind = "WebP";
    else if (startsWith(bytes, QByteArrayView("II*\0", 4)) ||
             startsWith(bytes, QByteArrayView("MM\0*", 4)))
        kind = "TIFF";
    else if (bytes.size() >= 12 && bytes.sliced(4, 4) == "ftyp" &&
             (bytes.sliced(8, 4) == "heic" || bytes.sliced(8, 4) == "heix" ||
              bytes.sliced(8, 4) == "mif1" || bytes.sliced(8, 4) == "avif"))
        kind = "HEIC";
    if (!kind) return {};
    // A photograph or a screenshot of the list: its rows are pixels, not text.
    return QStringLiteral("to obraz %1, a nie arkusz z wykazem; z obrazu nie da się odczytać "
                          "pozycji wykazu, więc %2")
        .arg(QLatin1String(kind), kGetTheList);
}

QString archive(QByteArrayView bytes)
{
    const char *kind = nullptr;
    if (startsWith(bytes, "Rar!\x1A\x07"))
        kind = "RAR";
    else if (startsWith(bytes, "7z\xBC\xAF\x27\x1C"))
        kind = "7z";
    else if (startsWith(bytes, "\x1F\x8B"))
        kind = "gzip";
    if (!kind) return {};
    return QStringLiteral("to archiwum %1, a nie skoroszyt; rozpakuj je i wczytaj plik XLSX albo "
                          "CSV z wykazem, który jest w środku")
        .arg(QLatin1String(kind));
}

// A page of the ministry's site saved in place of the file it links to, or the file of the
// Excel 2003 XML format; neither starts a line of a CSV list with "<".
QString markup(QByteArrayView bytes)
{
    const QByteArray head = textHead(bytes);
    if (!head.startsWith('<')) return {};
    if (head.contains("urn:schemas-microsoft-com:office:spreadsheet"))
        return QStringLiteral("to arkusz w formacie XML programu Excel 2003; otwórz go w arkuszu "
                              "kalkulacyjnym i zapisz jako XLSX albo CSV");
    if (head.startsWith("<!doctype html") || head.contains("<html") || head.contains("<head") ||
        head.contains("<body"))
        return QStringLiteral("to strona internetowa (HTML) zapisana zamiast wykazu; na stronie "
                              "ministerstwa kliknij odnośnik do pliku XLSX z wykazem, zapisz "
                              "ten plik i wczytaj go");
    return {};
}

} // namespace

QString otherKindOfSource(QByteArrayView bytes)
{
    if (textHead(bytes).isEmpty())
        return QStringLiteral("plik jest pusty (mogło się nie udać jego pobranie albo zapisanie); "
                              "%1")
            .arg(kGetTheList);
    if (startsWith(bytes, "%PDF"))
        return QStringLiteral("to dokument PDF, a nie arkusz; z PDF nie da się odczytać tabeli "
                              "wykazu, więc %1")
            .arg(kGetTheList);
    if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return compoundFile(bytes);
    if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF"))
        return QStringLiteral("to tekst w kodowaniu UTF-16 (zapisany jako „Tekst Unicode”), "
                              "którego program nie czyta; otwórz go w arkuszu kalkulacyjnym i "
                              "zapisz jako XLSX albo „CSV UTF-8”");
    if (QString p = picture(bytes); !p.isEmpty()) return p;
    if (QString a = archive(bytes); !a.isEmpty()) return a;
    return markup(bytes);
}

} // namespace ovrika
