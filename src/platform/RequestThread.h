#pragma once

#include <functional>
#include <memory>
#include <thread>

// A thread that runs blocking requests one at a time while the caller waits at most a bound.
// A request that overruns the bound leaves the thread stuck: every later request fails at once,
// and the thread is left behind (detached) when this object goes. Requests must therefore own
// everything they touch (capture by value or through shared pointers).
class RequestThread {
public:
    explicit RequestThread(int boundMs);
    ~RequestThread();
    RequestThread(const RequestThread &) = delete;
    RequestThread &operator=(const RequestThread &) = delete;

    // False when the request did not finish within the bound (or an earlier one did not).
    bool run(std::function<void()> request);
    bool stuck() const { return m_stuck; }

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
    int m_boundMs;
    bool m_stuck = false;
};
