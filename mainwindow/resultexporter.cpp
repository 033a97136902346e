// SPDX-License-Identifier: MIT
#include "resultexporter.h"

#include <QThread>

namespace ovrika {

ResultExporter::ResultExporter(QObject *parent) : QObject(parent) {}

ResultExporter::~ResultExporter()
{
    if (!m_thread) return;
    // The table the thread reads goes with its owner, right after this.
    m_cancel.store(true);
    m_thread->wait();
    m_resultReady.load(std::memory_order_acquire);
    delete m_thread;
}

void ResultExporter::start(ExportRows rows, ExportFormat format, const QString &path)
{
    if (m_thread) return;
    m_cancel.store(false);
    m_done.store(0);
    m_resultReady.store(false);
    m_thread = QThread::create([this, rows = std::move(rows), format, path] {
        m_result = exportToFile(rows, format, path, [this](qsizetype done) {
            m_done.store(done);
            return !m_cancel.load();
        });
        m_resultReady.store(true, std::memory_order_release);
    });
    connect(m_thread, &QThread::finished, this, &ResultExporter::threadEnded, Qt::QueuedConnection);
    m_thread->start();
}

void ResultExporter::threadEnded()
{
    // finished() comes just before the thread's very end; wait() makes its result ours.
    m_thread->wait();
    m_resultReady.load(std::memory_order_acquire);
    delete m_thread;
    m_thread = nullptr;
    emit finished(m_result);
}

} // namespace ovrika
