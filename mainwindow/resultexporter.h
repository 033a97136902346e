// SPDX-License-Identifier: MIT
#pragma once

#include "export/resultexport.h"

#include <QObject>

#include <atomic>

class QThread;

namespace ovrika {

// Writes an export on a thread of its own, so that the window stays responsive however many
// rows there are. The rows' table is read on that thread meanwhile: nothing may change its rows
// (a refresh, which only reorders the visible rows, may run) until finished() or the
// destructor, which stops the export and waits for the thread.
class ResultExporter : public QObject
{
    Q_OBJECT
public:
    explicit ResultExporter(QObject *parent = nullptr);
    ~ResultExporter() override;

    // From start() until finished() has been emitted.
    bool isRunning() const { return m_thread != nullptr; }
    void start(ExportRows rows, ExportFormat format, const QString &path);
    // The export stops at its next progress step; finished() reports it as cancelled.
    void cancel() { m_cancel.store(true); }
    // Rows written so far, for a progress bar.
    qsizetype done() const { return m_done.load(); }

signals:
    void finished(const ovrika::ExportResult &result);

private:
    void threadEnded();

    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    std::atomic<qsizetype> m_done{0};
    ExportResult m_result; // written by the thread, read after it has ended
    // Set by the thread after its last touch of m_result and the rows. QThread::wait() orders
    // the two threads too, but inside Qt, where ThreadSanitizer cannot see it.
    std::atomic<bool> m_resultReady{false};
};

} // namespace ovrika
