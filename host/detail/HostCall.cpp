/*
 * Logs and clears a pending Java exception, which JNI requires before most further calls on that
 * thread.
 */
#include "host/detail/HostCall.h"

#include "host/HostLog.h"

namespace hostdetail {

bool HostCall::clearException() {
    if (!m_ref.env->ExceptionCheck())
        return false;
    m_ref.env->ExceptionClear();
    hostLogPrint(HOST_LOG_DEBUG, m_binding.logTag, "Host method %s threw an exception", m_name);
    return true;
}

} // namespace hostdetail
