package org.playroom.host.test;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.lang.reflect.Proxy;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.playroom.host.AppLaunchBackend;
import org.playroom.host.ContentProxyBackend;
import org.playroom.host.Host;
import org.playroom.host.HostBackend;
import org.playroom.host.LocalPushBackend;
import org.playroom.host.MsgBoxBackend;
import org.playroom.host.PatcherBackend;
import org.playroom.host.PropertyBackend;
import org.playroom.host.UtilsBackend;
import org.playroom.host.WebLogBackend;
import org.playroom.host.common.CameraBackend;
import org.playroom.host.common.HostMessageBackend;
import org.playroom.host.common.MoviePlayerBackend;
import org.playroom.host.common.PermissionBackend;

/**
 * A HostBackend for tests: records every host call with its arguments and calling thread,
 * answers what the test scripted (per method name; unscripted methods answer false, 0 or null),
 * can make a method throw, and fires any host callback on demand. Native tests drive it through
 * the static methods below (one backend per process, replaced by reset()).
 */
public final class ScriptedBackend implements InvocationHandler {
    /** One recorded host call. */
    public static final class Call {
        final String text;
        final Thread thread;

        Call(String text, Thread thread) {
            this.text = text;
            this.thread = thread;
        }
    }

    private static final Map<Class<?>, String> HOST_CLASSES = new HashMap<>();

    static {
        HOST_CLASSES.put(PropertyBackend.class, "ZelGameProperty");
        HOST_CLASSES.put(UtilsBackend.class, "ZelGameUtils");
        HOST_CLASSES.put(ContentProxyBackend.class, "ZelGameContentProxy");
        HOST_CLASSES.put(PatcherBackend.class, "ZelGamePatcher");
        HOST_CLASSES.put(MsgBoxBackend.class, "ZelGameMsgBox");
        HOST_CLASSES.put(LocalPushBackend.class, "ZelGameLocalPush");
        HOST_CLASSES.put(WebLogBackend.class, "ZelGameWebLog");
        HOST_CLASSES.put(AppLaunchBackend.class, "ZelGameAppLaunch");
        HOST_CLASSES.put(MoviePlayerBackend.class, "MoviePlayerProxy");
        HOST_CLASSES.put(CameraBackend.class, "CameraProxy");
        HOST_CLASSES.put(HostMessageBackend.class, "HostClientProxy");
        HOST_CLASSES.put(PermissionBackend.class, "PermissionProxy");
    }

    /** Where the unscripted local paths of package addresses lie (see answerPathsForAddresses). */
    public static final String PATHS_FOLDER = "/scripted-downloads/";

    private static ScriptedBackend current;
    private static volatile boolean recording = true;

    private final List<Call> calls = new ArrayList<>();
    private final Map<String, Object> answers = new HashMap<>();
    // Answers for one first argument ("method\0argument"); they win over the method's answer.
    private final Map<String, Object> keyedAnswers = new HashMap<>();
    // The property store, while keepProperties is on: set* stores, get* answers the stored
    // value or the caller's default.
    private final Map<String, Object> properties = new HashMap<>();
    private boolean keepingProperties;
    private boolean pathsForAddresses;
    private final Object facades;

    private ScriptedBackend() {
        facades = Proxy.newProxyInstance(ScriptedBackend.class.getClassLoader(),
                HOST_CLASSES.keySet().toArray(new Class<?>[0]), this);
    }

