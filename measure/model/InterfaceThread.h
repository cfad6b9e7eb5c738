#pragma once

// The thread that owns the windows and the project's documents. A transfer
// that a thread of its own drives asks the user and changes the documents
// only there: each such call runs on the interface thread while the
// transfer's thread waits for it.

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

struct IInterfaceThread {
    virtual ~IInterfaceThread() = default;
    // Runs `call` on the interface thread and waits for it; what it throws
    // is thrown here. Called on the interface thread, it runs at once.
    virtual void Call(const std::function<void()>& call) = 0;
};

// The result of `call`, run on `thread`. Without a thread (a run without
// windows, on the thread that owns the documents) it runs at once.
template <class F>
std::invoke_result_t<F&> OnInterfaceThread(IInterfaceThread* thread, F&& call)
{
    using Result = std::invoke_result_t<F&>;
    if (!thread)
        return call();
    if constexpr (std::is_void_v<Result>) {
        thread->Call([&] { call(); });
    } else {
        std::optional<Result> result;
        thread->Call([&] { result.emplace(call()); });
        return std::move(*result);
    }
}
