// SPDX-License-Identifier: MIT
#pragma once

#include "userstate/fileio.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace ovrika {

// "ovrika.ini" is an ordinary Windows ini file: on Windows the private-profile functions read
// and write it, and users edit it by hand. Its [General] section and any hand edits must survive
// exactly as they were, which QSettings cannot promise: it rewrites the whole file, drops
// comments, escapes key names with spaces (%20) and mangles backslashes in values
// ("C:\path" comes back as "C:ath"). So the file is edited line by line here, the way the
// private-profile functions see it:
//  - section and key names match without regard to ASCII letter case and surrounding blanks;
//  - only the first section of a name counts, and in it the first key of a name;
//  - a value is trimmed and loses one pair of enclosing quotes (" or ');
//  - lines starting with ';' are comments;
//  - a UTF-16 file (with its BOM) stays UTF-16, anything else is edited byte for byte.

inline constexpr QStringView kSettingsSection = u"General";
inline constexpr QStringView kAndOrKey = u"andor";
inline constexpr QStringView kAndValue = u"AND";
inline constexpr QStringView kOrValue = u"OR";

// The value of section/key in the content of an ini file; nullopt when the section or the key
// is missing.
std::optional<QString> findIniValue(QByteArrayView content, QStringView section, QStringView key);

// The content with section/key set to value: an existing key line is replaced, a missing key is
// added after the last line of the section, a missing section is appended at the end. Every
// other byte is kept. nullopt when a name or the value cannot be stored (line breaks, '=' in
// the key, ']' in the section, blanks around the names).
std::optional<QByteArray> setIniValue(QByteArrayView content, QStringView section, QStringView key,
                                      QStringView value);

// General/andor of the settings file; empty when the file, the section or the key is missing
// or the file cannot be read.
QString readAndOrSetting(const QString &iniPath);

// True only for exactly "AND"; the caller treats anything else as OR.
bool isAndMode(QStringView rawAndOr);

// Sets General/andor to "AND" or "OR", creating the file and the section when missing. The
// write is atomic. Any failure carries settingsWriteErrorText(iniPath).
FileWriteResult writeAndOrSetting(const QString &iniPath, bool andMode);

// writeFailureText(iniPath): "Unable to write to " followed by the file's path.
QString settingsWriteErrorText(const QString &iniPath);

} // namespace ovrika
