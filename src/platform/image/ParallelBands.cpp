#include "platform/image/ParallelBands.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/Threads.h"

namespace platform::image {

namespace {

// Below this many pixels a band does not pay for handing it to another thread.
constexpr qint64 kPixelsPerBand = 64 * 1024;

struct Batch {
    const std::function<void(int)>* task = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};

    bool exhausted() const { return next.load() >= count; }

    // Takes tasks until none is left. A worker that joins after the last task was
    // taken leaves without touching `task`, which may be gone by then.
    void work()
    {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            (*task)(i);
            if (done.fetch_add(1) + 1 == count)
                done.notify_all();
        }
    }
};

// One worker thread per core but one (the caller is the last), all woken by a single
// broadcast when work arrives: a frame's passes are short, and starting each band
// as a job of its own cost more than some of the passes themselves.
class Workers {
public:
    Workers()
    {
        const int count = std::max(1, QThread::idealThreadCount() - 1);
        for (int i = 0; i < count; ++i)
            m_threads.push_back(dispatch::startThread([this] { run(); }));
    }

    ~Workers()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    void post(const std::shared_ptr<Batch>& batch)
    {
        {
            std::lock_guard lock(m_mutex);
            m_batches.push_back(batch);
        }
        m_wake.notify_all();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_stopping || !m_batches.empty(); });
            if (m_stopping)
                return;
            const std::shared_ptr<Batch> batch = m_batches.front();
            if (batch->exhausted()) {
                m_batches.pop_front();
                continue;
            }
            lock.unlock();
            batch->work();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Batch>> m_batches;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

Workers& workers()
{
    static Workers instance;
    return instance;
}

}  // namespace

void parallelFor(int count, const std::function<void(int index)>& task)
{
    if (count <= 0)
        return;
    if (count == 1) {
        task(0);
        return;
    }
    auto batch = std::make_shared<Batch>();
    batch->task = &task;
    batch->count = count;
    workers().post(batch);
    batch->work();
    for (int seen = batch->done.load(); seen < count; seen = batch->done.load())
        batch->done.wait(seen);
}

int bandCountFor(qint64 pixels)
{
    const qint64 useful = pixels / kPixelsPerBand;
    return int(std::clamp<qint64>(useful, 1, QThread::idealThreadCount()));
}

void forEachRowBand(int rows, int pixelsPerRow, const std::function<void(int first, int end)>& band)
{
    if (rows <= 0)
        return;
    const int bands = std::min(rows, bandCountFor(qint64(rows) * pixelsPerRow));
    parallelFor(bands, [&](int i) {
        band(int(qint64(rows) * i / bands), int(qint64(rows) * (i + 1) / bands));
    });
}

}  // namespace platform::image
