#include "framework/core/MappedReadGuard.h"

#include <csetjmp>
#include <csignal>

#include <pthread.h>

namespace fw {

namespace {

thread_local sigjmp_buf* t_guard = nullptr;
struct sigaction g_before {};

void OnBusFault(int signal, siginfo_t* info, void* context)
{
    if (sigjmp_buf* guard = t_guard) {
        t_guard = nullptr;
        siglongjmp(*guard, 1);
    }
    // Not a guarded read: what was installed before handles it.
    if ((g_before.sa_flags & SA_SIGINFO) && g_before.sa_sigaction) {
        g_before.sa_sigaction(signal, info, context);
        return;
    }
    if (g_before.sa_handler != SIG_DFL && g_before.sa_handler != SIG_IGN) {
        g_before.sa_handler(signal);
        return;
    }
    // The default action: the access faults again on return, and the
    // process ends as without the guard.
    ::sigaction(SIGBUS, &g_before, nullptr);
}

bool InstallHandler()
{
    struct sigaction action {};
    action.sa_sigaction = OnBusFault;
    // Not blocked while handled: the jump out of the handler leaves the
    // thread's signal mask as it was, without a system call to restore it.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &g_before) == 0;
}

} // namespace

bool GuardMappedRead(void (*read)(void*), void* context)
{
    static const bool installed = InstallHandler();
    if (!installed) {
        read(context);
        return true;
    }
    sigjmp_buf jump;
    sigjmp_buf* const outer = t_guard;
    if (sigsetjmp(jump, 0) != 0) {
        // A handler that wraps ours (a sanitizer's) may have blocked the
        // signal while it ran: the next fault must reach the guard again.
        sigset_t bus;
        sigemptyset(&bus);
        sigaddset(&bus, SIGBUS);
        pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
        t_guard = outer;
        return false;
    }
    t_guard = &jump;
    read(context);
    t_guard = outer;
    return true;
}

} // namespace fw
