// SPDX-License-Identifier: MIT
#pragma once

// The zip layer of the workbook reader: the archive over the file's bytes, and each part of it
// fed to an XML reader a chunk at a time within the limits of the import.

#include "sheetrows.h"
#include "xmlguard.h"

#include <QHash>
#include <QString>
#include <QXmlStreamReader>

#include <zip.h>

#include <optional>

namespace ovrika::xlsx {

// The archive over the caller's bytes; libzip reads them in place.
class ZipArchive
{
public:
    ~ZipArchive();

    bool open(QByteArrayView bytes, QString &error);

    // Part names in a workbook ignore letter case.
    std::optional<zip_uint64_t> find(const QString &name) const;

    zip_t *handle() const { return m_zip; }

    // What the archive says its XML parts unpack to, all together; a claim over the budget is
    // reason enough to stop before unpacking anything, and each part is then held to its claim.
    qint64 announcedXmlBytes() const;

private:
    zip_t *m_zip = nullptr;
};

// What the whole workbook may still unpack; shared by every part read from it.
struct Budget
{
    qint64 left = 0;
    qint64 elementsLeft = 0;
};

// Feeds one part of the archive to a QXmlStreamReader a chunk at a time, so that no part is
// ever unpacked whole, and stops at the first of: a part or the workbook unpacking to more than
// its share, one XML item spanning more than tokenBytes, nesting deeper than depth, a DTD.
class PartReader
{
public:
    PartReader(const ZipArchive &zip, const QString &name, Budget &budget,
               const ImportLimits &limits);
    ~PartReader();

    PartReader(const PartReader &) = delete;
    PartReader &operator=(const PartReader &) = delete;

    // The next token, or false at the end of the part or at the first problem (error()).
    bool next();

    QXmlStreamReader &xml() { return m_xml; }
    const QString &error() const { return m_error; }
    // Holds the first problem, named with the part (and the sheet); always false.
    bool fail(const QString &why);
    // A problem of one row of a sheet, named as the spreadsheet shows it.
    bool failInRow(qint64 row, const QString &why);
    void setSheet(const QString &sheet) { m_sheet = sheet; }

private:
    bool failTooLarge();
    bool feed();

    QString m_name;
    QString m_sheet;
    Budget &m_budget;
    const ImportLimits &m_limits;
    XmlGuard m_guard;
    zip_file_t *m_file = nullptr;
    qint64 m_announced = -1;
    QXmlStreamReader m_xml;
    QString m_error;
    qint64 m_read = 0;
    qint64 m_sinceToken = 0;
    int m_depth = 0;
    bool m_eof = false;
    bool m_done = false;
};

struct Relationship
{
    QString type;
    QString target;
};

// The relationships of a part by id; an absent relationships part is simply empty.
std::optional<QHash<QString, Relationship>> readRelationships(const ZipArchive &zip,
                                                              const QString &part, Budget &budget,
                                                              const ImportLimits &limits,
                                                              QString &error);

// A byte count as the reader's messages show it.
QString mib(qint64 bytes);

} // namespace ovrika::xlsx
