// SPDX-License-Identifier: MIT
// Files that are no list at all, as users pick them by mistake: each is told by its bytes
// whatever its name says, and both the tool's message and the window's name the file once and
// say what to do.
#include "../common/workbookfixture.h"

#include "import/catalogueimport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace ovrika;
using namespace ovrika::testing;

namespace {

// Writes one wrong file per data row into a temporary folder, imports it and checks that the
// import fails with the expected words. A row gives either raw bytes or the member names of a ZIP
// archive, which the test builds itself. Both messages of the outcome are held to the same checks,
// and the target folder must still be empty afterwards.
QByteArray utf16(const char16_t *text)
{
    // The length counts code units up to the terminator, hence the doubling for bytes. They are
    // copied in the machine's own byte order, which agrees with the FF FE mark put before them on
    // a little-endian machine.
    return QByteArray(reinterpret_cast<const char *>(text),
                      qsizetype(std::char_traits<char16_t>::length(text) * 2));
}

} // namespace

class TstWrongFiles : public QObject
{
    Q_OBJECT
private slots:
    void eachKindInItsOwnWords_data();
    void eachKindInItsOwnWords();
};

void TstWrongFiles::eachKindInItsOwnWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("members"); // when given: a zip archive of these
    QTest::addColumn<QString>("message");
    const QStringList none;
    QTest::newRow("empty") << "wykaz.xlsx" << QByteArray("") << none << "plik jest pusty";
    // Not zero bytes, but a byte order mark, line ends and one space: a file without content must
    // get the same message as an empty one.
    QTest::newRow("blank lines") << "wykaz.csv" << QByteArray("\xEF\xBB\xBF\r\n \r\n") << none
                                 << "plik jest pusty";
    QTest::newRow("PDF") << "wykaz.pdf" << QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n")
                         << none << "to dokument PDF, a nie arkusz";
    QTest::newRow("PDF named as a workbook")
        << "wykaz.xlsx" << QByteArray("%PDF-1.4\n1 0 obj\n") << none << "to dokument PDF";
    // The length is given because the bytes contain zeros; without it the array would end at the
    // first one, after 8 of the 16 bytes.
    QTest::newRow("PNG") << "zrzut.png" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << none
                         << "to obraz PNG";
    QTest::newRow("JPEG named as text")
        << "wykaz.csv" << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << none << "to obraz JPEG";
    // The line break before the doctype means the page must be recognised even when its markup
    // does not begin at the first byte.
    QTest::newRow("web page") << "wykaz.xlsx"
                              << QByteArray("\n<!DOCTYPE html>\n<html lang=\"pl\"><head><title>"
                                            "Komunikat Ministra</title></head><body>")
                              << none << "to strona internetowa (HTML) zapisana zamiast wykazu";
    QTest::newRow("old binary workbook")
        << "wykaz.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')
        << none
        << "to skoroszyt w starym formacie XLS; otwórz go w arkuszu kalkulacyjnym i "
           "zapisz jako XLSX albo CSV";
    QTest::newRow("archive of files") << "wykaz.zip" << QByteArray() << QStringList{"czytaj.txt"}
                                      << "to archiwum ZIP, ale nie skoroszyt XLSX; jeśli wykaz "
                                         "jest w środku, rozpakuj archiwum";
    // A workbook also has the first two members, so it is the one under word/ that sets this
    // archive apart.
    QTest::newRow("Word document")
        << "wykaz.xlsx" << QByteArray()
        << QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml"}
        << "to dokument programu Word (DOCX)";
    QTest::newRow("RAR") << "wykaz.rar" << QByteArray("Rar!\x1A\x07\x01\0", 8) << none
                         << "to archiwum RAR, a nie skoroszyt; rozpakuj je";
    QTest::newRow("UTF-16 text") << "wykaz.txt"
                                 << "\xFF\xFE" + utf16(u"Lp.\tTytuł 1\tPunkty\r\n") << none
                                 << "to tekst w kodowaniu UTF-16";
    QTest::newRow("text with no list")
        << "notatki.csv" << QByteArray("Do zrobienia\nwysłać artykuł;jutro\n") << none
        << "to tekst, ale nie wykaz zapisany jako CSV: w pierwszych 20 wierszach nie ma "
           "nagłówka";
}

void TstWrongFiles::eachKindInItsOwnWords()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, members);
    QFETCH(QString, message);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString source = work.filePath(name);
    // An empty member list selects the raw bytes, even when these are empty too. The file object
    // ends with this block, which closes it and flushes the data before the import opens it.
    if (members.isEmpty()) {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    } else {
        std::vector<ZipPart> parts;
        // Every member gets the same tiny content, so only the names can tell one kind of archive
        // from another.
        for (const QString &member : members)
            parts.push_back({member, "<x/>"});
        QVERIFY(writeZip(source, parts));
    }
    // The target is a folder of its own, because the source file lies in the parent and would
    // spoil the check for emptiness at the end.
    QVERIFY(QDir(work.path()).mkdir("katalog"));
    ImportOptions o;
    o.sources = {source};
    o.dir = work.filePath("katalog");
    o.builtinDisciplines = true;
    const ImportOutcome out = importCatalogue(o);
    QVERIFY(!out.ok);
    // The tool's line and the window's sentence.
    for (const QString &said : {out.error, out.errorPl}) {
        QVERIFY2(said.contains(message), qPrintable(said));
        // Exactly one occurrence: this fails for a message that leaves the name out and for one
        // where two layers each put it in front.
        QVERIFY2(said.count(name) == 1, qPrintable(said));
    }
    // The tool's line begins with the bare name, so a full path before it would fail here although
    // the name is counted once.
    QVERIFY(out.error.startsWith(name + u':'));
    QVERIFY(QDir(o.dir).isEmpty());
}

QTEST_GUILESS_MAIN(TstWrongFiles)
#include "tst_wrongfiles.moc"