    private HostBackend asHostBackend() {
        final Object f = facades;
        return new HostBackend() {
            @Override public PropertyBackend property() { return (PropertyBackend) f; }
            @Override public UtilsBackend utils() { return (UtilsBackend) f; }
            @Override public ContentProxyBackend contentProxy() { return (ContentProxyBackend) f; }
            @Override public PatcherBackend patcher() { return (PatcherBackend) f; }
            @Override public MsgBoxBackend msgBox() { return (MsgBoxBackend) f; }
            @Override public LocalPushBackend localPush() { return (LocalPushBackend) f; }
            @Override public WebLogBackend webLog() { return (WebLogBackend) f; }
            @Override public AppLaunchBackend appLaunch() { return (AppLaunchBackend) f; }
            @Override public MoviePlayerBackend moviePlayer() { return (MoviePlayerBackend) f; }
            @Override public CameraBackend camera() { return (CameraBackend) f; }
            @Override public HostMessageBackend hostMessage() { return (HostMessageBackend) f; }
            @Override public PermissionBackend permission() { return (PermissionBackend) f; }
        };
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
        if (method.getDeclaringClass() == Object.class) {
            return method.invoke(this, args);
        }
        String text = HOST_CLASSES.get(method.getDeclaringClass()) + "." + method.getName() + "("
                + formatArgs(args) + ")";
        Object answer;
        synchronized (this) {
            if (recording) {
                calls.add(new Call(text, Thread.currentThread()));
            }
            answer = null;
            if (args != null && args.length > 0 && args[0] != null) {
                answer = keyedAnswers.get(method.getName() + "\0" + args[0]);
            }
            if (answer == null) {
                answer = answers.get(method.getName());
            }
            if (answer == null && keepingProperties
                    && method.getDeclaringClass() == PropertyBackend.class) {
                return keptProperty(method, args);
            }
            if (answer == null && pathsForAddresses
                    && method.getName().equals("getFilePathFromUrl")
                    && args[0] instanceof String && !((String) args[0]).isEmpty()) {
                return PATHS_FOLDER + args[0];
            }
        }
        if (answer instanceof RuntimeException) {
            throw (RuntimeException) answer;
        }
        return convert(answer, method.getReturnType());
    }

    // The store behind PropertyBackend while properties are kept (called with the lock held).
    private Object keptProperty(Method method, Object[] args) {
        String key = (String) args[0];
        if (method.getName().startsWith("set")) {
            properties.put(key, args[1]);
            return null;
        }
        Object value = properties.get(key);
        Class<?> type = method.getReturnType();
        boolean fits = value != null
                && ((type == boolean.class && value instanceof Boolean)
                        || (type == int.class && value instanceof Integer)
                        || (type == double.class && value instanceof Double)
                        || (type == String.class && value instanceof String));
        return fits ? value : args[1];
    }

    private static Object convert(Object answer, Class<?> type) {
        if (type == void.class) {
            return null;
        }
        if (answer == null) {
            if (type == boolean.class) return Boolean.FALSE;
            if (type == int.class) return 0;
            if (type == long.class) return 0L;
            if (type == double.class) return 0.0;
            return null;
        }
        return answer;
    }

