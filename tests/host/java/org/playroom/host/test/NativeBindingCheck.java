package org.playroom.host.test;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

/**
 * Loads libplayroom.so the way the host does (System.loadLibrary) and calls every native
 * callback of every host class once with neutral arguments. With no native handler registered
 * each must do nothing, the text-returning one must answer "", and none may be unbound
 * (UnsatisfiedLinkError: the library does not export the JNI name). Exits non-zero on failure.
 */
public final class NativeBindingCheck {
    private static final String[] HOST_CLASSES = {
        "org.playroom.host.ZelGameProperty", "org.playroom.host.ZelGameUtils",
        "org.playroom.host.ZelGameContentProxy", "org.playroom.host.ZelGamePatcher",
        "org.playroom.host.ZelGameMsgBox", "org.playroom.host.ZelGameLocalPush",
        "org.playroom.host.ZelGameWebLog", "org.playroom.host.ZelGameAppLaunch",
        "org.playroom.host.common.MoviePlayerProxy", "org.playroom.host.common.CameraProxy",
        "org.playroom.host.common.HostClientProxy", "org.playroom.host.common.PermissionProxy",
    };

    private NativeBindingCheck() {}

    private static Object neutral(Class<?> type) {
        if (type == boolean.class) return Boolean.FALSE;
        if (type == int.class) return 0;
        if (type == long.class) return 0L;
        if (type == String.class) return "text";
        if (type == byte[].class) return new byte[0];
        throw new IllegalArgumentException("no neutral value for " + type);
    }

    public static void main(String[] args) throws Exception {
        ScriptedBackend.reset();
        ScriptedBackend.loadLibrary();
        int natives = 0;
        int failures = 0;
        for (String name : HOST_CLASSES) {
            for (Method method : Class.forName(name).getDeclaredMethods()) {
                if (!Modifier.isNative(method.getModifiers())) continue;
                natives++;
                Class<?>[] types = method.getParameterTypes();
                Object[] values = new Object[types.length];
                for (int i = 0; i < types.length; i++) values[i] = neutral(types[i]);
                try {
                    Object result = method.invoke(null, values);
                    if (method.getReturnType() == String.class && !"".equals(result)) {
                        System.err.println(name + "." + method.getName() + " answered " + result);
                        failures++;
                    }
                } catch (java.lang.reflect.InvocationTargetException e) {
                    System.err.println(name + "." + method.getName() + ": " + e.getCause());
                    failures++;
                }
            }
        }
        if (ScriptedBackend.calls().length != 0) {
            System.err.println("callbacks with no handler reached the host: "
                    + String.join(", ", ScriptedBackend.calls()));
            failures++;
        }
        System.out.println(natives + " native callbacks checked, " + failures + " failures");
        System.exit(failures == 0 && natives > 0 ? 0 : 1);
    }
}
