// SPDX-License-Identifier: MIT
#include "catalogueloader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <utility>

namespace ovrika {

CatalogueLoader::CatalogueLoader(QObject *parent) : QObject(parent)
{
    connect(this, &CatalogueLoader::callPending, this, &CatalogueLoader::runPendingCall,
            Qt::BlockingQueuedConnection);
}

CatalogueLoader::~CatalogueLoader()
{
    stop();
}

void CatalogueLoader::start(std::function<void()> work)
{
    m_ended = std::make_shared<std::atomic<bool>>(false);
    m_thread = QThread::create([work = std::move(work), ended = m_ended] {
        work();
        ended->store(true, std::memory_order_release);
    });
    // Deleted on the UI thread once it has ended, unless a stop has already waited for it and
    // taken it away.
    connect(m_thread, &QThread::finished, this, [this, thread = m_thread, ended = m_ended] {
        if (m_thread != thread) return;
        thread->wait();
        (void)ended->load(std::memory_order_acquire);
        m_thread = nullptr;
        delete thread;
        emit this->ended();
    });
    m_thread->setObjectName(QStringLiteral("catalogue-load"));
    m_thread->start();
}

void CatalogueLoader::callOnUiThread(const std::function<void()> &call)
{
    if (m_stopping) return;
    m_pendingCall.store(&call, std::memory_order_release);
    emit callPending(); // returns once runPendingCall() has run on the UI thread
    (void)m_callsRun.load(std::memory_order_acquire);
}

void CatalogueLoader::runPendingCall()
{
    const std::function<void()> *call = m_pendingCall.exchange(nullptr, std::memory_order_acquire);
    if (call && !m_stopping) (*call)();
    m_callsRun.fetch_add(1, std::memory_order_release);
}

void CatalogueLoader::stop()
{
    if (!m_thread) return;
    // The loading thread may be waiting for the UI thread in a blocking call: keep serving
    // those calls (they see the stop and do nothing) until the thread has ended.
    m_stopping = true;
    QThread *thread = std::exchange(m_thread, nullptr); // the finished handler leaves it be
    while (!thread->wait(10))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    (void)m_ended->load(std::memory_order_acquire);
    delete thread;
}

} // namespace ovrika
