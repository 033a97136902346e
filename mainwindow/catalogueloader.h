// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace ovrika {

// Runs the catalogue load on a thread of its own. The loading thread hands its results to the
// UI thread through blocking calls, so that the window's models and controls are touched only
// there; stopping serves those calls (as no-ops) until the thread has ended.
class CatalogueLoader : public QObject
{
    Q_OBJECT
public:
    explicit CatalogueLoader(QObject *parent = nullptr);
    ~CatalogueLoader() override;

    // Starts work on a new thread. One load at a time: the caller starts the next only after
    // the previous one's work has returned.
    void start(std::function<void()> work);
    // From the loading thread: runs call on the UI thread and returns once it has run. Does
    // nothing once a stop has begun.
    void callOnUiThread(const std::function<void()> &call);
    // From start() until the thread has ended and been let go. A completion step runs while the
    // thread still waits for it, so a load started from there waits for ended().
    bool isRunning() const { return m_thread != nullptr; }
    // Whether a stop has begun; the reading asks this to end early.
    bool isStopping() const { return m_stopping.load(); }
    // Ends the load: waits, on the UI thread, until the loading thread has ended.
    void stop();

signals:
    // From the loading thread; a blocking connection made on the UI thread runs the call there.
    void callPending();
    // On the UI thread, once a thread that ended by itself has been let go (not after stop()).
    void ended();

private:
    void runPendingCall();

    // Kept until the thread has ended, not just until its last call into the UI thread: a
    // stop waits for it.
    QThread *m_thread = nullptr;
    std::atomic<bool> m_stopping{false};
    // The call handed over and a count of the calls run: the blocking connection already orders
    // the two threads, but through Qt's own semaphore, which ThreadSanitizer cannot see; these
    // state the same order in a form it can. Nothing else crosses: the connection's slot object
    // was made on the UI thread, unlike one made for each call by the loading thread.
    std::atomic<const std::function<void()> *> m_pendingCall{nullptr};
    std::atomic<quint64> m_callsRun{0};
    // Set by the loading thread as its very last step and read once it has been waited for.
    // Waiting for a thread already orders everything it did before whatever follows; Qt's wait
    // is not visible to ThreadSanitizer, this pair is. Shared, so that it outlives both sides.
    std::shared_ptr<std::atomic<bool>> m_ended;
};

} // namespace ovrika
