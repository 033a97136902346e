// SPDX-License-Identifier: MIT
#pragma once

// Runs ovrika-cli (the path the build passes in OVRIKA_CLI) and collects what it printed.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace ovrika::testing {

struct CliRun
{
    int exitCode = -1; // -1 also when it did not end normally or in time
    QString out;
    QString err;
};

inline CliRun runCli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(OVRIKA_CLI), args);
    if (!p.waitForFinished(60000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace ovrika::testing
