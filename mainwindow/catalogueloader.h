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
    using QObject::QObject;
    ~CatalogueLoader() override;

    // Starts work on a new thread. One load at a time: the caller starts the next only after
    // the previous one's work has returned.
    void start(std::function<void()> work);
    // From the loading thread: runs call on the UI thread and returns once it has run. Does
    // nothing once a stop has begun.
    void callOnUiThread(const std::function<void()> &call);
    // Whether a stop has begun; the reading asks this to end early.
    bool isStopping() const { return m_stopping.load(); }
    // Ends the load: waits, on the UI thread, until the loading thread has ended.
    void stop();

private:
    // Kept until the thread has ended, not just until its last call into the UI thread: a
    // stop waits for it.
    QThread *m_thread = nullptr;
    std::atomic<bool> m_stopping{false};
    // Set by the loading thread as its very last step and read once it has been waited for.
    // Waiting for a thread already orders everything it did before whatever follows; Qt's wait
    // is not visible to ThreadSanitizer, this pair is. Shared, so that it outlives both sides.
    std::shared_ptr<std::atomic<bool>> m_ended;
};

} // namespace ovrika