    static String formatArgs(Object[] args) {
        if (args == null) {
            return "";
        }
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < args.length; i++) {
            if (i > 0) out.append(", ");
            out.append(format(args[i]));
        }
        return out.toString();
    }

    static String format(Object value) {
        if (value == null) return "null";
        if (value instanceof String) return "\"" + value + "\"";
        if (value instanceof Long) return value + "L";
        if (value instanceof Float) return value + "f";
        if (value instanceof byte[]) return "bytes[" + ((byte[]) value).length + "]";
        return String.valueOf(value);
    }

    // ---- the static surface driven by native tests ----

    /** Installs a fresh backend: no calls recorded, nothing scripted. */
    public static synchronized void reset() {
        current = new ScriptedBackend();
        Host.install(current.asHostBackend());
    }

    /** Switches the recording of calls off (benchmarks make millions) or back on. */
    public static void recordCalls(boolean on) {
        recording = on;
    }

    /** Removes every backend: host classes then throw IllegalStateException. */
    public static synchronized void uninstall() {
        current = null;
        Host.install(null);
    }

    /** Loads the native library (built into the test executable or libplayroom.so). */
    public static void loadLibrary() {
        System.loadLibrary("playroom");
    }

    private static synchronized ScriptedBackend backend() {
        if (current == null) {
            reset();
        }
        return current;
    }

    private static void answer(String method, Object value) {
        ScriptedBackend b = backend();
        synchronized (b) {
            b.answers.put(method, value);
        }
    }

    public static void answerBool(String method, boolean value) { answer(method, value); }

    public static void answerInt(String method, int value) { answer(method, value); }

    public static void answerLong(String method, long value) { answer(method, value); }

    public static void answerDouble(String method, double value) { answer(method, value); }

    public static void answerString(String method, String value) { answer(method, value); }

    private static void answerFor(String method, String firstArgument, Object value) {
        ScriptedBackend b = backend();
        synchronized (b) {
            b.keyedAnswers.put(method + "\0" + firstArgument, value);
        }
    }

    /** Answers for calls of {@code method} whose first argument is {@code firstArgument}. */
    public static void answerBoolFor(String method, String firstArgument, boolean value) {
        answerFor(method, firstArgument, value);
    }

    public static void answerIntFor(String method, String firstArgument, int value) {
        answerFor(method, firstArgument, value);
    }

    public static void answerDoubleFor(String method, String firstArgument, double value) {
        answerFor(method, firstArgument, value);
    }

    public static void answerStringFor(String method, String firstArgument, String value) {
        answerFor(method, firstArgument, value);
    }

    /** Answers for calls of {@code method} whose first argument is the number {@code first}. */
    public static void answerStringForNumber(String method, double first, String value) {
        answerFor(method, String.valueOf(first), value);
    }

    /**
     * Makes the property methods behave like an empty store (sets are kept, gets answer the
     * kept value or the caller's default) wherever no answer is scripted; calls are still
     * recorded.
     */
    public static void keepProperties(boolean on) {
        ScriptedBackend b = backend();
        synchronized (b) {
            b.keepingProperties = on;
        }
    }

    /**
     * While on, getFilePathFromUrl without a scripted answer gives every non-empty address a
     * path of its own, PATHS_FOLDER followed by the address, as a host that accepts every
     * address would. Off after reset().
     */
    public static void answerPathsForAddresses(boolean on) {
        ScriptedBackend b = backend();
        synchronized (b) {
            b.pathsForAddresses = on;
        }
    }

    /** Makes every later call of {@code method} throw. */
    public static void answerThrow(String method) {
        answer(method, new IllegalStateException("scripted failure of " + method));
    }

    /** The recorded calls, oldest first, as "HostClass.method(arg, ...)". */
    public static String[] calls() {
        ScriptedBackend b = backend();
        synchronized (b) {
            String[] texts = new String[b.calls.size()];
            for (int i = 0; i < texts.length; i++) texts[i] = b.calls.get(i).text;
            return texts;
        }
    }

    /** The ids of the Java threads that made the recorded calls. */
    public static long[] callThreadIds() {
        ScriptedBackend b = backend();
        synchronized (b) {
            long[] ids = new long[b.calls.size()];
            for (int i = 0; i < ids.length; i++) ids[i] = b.calls.get(i).thread.getId();
            return ids;
        }
    }

    /** Whether the thread that made call {@code index} is still alive (attached). */
    public static boolean callThreadAlive(int index) {
        ScriptedBackend b = backend();
        synchronized (b) {
            return b.calls.get(index).thread.isAlive();
        }
    }

    public static void clearCalls() {
        ScriptedBackend b = backend();
        synchronized (b) {
            b.calls.clear();
        }
    }

    public static long currentThreadId() {
        return Thread.currentThread().getId();
    }

    /**
     * Fires a host callback: calls the static native method {@code method} of the host class
     * {@code className} (binary name, e.g. "org.playroom.host.ZelGamePatcher") with
     * {@code args}; returns its result (null for void).
     */
    public static Object fire(String className, String method, Object... args) throws Exception {
        Class<?> hostClass = Class.forName(className);
        for (Method m : hostClass.getDeclaredMethods()) {
            if (m.getName().equals(method) && Modifier.isNative(m.getModifiers())) {
                return m.invoke(null, args);
            }
        }
        throw new NoSuchMethodException(className + "." + method);
    }
}
