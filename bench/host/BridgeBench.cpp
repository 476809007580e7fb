// Bridge benchmark. Prints one "FIGURE <name> <value>" line:
//   host.bridge_call_vs_cached   time of one facade call as the bridge makes it (environment,
//                                class and method looked up afresh, class reference released)
//                                ÷ the same host call with the class and method cached
// Both call ZelGameUtils.getNetworkState on a scripted backend that does not record calls, in
// a VM started without -Xcheck:jni; the figure is the best of several rounds.
#include "host/ZelGameUtils.h"
#include "tests/host/support/HostTestJvm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kCalls = 200000;
constexpr int kRounds = 7;

double bestSeconds(const std::function<void()>& work) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

} // namespace

int main() {
    hosttest::setHostTestJvmCheckJni(false);
    hosttest::startHostTestJvm();
    hosttest::scripted::reset();
    hosttest::scripted::recordCalls(false);
    hosttest::scripted::answerInt("getNetworkState", 2);

    JNIEnv* env = hosttest::currentEnv();
    jclass local = env->FindClass("org/playroom/host/ZelGameUtils");
    auto cachedClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    jmethodID cachedMethod = env->GetStaticMethodID(cachedClass, "getNetworkState", "()I");
    if (!cachedClass || !cachedMethod || env->ExceptionCheck()) {
        std::fprintf(stderr, "bench-host: ZelGameUtils.getNetworkState not found\n");
        return 1;
    }

    long long sum = 0;
    const double bridge = bestSeconds([&] {
        for (int i = 0; i < kCalls; ++i)
            sum += ZelGameUtils::getNetworkState();
    });
    const double cached = bestSeconds([&] {
        for (int i = 0; i < kCalls; ++i) {
            sum += env->CallStaticIntMethod(cachedClass, cachedMethod);
            if (env->ExceptionCheck())
                env->ExceptionClear();
        }
    });
    if (sum != 2LL * kCalls * kRounds * 2) {
        std::fprintf(stderr, "bench-host: unexpected answers (%lld)\n", sum);
        return 1;
    }
    std::printf("# per call: bridge %.0f ns, cached %.0f ns\n", bridge / kCalls * 1e9,
                cached / kCalls * 1e9);
    std::printf("FIGURE host.bridge_call_vs_cached %.3f\n", bridge / cached);
    env->DeleteGlobalRef(cachedClass);
    return 0;
}
