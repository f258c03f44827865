/*
 * Runs callables one at a time on a worker thread while run() waits at most m_boundMs for each.
 * The worker and this object share State through a shared pointer, so a detached worker keeps its
 * queue and mutex alive after the object is gone. After one overrun, m_stuck fails every later
 * run() at once, and the destructor detaches the worker instead of joining it.
 */
#include "platform/RequestThread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

struct RequestThread::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool quit = false;
};

RequestThread::RequestThread(int boundMs) : m_state(std::make_shared<State>()), m_boundMs(boundMs)
{
    m_thread = std::thread([state = m_state] {
        for (;;) {
            std::function<void()> request;
            {
                std::unique_lock lock(state->mutex);
                state->wake.wait(lock, [&] { return state->quit || !state->queue.empty(); });
                // Quit ends the loop only once the queue is empty, so requests queued before quit
                // still run.
                if (state->queue.empty())
                    return;
                request = std::move(state->queue.front());
                state->queue.pop_front();
            }
            // Runs outside the lock, so run() can queue and the destructor can set quit while a
            // request blocks.
            request();
        }
    });
}

RequestThread::~RequestThread()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->quit = true;
    }
    m_state->wake.notify_one();
    if (m_stuck)
        m_thread.detach(); // it may never come back
    else
        m_thread.join();
}

bool RequestThread::run(std::function<void()> request)
{
    if (m_stuck)
        return false;
    // Shared because the queued lambda may outlive this call after a timeout and still set the
    // value.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->queue.push_back([done, request = std::move(request)] {
            request();
            done->set_value();
        });
    }
    m_state->wake.notify_one();
    if (finished.wait_for(std::chrono::milliseconds(m_boundMs)) != std::future_status::ready) {
        m_stuck = true;
        return false;
    }
    return true;
}
