#pragma once

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <chrono>
#include <future>
#include <memory>

#include "platform/camera/StillImageOutput.h"

namespace camera_testing {

// The outcome of one still request, and the thread its completion ran on.
struct StillResult {
    std::shared_ptr<const platform::camera::StillImageSample> sample;
    QString error;
    QThread* thread = nullptr;
};

// Collects the one completion of a still request.
class StillWaiter {
public:
    platform::camera::StillImageOutput::Completion completion()
    {
        return [promise = m_promise](std::shared_ptr<const platform::camera::StillImageSample> sample,
                                     const QString& error) {
            promise->set_value(StillResult{std::move(sample), error, QThread::currentThread()});
        };
    }
    // Serves the main thread's events meanwhile, as a real camera delivers through them.
    // The bound is generous: it only keeps a broken request from hanging the run.
    bool wait()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            if (std::chrono::steady_clock::now() >= giveUp)
                return false;
            QCoreApplication::processEvents();
        }
        return true;
    }
    StillResult result() { return m_future.get(); }

private:
    std::shared_ptr<std::promise<StillResult>> m_promise = std::make_shared<std::promise<StillResult>>();
    std::future<StillResult> m_future = m_promise->get_future();
};

}  // namespace camera_testing
